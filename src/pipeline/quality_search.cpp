#include "pipeline/quality_search.h"

#include <utility>

#include "imaging/jpeg_codec.h"

namespace mitoitin {

QualityChoice SearchQuality(const QualityEncoder& encode, std::size_t maxBytes) {
  // Bisection keeps `fitting` at a quality known to fit (or -1) and `over` at
  // one known not to (or 101). Every probe lies strictly between them, so
  // when they meet, fitting + 1 == over is exactly the contract, whatever the
  // sizes do elsewhere.
  int fitting = -1;
  int over = 101;
  QualityChoice choice;
  std::vector<std::uint8_t> zeroOver;  // quality 0's file when it does not fit
  while (over - fitting > 1) {
    const int probe = fitting + (over - fitting) / 2;
    std::vector<std::uint8_t> jpeg = encode(probe);
    ++choice.encodes;
    if (jpeg.size() <= maxBytes) {
      fitting = probe;
      choice.jpeg = std::move(jpeg);
    } else {
      over = probe;
      if (probe == 0) zeroOver = std::move(jpeg);
    }
  }
  if (fitting < 0) {
    choice.quality = 0;
    choice.jpeg = std::move(zeroOver);
    choice.fits = false;
  } else {
    choice.quality = fitting;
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
