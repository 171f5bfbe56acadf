// mitoitin-cli with phone photos and turning by hand: orientation and profile
// in --json, no metadata in what is saved, --rotate, --flip and --no-enlarge.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "imaging/jpeg_codec.h"
#include "imaging/orientation.h"
#include "imaging/picture_reader.h"
#include "metadata_fixtures.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::TempDir;

// status stays -1 unless the process exited normally, so a crash never passes as exit code 0 or 2.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

RunResult RunCli(const std::string& args, const TempDir& dir) {
  const std::string outFile = dir.file("stdout.txt");
  const std::string errFile = dir.file("stderr.txt");
  // The shell redirects both streams into files in dir, so the captured output is read back only
  // after the command has finished.
  const int raw = std::system(
      (std::string(MITOITIN_CLI) + " " + args + " >" + outFile + " 2>" + errFile).c_str());
  RunResult r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  const Bytes out = testing::ReadFileBytes(outFile);
  const Bytes err = testing::ReadFileBytes(errFile);
  r.out.assign(out.begin(), out.end());
  r.err.assign(err.begin(), err.end());
  return r;
}

// An Exif block with an orientation, a camera serial number and a GPS
// directory placing the photo in Helsinki.
Bytes ExifWithGps(int orientation) {
  // IFD0: Orientation, BodySerialNumber (ASCII at 100), GPSInfo -> 60.
  // GPS IFD at 60: GPSLatitudeRef "N", GPSLatitude 3 RATIONALs at 120.
  Bytes block = testing::TiffBlock({{{274, 3, 1, static_cast<std::uint32_t>(orientation)},
                                     {0xA431, 2, 12, 100},
                                     {0x8825, 4, 1, 60}}});
  // Grows the block to 160 bytes so the serial at 100 and the six latitude words at 120..143 fit
  // inside it.
  block.resize(160, 0);
  const Bytes gps = testing::TiffBlock({{{1, 2, 2, 'N'}, {2, 5, 3, 120}}});
  // Drops the GPS block's first eight bytes so that what follows lands at offset 60, where the
  // GPSInfo entry points.
  std::copy(gps.begin() + 8, gps.end(), block.begin() + 60);
  const std::string serial = "SN123456789";
  std::copy(serial.begin(), serial.end(), block.begin() + 100);
  // Three rationals, written as numerator and denominator pairs: 60/1, 10/1 and 12/1.
  const std::uint32_t latitude[6] = {60, 1, 10, 1, 12, 1};
  for (int i = 0; i < 6; ++i) testing::Put32(block, 120 + 4 * i, latitude[i], false);
  return block;
}

