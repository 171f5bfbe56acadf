#include "pipeline/quality_search.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "imaging/jpeg_codec.h"

namespace mitoitin {

namespace {

constexpr int kMostEncodes = 8;
// Where photographs' limits tend to fall; any quality would keep the contract.
constexpr int kFirstProbe = 75;
// On photographs log file size falls about 0.55 times as fast as the log of
// libjpeg's table scaling; used only while one side of the bracket is known.
constexpr double kSizeSlope = -0.55;

// The logarithm of the percentage libjpeg scales its tables by at `quality`;
// quality 100 (tables of ones) counts as half a percent.
double LogScale(int quality) {
  const int q = std::max(quality, 1);
  const double scale = q < 50 ? 5000.0 / q : 200.0 - 2.0 * q;
  return std::log(std::max(scale, 0.5));
}

double QualityAtLogScale(double logScale) {
  const double scale = std::exp(logScale);
  return scale <= 100 ? (200 - scale) / 2 : 5000 / scale;
}

// A known quality and its file size.
struct Point {
  int quality;
  std::size_t bytes;
};

// Where the sizes known so far put the last quality that fits: between two
// known sizes by interpolation over log size and log table scaling, beside
// one by the typical slope. Not finite when the sizes say nothing.
double Guess(Point fitting, Point over, std::size_t maxBytes) {
  const double target = std::log(static_cast<double>(maxBytes));
  double logScale;
  if (fitting.quality >= 0 && over.quality <= 100) {
    const double low = std::log(static_cast<double>(fitting.bytes));
    const double high = std::log(static_cast<double>(over.bytes));
    const double t = high > low ? (target - low) / (high - low) : 0.5;
    logScale = LogScale(fitting.quality) + t * (LogScale(over.quality) - LogScale(fitting.quality));
  } else {
    const Point known = fitting.quality >= 0 ? fitting : over;
    logScale = LogScale(known.quality) +
               (target - std::log(static_cast<double>(known.bytes))) / kSizeSlope;
  }
  return std::floor(QualityAtLogScale(logScale));
}

// The guess, kept strictly inside the bracket and near enough its middle
// that either side left after it is at most half of what the encodes still
// allowed: the bracket is then at most 2^(kMostEncodes - encodes) wide
// before each encode and closed after kMostEncodes.
int NextProbe(Point fitting, Point over, double guess, int encodes) {
  const int reach = 1 << (kMostEncodes - encodes - 1);
  const int low = std::max(fitting.quality + 1, over.quality - reach);
  const int high = std::min(over.quality - 1, fitting.quality + reach);
  if (!std::isfinite(guess)) return low + (high - low) / 2;
  return static_cast<int>(std::clamp(guess, static_cast<double>(low), static_cast<double>(high)));
}

}  // namespace

QualityChoice SearchQuality(const QualityEncoder& encode, std::size_t maxBytes) {
  // The bracket keeps `fitting` at a quality known to fit (or -1) and `over`
  // at one known not to (or 101). Every probe lies strictly between them, so
  // when they meet, fitting + 1 == over is exactly the contract, whatever the
  // sizes do elsewhere; where each probe lands only decides how soon.
  Point fitting{-1, 0};
  Point over{101, 0};
  QualityChoice choice;
  std::vector<std::uint8_t> zeroOver;  // quality 0's file when it does not fit
  double guess = kFirstProbe;
  for (;;) {
    const int probe = NextProbe(fitting, over, guess, choice.encodes);
    std::vector<std::uint8_t> jpeg = encode(probe);
    ++choice.encodes;
    if (jpeg.size() <= maxBytes) {
      fitting = {probe, jpeg.size()};
      choice.jpeg = std::move(jpeg);
    } else {
      over = {probe, jpeg.size()};
      if (probe == 0) zeroOver = std::move(jpeg);
    }
    if (over.quality - fitting.quality <= 1) break;
    guess = Guess(fitting, over, maxBytes);
  }
  if (fitting.quality < 0) {
    choice.quality = 0;
    choice.jpeg = std::move(zeroOver);
    choice.fits = false;
  } else {
    choice.quality = fitting.quality;
  }
  return choice;
}

QualityChoice ChooseQuality(const Bitmap& bitmap, std::size_t maxBytes) {
  return SearchQuality([&bitmap](int quality) { return EncodeJpeg(bitmap, quality); }, maxBytes);
}

std::string DoesNotFitText(int maxKilobytes) {
  return "Kuva ei mahdu " + std::to_string(maxKilobytes) + " kt:hen tässä koossa — pienennä kuvaa";
}

}  // namespace mitoitin
