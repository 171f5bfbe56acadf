/*
 * Tests for the picture reader. Each test writes picture bytes into a temporary folder, then
 * checks either the size ReadPicture returns or the exact text of the ReadError it throws. The
 * reader is chosen by the file's content, and the extension is used only when no content matches.
 * Missing, empty, non-regular and FIFO files are refused with fixed reasons. Damaged files and
 * claimed sizes over a limit are also refused, and every message is the same prefix, then the
 * path, then the reason.
 */
#include "imaging/picture_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>

#include "fixtures/reader_checks.h"
#include "fixtures/sample_pictures.h"
#include "base/error.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::ColourJpeg;
using testing::GreyTiff;
using testing::NoisyJpeg;
using testing::PatternGif;
using testing::Part;
using testing::PngShape;
using testing::ReadErrorText;
using testing::ReadFileBytes;
using testing::SamplePath;
using testing::TempDir;
using testing::WriteFileBytes;
using testing::WritePngBytes;
using testing::RampTiff;

// An 11 x 7 RGB PNG.
Bytes SmallPng() {
  // Every pixel gets 0x55 in all three channels. The lambda writes 3 bytes at offset 3 * x because
  // the row is 8-bit RGB.
  return WritePngBytes({11, 7, PNG_COLOR_TYPE_RGB, 8},
                       [](std::uint8_t* row, int x, int) { std::fill_n(row + 3 * x, 3, 0x55); });
}

// ---- Choosing the reader and reporting failures ----

TEST(PictureReaderTest, ContentDecidesOverTheExtension) {
  TempDir dir;
  // PNG bytes under a .jpg name: the expected width of 11 can only come from the PNG reader, so
  // content won over the extension.
  WriteFileBytes(dir.file("oikeasti-png.jpg"), SmallPng());
  EXPECT_EQ(ReadPicture(dir.file("oikeasti-png.jpg")).width(), 11);
  // The same check with GIF content under an upper-case .BMP name.
  WriteFileBytes(dir.file("oikeasti-gif.BMP"), PatternGif({6, 5, 0, 0, 6, 5}));
  EXPECT_EQ(ReadPicture(dir.file("oikeasti-gif.BMP")).width(), 6);
}

TEST(PictureReaderTest, ExtensionDecidesOnlyForUnrecognisedContent) {
  TempDir dir;
  // Both files get the same seven bytes, which match no picture signature, so only the extension
  // differs between them.
  const Bytes junk = {'e', 'i', ' ', 'k', 'u', 'v', 'a'};
  WriteFileBytes(dir.file("roskaa.JPG"), junk);
  WriteFileBytes(dir.file("roskaa.txt"), junk);
  // The JPEG reader was asked and answered with libjpeg's own words.
  EXPECT_EQ(
      ReadErrorText(dir.file("roskaa.JPG")),
      "Kuvaa ei voi lukea: " + dir.file("roskaa.JPG") +
          ": tiedosto on vaurioitunut tai katkennut (Not a JPEG file: starts with 0x65 0x69)");
  // No reader claims .txt either, so the reason is the generic one rather than a decoder's own
  // message.
  EXPECT_EQ(ReadErrorText(dir.file("roskaa.txt")),
            "Kuvaa ei voi lukea: " + dir.file("roskaa.txt") + ": tuntematon kuvamuoto");
}

TEST(PictureReaderTest, FilesThatAreNotThereOrEmpty) {
  TempDir dir;
  WriteFileBytes(dir.file("tyhja.png"), {});
  // The two missing paths share one reason even when the parent folder is absent. The temporary
  // folder itself stands for a path that exists but is not a regular file, and a zero-byte file
  // has a reason of its own.
  const struct {
    std::string path, reason;
  } cases[] = {
      {dir.file("puuttuu.jpg"), "tiedostoa ei löydy"},
      {dir.file("ei-kansio/kuva.jpg"), "tiedostoa ei löydy"},
      {dir.path().string(), "ei ole tavallinen tiedosto"},
      {dir.file("tyhja.png"), "tiedosto on tyhjä"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadErrorText(c.path), "Kuvaa ei voi lukea: " + c.path + ": " + c.reason);
  }
}