// A plain byte-sequence search, so it finds text anywhere in the file, inside segments or not.
bool Contains(const Bytes& bytes, const std::string& text) {
  return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// in holds the source pictures and RunCli's captured stdout and stderr files, and out receives the
// converted JPEGs.
class CliTurn : public ::testing::Test {
 protected:
  std::string Picture(const std::string& name, const Bytes& bytes) {
    const std::string path = in.file(name);
    testing::WriteFileBytes(path, bytes);
    return path;
  }
  // --overwrite lets the loops below convert the same source into the same output name again and
  // again.
  std::string Convert(const std::string& options, const std::string& path, RunResult* run = nullptr) {
    const RunResult r = RunCli("convert --json --overwrite --out-dir '" + out.path().string() + "' " +
                                   options + " '" + path + "'",
                               in);
    EXPECT_EQ(r.status, 0) << r.err;
    if (run != nullptr) *run = r;
    // The saved name is built the same way the CLI names it, for example "kuva.png" becomes
    // out/muok_kuva.jpg. A failed run is still reported through the EXPECT above.
    return (out.path() / ("muok_" + std::filesystem::path(path).stem().string() + ".jpg")).string();
  }

  TempDir in;
  TempDir out;
};

TEST_F(CliTurn, JsonTellsOrientationAndProfile) {
  const Bytes jpeg = testing::JpegOf(testing::SolidBitmap(120, 80, 50, 100, 150));
  const std::string tagged = Picture(
      "puhelin.jpg",
      testing::WithSegments(jpeg, {testing::ExifSegment(testing::OrientationBlock(6))}));
  std::vector<std::pair<int, Bytes>> segments =
      testing::IccSegments(testing::DisplayP3Profile("Display P3\x1b[2J\"lainaus\""), 2);
  const std::string profiled = Picture("p3.jpg", testing::WithSegments(jpeg, segments));
  const std::string plain = Picture("tavallinen.jpg", jpeg);

  RunResult r;
  Convert("", tagged, &r);
  // Orientation 6 turns the 120x80 source into 80x120 before sizing, and the default preset then
  // fits the height to 600, giving 400x600.
  EXPECT_NE(r.out.find("\"original\":[80,120],\"resized\":[400,600]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"orientation\":6,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"icc\":null"), std::string::npos) << r.out;
  Convert("", profiled, &r);
  EXPECT_NE(r.out.find("\"orientation\":1,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"icc\":\"Display P3[2J\\\"lainaus\\\"\""), std::string::npos) << r.out;
  Convert("", plain, &r);
  EXPECT_NE(r.out.find("\"orientation\":1,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"icc\":null"), std::string::npos) << r.out;
}

TEST_F(CliTurn, SavedJpegCarriesNoMetadataOfTheOriginal) {
  const Bytes exif = ExifWithGps(6);
  const Bytes jpeg = testing::WithSegments(
      testing::JpegOf(testing::RandomBitmap(200, 150, 8)),
      {testing::ExifSegment(exif), {0xED, Bytes{'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p'}}});
  // Makes sure the serial is really in the input, so its absence from the output means it was
  // stripped.
  ASSERT_TRUE(Contains(jpeg, "SN123456789"));
  const std::string saved = Convert("", Picture("gps.jpg", jpeg));
  const Bytes result = testing::ReadFileBytes(saved);
  ASSERT_FALSE(result.empty());
  EXPECT_FALSE(Contains(result, "Exif"));
  EXPECT_FALSE(Contains(result, "SN123456789"));
  EXPECT_FALSE(Contains(result, "Photoshop"));
  // No APP1..APP15 segment at all before the scan.
  for (std::size_t pos = 2; pos + 4 <= result.size() && result[pos] == 0xFF;) {
    const int marker = result[pos + 1];
    if (marker == 0xDA) break;
    EXPECT_FALSE(marker >= 0xE1 && marker <= 0xEF) << std::hex << marker;
    // The big-endian length counts its own two bytes but not the marker, hence the extra 2. An
    // APP0 of length 16 moves pos on by 18.
    pos += 2 + ((result[pos + 2] << 8) | result[pos + 3]);
  }
  // Turned upright: portrait.
  const Bitmap decoded = DecodeJpeg(result.data(), result.size());
  // Orientation 6 makes the 200x150 picture upright at 150x200, and fitting the height to 600
  // gives 150*3 = 450 wide.
  EXPECT_EQ(decoded.width(), 450);
  EXPECT_EQ(decoded.height(), 600);
}

TEST_F(CliTurn, RotateAndFlipTurnThenMirror) {
  // Four quadrants of their own colours, on a picture kept at its own size.
  Bitmap source(64, 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 64; ++x) {
      // q numbers the quadrants 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right. The
      // three bytes below give each of them a different colour, so a misplaced quadrant shows at
      // its centre.
      const int q = (y >= 16) * 2 + (x >= 32);
      std::uint8_t* p = source.row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(q & 1 ? 240 : 10);
      p[1] = static_cast<std::uint8_t>(q & 2 ? 240 : 10);
      p[2] = static_cast<std::uint8_t>(q == 0 ? 240 : 10);
    }
  }
  const std::string path = Picture("kuva.png", testing::PngOf(source));
  // The last two rows show that the turn is applied before the mirror whichever order the options
  // are given in.
  const struct {
    const char* options;
    Turn turn;
  } kCases[] = {
      {"", kNoTurn},
      {"--rotate 90", kTurnRight},
      {"--rotate 180", kTurnHalf},
      {"--rotate=270", kTurnLeft},
      {"--flip horizontal", kMirrorHorizontal},
      {"--flip vertical", kMirrorVertical},
      {"--flip horizontal --rotate 90", Then(kTurnRight, kMirrorHorizontal)},
      {"--rotate 90 --flip vertical", Then(kTurnRight, kMirrorVertical)},
  };
  for (const auto& c : kCases) {
    // Preset 6 keeps the picture at its own size, and quality 100 keeps the JPEG close enough for
    // the tolerance of 8 below.
    const std::string saved = Convert(std::string("--preset 6 --quality 100 ") + c.options, path);
    const Bytes bytes = testing::ReadFileBytes(saved);
    const Bitmap result = DecodeJpeg(bytes.data(), bytes.size());
    const Bitmap want = Turned(source, c.turn);
    ASSERT_EQ(result.width(), want.width()) << c.options;
    ASSERT_EQ(result.height(), want.height()) << c.options;
    // Each quadrant's centre.
    for (const auto& [fx, fy] : {std::pair{1, 1}, {3, 1}, {1, 3}, {3, 3}}) {
      // Quadrant centres sit at a quarter and three quarters of each side. For the 64x32 picture
      // that is x 16 or 48 and y 8 or 24, and after a quarter turn to 32x64 it is x 8 or 24 and y
      // 16 or 48.
      const int x = want.width() * fx / 4, y = want.height() * fy / 4;
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(result.row(y)[3 * x + k], want.row(y)[3 * x + k], 8) << c.options << " " << x << "," << y;
      }
    }
  }
  // The two combinations differ: turn first, then mirror.
  EXPECT_NE(Then(kTurnRight, kMirrorHorizontal), Then(kMirrorHorizontal, kTurnRight));
}

