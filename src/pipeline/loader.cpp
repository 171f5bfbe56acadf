/*
 * Works out a loaded picture's working size from the size preset and builds the window's preview.
 * LoadPicture decodes a file through ReadPictureResized, whose callback asks PresetSize for the
 * target size. ResizeStored does the same from a bitmap already decoded as stored, resampling
 * before turning so that its result matches. Both record the original size, turned, and its aspect
 * ratio, which PreviewSize later uses to fit the 400 x 300 preview. Preset 6 skips resampling and
 * only turns.
 */
#include "pipeline/loader.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "imaging/orientation.h"
#include "imaging/picture_reader.h"
#include "imaging/resample.h"
#include "imaging/rounding.h"

namespace mitoitin {

namespace {

constexpr int kPreviewWidth = 400;
constexpr int kPreviewHeight = 300;

// R(target / from * other): the quotient first, in extended precision.
int Scaled(int target, int from, int other) {
  // Dividing first gives R(target / from * other) rather than R(target * other / from), and the
  // two can differ at halves. Example: Scaled(800, 1600, 1201) gives 0.5 * 1201 = 600.5 before
  // rounding.
  const long double quotient = static_cast<long double>(target) / from;
  return RoundHalfEven(quotient * other);
}

}  // namespace

bool IsWide(Size loaded) {
  // The 64-bit products keep large sides from overflowing. Example: 800 x 600 gives 2400 > 2400,
  // false, so 4:3 is not wide; 801 x 600 gives 2403 > 2400, wide.
  return 3LL * loaded.width > 4LL * loaded.height;
}

bool IsWideAspect(double aspectRatio) {
  // 4.0L / 3.0L lies just above 4/3, and no double lies between the two, so
  // this agrees with the exact integer test.
  return static_cast<long double>(aspectRatio) > 4.0L / 3.0L;
}

double AspectRatio(Size loaded) {
  return static_cast<double>(static_cast<long double>(loaded.width) / loaded.height);
}

namespace {

Size PresetRule(Size loaded, const EditSettings& settings) {
  const int w = loaded.width;
  const int h = loaded.height;
  // A zero side would divide by zero in Scaled, so such a size passes through unchanged.
  if (w == 0 || h == 0) return loaded;
  switch (settings.preset) {
    // Preset 0 fits the picture into 800 x 600: a wide picture gets width 800, any other height
    // 600. Example: 1600 x 1000 is wide (4800 > 4000) and becomes 800 x 500; 1000 x 1000 becomes
    // 600 x 600.
    case 0:
      if (IsWide(loaded)) return {800, Scaled(800, w, h)};
      return {Scaled(600, h, w), 600};
    case 1:
      return {600, Scaled(600, w, h)};
    case 2:
      return {800, Scaled(800, w, h)};
    case 3:
      return {1000, Scaled(1000, w, h)};
    case 4:
      return {settings.customWidth, Scaled(settings.customWidth, w, h)};
    case 5:
      return {Scaled(settings.customHeight, h, w), settings.customHeight};
    // Preset 6 and any preset outside 0..5 keep the loaded size.
    default:
      return loaded;
  }
}

}  // namespace

Size PresetSize(Size loaded, const EditSettings& settings) {
  const Size size = PresetRule(loaded, settings);
  // If the preset would enlarge either side, the whole loaded size is kept and neither side is
  // scaled. Example: 700 x 400 under preset 0 is wide and would become 800 x 457; 800 > 700, so it
  // stays 700 x 400.
  if (settings.noEnlarge && (size.width > loaded.width || size.height > loaded.height)) {
    return loaded;
  }
  return size;
}

Size PreviewSize(Size resized, double aspectRatio) {
  // A working bitmap already inside 400 x 300 is shown at its own size and never enlarged.
  if (resized.width <= kPreviewWidth && resized.height <= kPreviewHeight) return resized;
  // The stored aspect ratio, not the resized bitmap's rounded sides, picks the side to fix and
  // gives the other. Example: ratio 1.5 is wide, giving 400 x R(400 / 1.5), that is 400 x 267.
  if (!IsWideAspect(aspectRatio)) {
    return {RoundHalfEven(kPreviewHeight * static_cast<long double>(aspectRatio)), kPreviewHeight};
  }
  return {kPreviewWidth, RoundHalfEven(kPreviewWidth / static_cast<long double>(aspectRatio))};
}

Bitmap MakePreview(const Bitmap& shown, double aspectRatio) {
  const Size size = PreviewSize({shown.width(), shown.height()}, aspectRatio);
  Bitmap preview(shown);
  if (size != Size{shown.width(), shown.height()}) {
    ResampleBitmap(size.width, size.height, preview);
  }
  return preview;
}

LoadedPicture LoadPicture(const std::string& path, const EditSettings& settings) {
  LoadedPicture picture;
  // Preset 6 decodes at full size and turns afterwards; original is then the turned bitmap's size.
  if (settings.preset == 6) {
    picture.working = ReadPicture(path, &picture.info);
    ApplyTurn(picture.working, settings.turn);
    picture.original = {picture.working.width(), picture.working.height()};
  } else {
    ResizedPicture read = ReadPictureResized(
        path,
        [&](int width, int height) {
          // A target with a side below 1 is rejected here, inside the reader, so no empty bitmap
          // is ever produced.
          const Size target = PresetSize({width, height}, settings);
          // A very long, thin picture would shrink to nothing on one side.
          if (target.width < 1 || target.height < 1) {
            throw ReadError(path, "kuva on liian kapea tai matala: " + std::to_string(width) +
                                      " x " + std::to_string(height) + " pienenisi kokoon " +
                                      std::to_string(target.width) + " x " +
                                      std::to_string(target.height));
          }
          return std::pair<int, int>(target.width, target.height);
        },
        settings.turn);
    picture.working = std::move(read.bitmap);
    picture.original = {read.originalWidth, read.originalHeight};
    picture.info = read.info;
  }
  // The aspect ratio always comes from the unresized size, so it is the same whichever preset made
  // the working bitmap.
  picture.aspectRatio = AspectRatio(picture.original);
  return picture;
}

LoadedPicture ResizeStored(const Bitmap& stored, const PictureInfo& info,
                           const EditSettings& settings) {
  LoadedPicture picture;
  picture.info = info;
  // One combined turn makes the stored picture upright and applies the hand turn, so a single
  // ApplyTurn does both.
  const Turn turn = Then(UprightTurn(info.orientation), settings.turn);
  if (settings.preset == 6) {
    picture.working = Turned(stored, turn);
    picture.original = {picture.working.width(), picture.working.height()};
  } else {
    // Resized as stored, straight from the kept picture, then turned: as
    // ReadPictureResized does it.
    picture.original = turn.transpose ? Size{stored.height(), stored.width()}
                                      : Size{stored.width(), stored.height()};
    const Size target = PresetSize(picture.original, settings);
    // The resampler works in stored orientation, so the target's sides are swapped back when the
    // turn transposes. Example: stored 1200 x 1600 turned a quarter is 1600 x 1200, preset 0 makes
    // it 800 x 600, so it is resampled to 600 x 800 and then turned.
    RowResampler resampler(stored.width(), stored.height(),
                           turn.transpose ? target.height : target.width,
                           turn.transpose ? target.width : target.height);
    // Every row pointer goes to the resampler in one AddRows call before Finish.
    std::vector<const std::uint8_t*> rows;
    for (int y = 0; y < stored.height(); ++y) rows.push_back(stored.row(y));
    resampler.AddRows(rows.data(), stored.height());
    picture.working = resampler.Finish();
    ApplyTurn(picture.working, turn);
  }
  picture.aspectRatio = AspectRatio(picture.original);
  return picture;
}

}  // namespace mitoitin