// Opening a FIFO for reading waits for a writer; the reader must refuse it
// before that, as it refuses a device.
TEST(PictureReaderTest, FifoIsRefusedWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir.file("putki.jpg");
  // mkfifo returns 0 on success. ASSERT ends the test here because both loop rounds need the pipe.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Both entry points are checked; ReadPictureResized gets a size function that returns the size
  // unchanged.
  for (const bool resized : {false, true}) {
    std::string error;
    // EndsWithin reports whether the lambda finished within the five seconds given.
    const bool ended = testing::EndsWithin(
        [&] {
          try {
            if (resized) {
              ReadPictureResized(fifo, [](int w, int h) { return std::pair(w, h); });
            } else {
              ReadPicture(fifo);
            }
          } catch (const ReadError& e) {
            // If no ReadError is thrown, error stays empty and the next expectation fails as well.
            error = e.what();
          }
        },
        std::chrono::seconds(5), fifo);
    EXPECT_TRUE(ended) << "resized " << resized;
    EXPECT_EQ(error, "Kuvaa ei voi lukea: " + fifo + ": ei ole tavallinen tiedosto");
  }
}

// A name from a folder listing may hold any byte but "/": the message must
// show all of it and steer no terminal.
TEST(PictureReaderTest, ErrorTextsAreNeverCutAtANul) {
  // The length-taking string constructor keeps the embedded NUL, which a C string would end at.
  // The expected text shows the NUL replaced by '?'.
  EXPECT_STREQ(ReadError(std::string("a\0b.jpg", 7), "syy").what(), "Kuvaa ei voi lukea: a?b.jpg: syy");
  TempDir dir;
  // The newline and the escape byte each become '?' in the message. No such file is created, so
  // the reason is the not-found one.
  const std::string name = dir.file("rivi\nvaihto\x1b[2J.jpg");
  try {
    ReadPicture(name);
    // Reaching this line means ReadPicture returned a picture instead of throwing.
    FAIL() << "no error";
  } catch (const ReadError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Kuvaa ei voi lukea: " + dir.file("rivi?vaihto?[2J.jpg") + ": tiedostoa ei löydy");
  }
}

TEST(PictureReaderTest, TruncatedOrDamagedFilesNameTheFile) {
  TempDir dir;
  // libtiff writes its directory last: half a file has none.
  WriteFileBytes(dir.file("lahde.tif"), RampTiff(40, 30));
  const Bytes tiff = ReadFileBytes(dir.file("lahde.tif"));
  Bytes png_bad_crc = SmallPng();
  // IHDR's height sits at bytes 20..23, after the 8-byte signature and the chunk's 4-byte length
  // and 4-byte type. Byte 23 is its low byte, so the height 7 becomes 7 ^ 0x40 = 71.
  png_bad_crc[23] ^= 0x40;  // IHDR's height, so its CRC no longer matches
  // Header, palette, image descriptor and code size intact; the codes are junk.
  Bytes gif_garbage = PatternGif({6, 5, 0, 0, 6, 5});
  // Keep the first 36 bytes, then append 40 bytes of 0xFF as code data.
  gif_garbage.resize(36);
  gif_garbage.insert(gif_garbage.end(), 40, 0xFF);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"katkennut.png", Part(SmallPng(), 2, 3)},
      {"crc.png", png_bad_crc},
      {"katkennut.gif", Part(PatternGif({5, 19, 0, 0, 5, 19, true}), 2, 3)},
      {"roskaa.gif", gif_garbage},
      {"katkennut.jpg", Part(NoisyJpeg(false), 1, 2)},
      {"katkennut-progressiivinen.jpg", Part(NoisyJpeg(true), 3, 4)},
      {"vain-otsake.jpg", Part(ColourJpeg(false), 1, 4)},
      {"katkennut.tif", GreyTiff(40, 30, 600)},
      {"ilman-hakemistoa.tif", Part(tiff, 1, 2)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    WriteFileBytes(path, c.bytes);
    // rfind(prefix, 0) == 0 tests only that the text starts with the prefix, because a decoder may
    // add its own detail after it. The << prints the whole text when the check fails.
    EXPECT_EQ(ReadErrorText(path).rfind(
                  "Kuvaa ei voi lukea: " + path + ": tiedosto on vaurioitunut tai katkennut", 0),
              0u)
        << ReadErrorText(path);
  }
}