TEST_F(CliTurn, NoEnlargeKeepsSmallPicturesAtTheirSize) {
  const std::string small = Picture("pieni.png", testing::PngOf(testing::RandomBitmap(320, 240, 1)));
  const std::string large = Picture("suuri.png", testing::PngOf(testing::RandomBitmap(1200, 900, 2)));
  // Each preset sizes the 1200x900 picture keeping 4:3, for example preset 5 gives 500 * 4 / 3 =
  // 666.67, rounded to 667. With --no-enlarge the 320x240 picture stays as it is even where the
  // preset would make it larger.
  const struct {
    int preset;
    const char* smallSize;
    const char* largeSize;
  } kCases[] = {
      {0, "[320,240]", "[800,600]"}, {1, "[320,240]", "[600,450]"}, {2, "[320,240]", "[800,600]"},
      {3, "[320,240]", "[1000,750]"}, {4, "[320,240]", "[500,375]"}, {5, "[320,240]", "[667,500]"},
      {6, "[320,240]", "[1200,900]"},
  };
  for (const auto& c : kCases) {
    const std::string preset = "--preset " + std::to_string(c.preset) + " --no-enlarge";
    RunResult r;
    Convert(preset, small, &r);
    EXPECT_NE(r.out.find(std::string("\"resized\":") + c.smallSize), std::string::npos) << r.out;
    Convert(preset, large, &r);
    EXPECT_NE(r.out.find(std::string("\"resized\":") + c.largeSize), std::string::npos) << r.out;
  }
  // Off by default: the first preset blows the small one up.
  RunResult r;
  Convert("", small, &r);
  EXPECT_NE(r.out.find("\"resized\":[800,600]"), std::string::npos) << r.out;

  // From a settings file: line 19.
  const std::string settings = in.file("mitoitin.dat");
  {
    std::ofstream file(settings, std::ios::binary);
    file << "\r\n500\r\n500\r\n0\r\n0\r\n90\r\n0\r\nmuok_\r\n\r\n30\r\n1\r\n3\r\n0\r\n\r\n300\r\n200\r\n3\r\n0\r\n1\r\n";
  }
  // The settings file alone, with no --no-enlarge flag, keeps the small picture at 320x240.
  Convert("--settings '" + settings + "'", small, &r);
  EXPECT_NE(r.out.find("\"resized\":[320,240]"), std::string::npos) << r.out;
  // The last six characters are the final two CRLF-ended lines the settings command prints, and
  // the last of them is the no-enlarge flag.
  const auto lastLines = [](const std::string& text) {
    return text.size() < 6 ? text : text.substr(text.size() - 6);
  };
  // The flag reads 1 when it comes from the file or from the option, and 0 by default.
  EXPECT_EQ(lastLines(RunCli("settings --settings '" + settings + "'", in).out), "0\r\n1\r\n");
  EXPECT_EQ(lastLines(RunCli("settings --no-enlarge", in).out), "0\r\n1\r\n");
  EXPECT_EQ(lastLines(RunCli("settings", in).out), "0\r\n0\r\n");
}

// Bad values end with exit status 2, and the message names the allowed values. -90 and 360 are
// refused, and "Horizontal" shows the names are case-sensitive. The upload rows show upload checks
// the same values as convert.
TEST_F(CliTurn, BadTurnValuesAreUsageErrorsNamingTheAllowedOnes) {
  const struct {
    const char* args;
    const char* names;
  } kCases[] = {
      {"convert --rotate 45 x.jpg", "90, 180 ja 270"},
      {"convert --rotate -90 x.jpg", "90, 180 ja 270"},
      {"upload --rotate 360 --host http://127.0.0.1:1/ x.jpg", "90, 180 ja 270"},
      {"convert --flip diagonal x.jpg", "horizontal ja vertical"},
      {"upload --flip Horizontal --host http://127.0.0.1:1/ x.jpg", "horizontal ja vertical"},
      {"convert --rotate", "arvo puuttuu"},
      {"convert --no-enlarge=1 x.jpg", "ei ota arvoa"},
  };
  for (const auto& c : kCases) {
    const RunResult r = RunCli(c.args, in);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.names), std::string::npos) << c.args << ": " << r.err;
  }
}

}  // namespace
}  // namespace mitoitin
