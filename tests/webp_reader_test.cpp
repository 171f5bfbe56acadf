/*
 * Tests WebP decoding through DecodePicture and ReadPicture, using fixture encoders to build the
 * inputs. Lossless stills must match pixel for pixel and lossy stills within a tolerance. An
 * animation yields only its first frame, placed on its canvas. Files are recognised by content
 * whatever their name or extension case. Oversized canvases are refused with the size in the
 * message. Truncated and garbage files give an error that names the file and contains
 * "vaurioitunut".
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/phone_encoders.h"
#include "fixtures/reader_checks.h"
#include "imaging/picture_reader.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::AnimatedWebp;
using testing::Bytes;
using testing::EncodeWebpLossless;
using testing::EncodeWebpLossy;
using testing::ExpectPixel;
using testing::KnownPixel;
using testing::PixelAt;
using testing::Random8;
using testing::ReadErrorText;
using testing::Rgba;

// The default name "kuva.webp" is the one the damaged-file test expects to see in error messages.
Bitmap Decode(const Bytes& bytes, const std::string& name = "kuva.webp") {
  return DecodePicture(bytes.data(), bytes.size(), name);
}

// Random colours, opaque or with alpha whose look on white is known;
// repeatable.
PixelAt RandomPixels(std::uint32_t seed, bool alpha) {
  return [seed, alpha](int x, int y) {
    // The state depends only on the seed and position, so pixel(x, y) returns the same colour on
    // every call. For example, seed 5 at x 3, y 2 starts from 5 + 2003 = 2008. The first Random8
    // call stirs the state before any value is used.
    std::uint32_t state = seed + static_cast<std::uint32_t>(y * 1000 + x);
    Random8(state);
    if (alpha) return KnownPixel(state);
    return Rgba{Random8(state), Random8(state), Random8(state), 255};
  };
}

TEST(WebpReaderTest, LosslessStillExactly) {
  for (const bool alpha : {false, true}) {
    const PixelAt pixel = RandomPixels(alpha ? 5 : 9, alpha);
    // Chosen by content: the name says nothing.
    const Bitmap picture = Decode(EncodeWebpLossless(13, 7, pixel), "kuva.dat");
    ASSERT_EQ(picture.width(), 13);
    ASSERT_EQ(picture.height(), 7);
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 13; ++x) ExpectPixel(picture, x, y, pixel(x, y));
    }
  }
}

TEST(WebpReaderTest, LossyStillClose) {
  const PixelAt pixel = [](int x, int) {
    return x < 32 ? Rgba{200, 40, 30, 255} : Rgba{30, 160, 60, 255};
  };
  // Quality 95 with a tolerance of 8. The points x 10 and x 50 lie well inside each half, away
  // from the colour edge at x 32, where lossy coding smears.
  const Bitmap picture = Decode(EncodeWebpLossy(64, 48, pixel, 95));
  ASSERT_EQ(picture.width(), 64);
  ASSERT_EQ(picture.height(), 48);
  ExpectPixel(picture, 10, 24, pixel(10, 24), 8);
  ExpectPixel(picture, 50, 24, pixel(50, 24), 8);
}

// The first frame as the animation shows it: where it does not reach, the
// canvas is clear, so white; the second frame is not read.
TEST(WebpReaderTest, AnimatedFirstFrameOnItsCanvas) {
  const Rgba red{220, 20, 20, 255};
  // Alpha 102 out of 255, so the frame also has partly transparent pixels.
  const Rgba halfBlue{10, 10, 200, 102};
  const PixelAt first = [&](int x, int) { return x < 2 ? red : halfBlue; };
  const PixelAt green = [](int, int) { return Rgba{0, 200, 0, 255}; };
  const Bytes file = AnimatedWebp(
      10, 8, {{2, 4, EncodeWebpLossless(4, 2, first)}, {0, 0, EncodeWebpLossless(10, 8, green)}});
  const Bitmap picture = Decode(file);
  ASSERT_EQ(picture.width(), 10);
  ASSERT_EQ(picture.height(), 8);
  const Rgba clear{0, 0, 0, 0};
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inFrame = x >= 2 && x < 6 && y >= 4 && y < 6;
      // For example, canvas (3, 5) maps to frame pixel (1, 1), which is red since 1 < 2, while (4,
      // 5) maps to (2, 1), which is half blue.
      ExpectPixel(picture, x, y, inFrame ? first(x - 2, y - 4) : clear);
    }
  }
}

TEST(WebpReaderTest, ByExtensionInAnyCaseFromAFile) {
  testing::TempDir dir;
  const PixelAt pixel = RandomPixels(3, false);
  const Bytes bytes = EncodeWebpLossless(6, 5, pixel);
  // The same bytes are written under a lower-case and an upper-case extension.
  for (const char* name : {"kuva.webp", "KUVA.WEBP"}) {
    testing::WriteFileBytes(dir.file(name), bytes);
    const Bitmap picture = ReadPicture(dir.file(name));
    ExpectPixel(picture, 5, 4, pixel(5, 4));
  }
  // Four bytes with a wrong signature must give the damaged-file text, not a crash.
  testing::WriteFileBytes(dir.file("roskaa.webp"), {'R', 'I', 'F', 'X'});
  EXPECT_NE(ReadErrorText(dir.file("roskaa.webp")).find("vaurioitunut"), std::string::npos);
}

// The canvas of an animation is allocated whole; a huge one is refused from
// the header first.
TEST(WebpReaderTest, SizeGuardBeforeTheCanvas) {
  const Bytes frame = EncodeWebpLossless(2, 2, RandomPixels(1, false));
  struct Case {
    int width, height;
    const char* size;
  };
  // Each case's error text must include the declared canvas size written as "W x H".
  for (const Case& c : {Case{20000, 20000, "20000 x 20000"}, Case{70000, 10, "70000 x 10"}}) {
    const Bytes file = AnimatedWebp(c.width, c.height, {{0, 0, frame}});
    EXPECT_NE(ReadErrorText([&] {
                return Decode(file);
              }).find(std::string("Kuva on liian suuri: ") + c.size),
              std::string::npos)
        << c.size;
  }
}

TEST(WebpReaderTest, DamagedFilesAreRefused) {
  const Bytes still = EncodeWebpLossy(64, 48, RandomPixels(2, false), 80);
  const Bytes lossless = EncodeWebpLossless(16, 16, RandomPixels(4, true));
  const Bytes animated = AnimatedWebp(8, 8, {{0, 0, lossless}, {2, 2, lossless}});
  std::vector<std::pair<std::string, Bytes>> cases;
  for (const Bytes* source : {&still, &lossless, &animated}) {
    // Keeping 12 bytes leaves only the RIFF header. The other cut points reach into chunk headers,
    // the middle of the data, and all but the last byte.
    for (std::size_t keep : {std::size_t{12}, std::size_t{20}, std::size_t{30}, source->size() / 2,
                             source->size() - 1}) {
      cases.emplace_back(
          "katkaistu " + std::to_string(keep),
          Bytes(source->begin(), source->begin() + static_cast<std::ptrdiff_t>(keep)));
    }
  }
  // A valid signature declaring a size of 40, padded to 48 bytes with 0xAB. Since 40 + 8 = 48, the
  // sizes agree and only the content is garbage.
  Bytes garbage = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'E', 'B', 'P'};
  garbage.resize(48, 0xAB);
  cases.emplace_back("roskaa", garbage);
  // A frame reaching past its canvas.
  cases.emplace_back("kehys yli", AnimatedWebp(8, 8, {{4, 4, lossless}}));
  for (const auto& [what, file] : cases) {
    const std::string error = ReadErrorText([&] { return Decode(file); });
    // Every case must give the same prefix with the file name, followed by the damage text.
    EXPECT_NE(error.find("Kuvaa ei voi lukea: kuva.webp: "), std::string::npos)
        << what << ": " << error;
    EXPECT_NE(error.find("vaurioitunut"), std::string::npos) << what << ": " << error;
  }
}

}  // namespace
}  // namespace mitoitin