// ---- Size guards ----

void PutBigEndian16(Bytes& bytes, std::size_t at, int v) {
  // Writes v as two bytes, high byte first, the order JPEG header fields use.
  bytes[at] = static_cast<std::uint8_t>(v >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(v);
}

Bytes JpegClaiming(int width, int height) {
  Bytes bytes = ColourJpeg(false);
  // Starts after the 2-byte SOI marker. Each segment is a 2-byte marker plus a big-endian length
  // that counts its own two bytes, so the next marker is at sof + 2 + length. The walk stops at
  // the 0xFFC0 (SOF0) marker.
  std::size_t sof = 2;
  while (!(bytes[sof] == 0xFF && bytes[sof + 1] == 0xC0))
    sof += 2 + (bytes[sof + 2] << 8 | bytes[sof + 3]);
  // In SOF0 the marker (2 bytes), length (2) and precision (1) come first, so the height is at +5
  // and the width at +7.
  PutBigEndian16(bytes, sof + 5, height);
  PutBigEndian16(bytes, sof + 7, width);
  return bytes;
}

Bytes PngClaiming(std::uint32_t width, std::uint32_t height) {
  Bytes bytes = SmallPng();
  // Overwrites IHDR's width (bytes 16..19) and height (20..23) big-endian. For i = 0 the shift
  // takes bits 24..31 of each value.
  for (int i = 0; i < 4; ++i) {
    bytes[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
    bytes[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
  }
  return bytes;
}

// Only the header claims these sizes, so the refusal must come from the header alone. 70000 x 10
// has few pixels, so a single side's length is enough to be refused.
TEST(PictureReaderTest, OversizePicturesAreRefusedBeforeDecoding) {
  TempDir dir;
  const struct {
    const char* name;
    Bytes bytes;
    const char* size;
  } cases[] = {
      {"leveä.png", PngClaiming(70000, 10), "70000 x 10"},
      {"iso.png", PngClaiming(20000, 20000), "20000 x 20000"},
      {"iso.jpg", JpegClaiming(60000, 60000), "60000 x 60000"},
      {"iso.gif", PatternGif({65535, 65535, 0, 0, 2, 2}), "65535 x 65535"},
      {"iso.tif", GreyTiff(30000, 10000, 16), "30000 x 10000"},
      {"korkea.tif", GreyTiff(1, 70000, 16), "1 x 70000"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.file(c.name);
    WriteFileBytes(path, c.bytes);
    EXPECT_EQ(ReadErrorText(path),
              "Kuvaa ei voi lukea: " + path + ": Kuva on liian suuri: " + c.size);
  }
}

// ---- The shipped samples ----

TEST(PictureReaderTest, SamplesLoadAtTheirOwnSize) {
  const struct {
    const char* name;
    int width, height;
  } samples[] = {
      {"maisema.jpg", 1600, 1200},
      {"logo.png", 640, 480},
      {"kuvio.gif", 400, 300},
      {"ruutu.bmp", 320, 240},
  };
  // Each shipped sample must come back at its stored width and height.
  for (const auto& s : samples) {
    const Bitmap picture = ReadPicture(SamplePath(s.name));
    EXPECT_EQ(picture.width(), s.width) << s.name;
    EXPECT_EQ(picture.height(), s.height) << s.name;
  }
}

}  // namespace
}  // namespace mitoitin
