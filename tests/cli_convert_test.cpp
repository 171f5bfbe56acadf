// Runs the built mitoitin-cli as a user would and checks files, output and
// exit status.
#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/cli_run.h"
#include "fixtures/phone_encoders.h"
#include "imaging/jpeg_codec.h"
#include "imaging/picture_reader.h"
#include "imaging/png_writer.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Quote;
using testing::RunCli;
using testing::RunResult;
using testing::TempDir;


// Fixture with a fresh input and output folder per test. SetUp fills the "kuvat" subfolder with
// four pictures: two PNGs of seeded random pixels (1000x700 and 640x480), a seven-byte file named
// c.jpg that no reader can decode, and a proper 300x400 JPEG at quality 90. The seeds 1, 2 and 3
// make every run produce the same bytes, so later tests can rebuild a picture and compare pixels.
class CliConvert : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(in.path() / "kuvat");
    WritePng(testing::RandomBitmap(1000, 700, 1), folder() + "a.png");
    WritePng(testing::RandomBitmap(640, 480, 2), folder() + "b.png");
    // Only seven bytes, so reading this picture must fail and it becomes the one failure in the
    // folder runs.
    testing::WriteFileBytes(folder() + "c.jpg", {0xFF, 0xD8, 0xFF, 0xE0, 1, 2, 3});  // damaged
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(testing::RandomBitmap(300, 400, 3), 90);
    testing::WriteFileBytes(folder() + "d.jpg", jpeg);
  }
  // Ends in "/", so callers append a file name directly, and passing it alone names the whole
  // folder as the input.
  std::string folder() const { return (in.path() / "kuvat").string() + "/"; }

  TempDir in;
  TempDir out;
};

TEST_F(CliConvert, ConvertsAFolderAndReportsTheDamagedPicture) {
  const RunResult r = RunCli("convert --json --jobs 1 --out-dir " + Quote(out.path().string()) +
                                 " " + Quote(folder()),
                             in);
  // Status 1 means at least one picture failed even though others were converted; status 2 is kept
  // for usage errors (see BadArgumentsExitWithUsage).
  EXPECT_EQ(r.status, 1) << r.err;
  // One line per picture, in list order; the damaged one names itself.
  const std::string expected_order[] = {"a.png", "b.png", "c.jpg", "d.jpg"};
  // Each search starts where the previous name was found, so the names must appear in this order.
  // Starting at the match itself rather than one past it is enough because no two of the four
  // names are equal.
  std::size_t pos = 0;
  for (const std::string& name : expected_order) {
    const std::size_t at = r.out.find("kuvat/" + name, pos);
    ASSERT_NE(at, std::string::npos) << name << " in\n" << r.out;
    pos = at;
  }
  // The expected sizes keep each picture's shape: 1000x700 times 0.8 gives 800x560 (10:7), and
  // 300x400 times 1.5 gives 450x600 (3:4).
  EXPECT_NE(r.out.find("\"original\":[1000,700],\"resized\":[800,560]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"original\":[300,400],\"resized\":[450,600]"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"error\":\"Kuvaa ei voi lukea: "), std::string::npos) << r.out;
  // The summary goes to stderr, not stdout, and its three counts here are 3, 0 and 1 for the three
  // converted pictures and the damaged one.
  EXPECT_NE(r.err.find("Muunnettu 3, ohitettu 0, epäonnistui 1"), std::string::npos) << r.err;
  // Outputs get the default "muok_" prefix and a .jpg name even for PNG inputs. Reading each one
  // back with a positive width shows it is a decodable picture, not just a file.
  for (const char* name : {"muok_a.jpg", "muok_b.jpg", "muok_d.jpg"}) {
    const Bitmap result = ReadPicture((out.path() / name).string());
    EXPECT_GT(result.width(), 0) << name;
  }
  // A picture that failed leaves no output file at all.
  EXPECT_FALSE(std::filesystem::exists(out.path() / "muok_c.jpg"));
}

// Writes one HEIF, one AVIF and one lossless WebP of the same 64x48 gradient, plus a text file,
// into a separate folder and converts that folder.
TEST_F(CliConvert, ListsAndConvertsPhoneFormats) {
  const TempDir phone;
  testing::HeifSource heif;
  heif.width = 64;
  heif.height = 48;
  // x*4 stays within a byte for x up to 63: 63*4 = 252.
  heif.pixel = [](int x, int) {
    return testing::Rgba{static_cast<std::uint8_t>(x * 4), 90, 40, 255};
  };
  testing::WriteFileBytes(phone.file("e.HEIC"), testing::EncodeHeif(heif));
  // The same source is encoded a second time with AV1 compression for the .avif file.
  heif.codec = heif_compression_AV1;
  testing::WriteFileBytes(phone.file("f.avif"), testing::EncodeHeif(heif));
  testing::WriteFileBytes(phone.file("g.webp"), testing::EncodeWebpLossless(64, 48, heif.pixel));
  // A non-picture file in the folder is neither counted nor reported as a failure, which is why
  // the status is 0 and the summary counts are 3, 0, 0.
  testing::WriteFileBytes(phone.file("h.txt"), {'x'});

  const RunResult r = RunCli("convert --json --jobs 1 --out-dir " + Quote(out.path().string()) +
                                 " " + Quote(phone.path().string()),
                             in);
  EXPECT_EQ(r.status, 0) << r.err;
  std::size_t pos = 0;
  for (const char* name : {"e.HEIC", "f.avif", "g.webp"}) {
    // The name followed by the quote and the "output" key picks out the input field of that
    // picture's JSON line. The size check then searches from there onward.
    const std::size_t at = r.out.find(std::string(name) + "\",\"output\"", pos);
    ASSERT_NE(at, std::string::npos) << name << " in\n" << r.out;
    // 64x48 scaled by 12.5 gives 800x600. Each phone format is decoded to its true size and
    // resized like any other picture.
    EXPECT_NE(r.out.find("\"original\":[64,48],\"resized\":[800,600]", at), std::string::npos)
        << r.out;
    pos = at;
  }
  EXPECT_NE(r.err.find("Muunnettu 3, ohitettu 0, epäonnistui 0"), std::string::npos) << r.err;
}

// Runs the same single-picture conversion three times to show how an existing output is treated
// with and without --overwrite.
TEST_F(CliConvert, ExistingFilesAreKeptWithoutOverwrite) {
  const std::string args = "convert --prefix x_ --out-dir " + Quote(out.path().string()) + " " +
                           Quote(folder() + "b.png");
  ASSERT_EQ(RunCli(args, in).status, 0);
  // Replaces the real output with a three-byte file so that later runs can tell whether it was
  // rewritten.
  testing::WriteFileBytes(out.file("x_b.jpg"), {1, 2, 3});
  RunResult r = RunCli(args, in);
  EXPECT_EQ(r.status, 0);
  // Without --overwrite the existing file counts as skipped, the run still succeeds, and the three
  // bytes stay.
  EXPECT_NE(r.err.find("ohitettu 1"), std::string::npos) << r.err;
  EXPECT_EQ(testing::ReadFileBytes(out.file("x_b.jpg")).size(), 3u);
  r = RunCli(args + " --overwrite", in);
  EXPECT_EQ(r.status, 0);
  // With --overwrite a real JPEG replaces it, so the file grows past the three planted bytes.
  EXPECT_GT(testing::ReadFileBytes(out.file("x_b.jpg")).size(), 3u);
}

// Converts the fixture folder twice, with one and with two workers, into separate output folders.
// It then requires the same status, the same JSON report and byte-identical files.
TEST_F(CliConvert, JobsDoNotChangeFilesOrReportOrder) {
  TempDir out2;
  const std::string common = "convert --json --text Testi --text-transparency 100 --quality 75 ";
  const RunResult one = RunCli(common + "--jobs 1 --out-dir " + Quote(out.path().string()) + " " +
                                   Quote(folder()),
                               in);
  const RunResult two = RunCli(common + "--jobs 2 --out-dir " + Quote(out2.path().string()) + " " +
                                   Quote(folder()),
                               in);
  EXPECT_EQ(one.status, two.status) << two.err;
  std::string a = one.out, b = two.out;
  // Each report contains its own output folder's path. Replacing both paths with "OUT" in both
  // strings leaves only real differences for the comparison.
  for (std::string* s : {&a, &b}) {
    for (const std::string& dir : {out.path().string(), out2.path().string()}) {
      // Replaces every occurrence, one at a time, until find reports none.
      for (std::size_t at; (at = s->find(dir)) != std::string::npos;) s->replace(at, dir.size(), "OUT");
    }
  }
  EXPECT_EQ(a, b);
  for (const char* name : {"muok_a.jpg", "muok_b.jpg", "muok_d.jpg"}) {
    EXPECT_EQ(testing::ReadFileBytes((out.path() / name).string()),
              testing::ReadFileBytes((out2.path() / name).string()))
        << name;
  }
}

// With --save-stages each picture leaves "<name>-working.png" and "<name>-adjusted.png" in the
// stage folder.
TEST_F(CliConvert, SaveStagesWritesWorkingAndAdjustedPictures) {
  TempDir stages;
  const RunResult r = RunCli("convert --preset 6 --brightness 255 --out-dir " +
                                 Quote(out.path().string()) + " --save-stages " +
                                 Quote(stages.path().string()) + " " + Quote(folder() + "b.png"),
                             in);
  ASSERT_EQ(r.status, 0) << r.err;
  const Bitmap working = ReadPicture(stages.file("b-working.png"));
  const Bitmap adjusted = ReadPicture(stages.file("b-adjusted.png"));
  // The working stage of the 640x480 input keeps its size and pixels, so it must equal the bitmap
  // rebuilt from seed 2.
  EXPECT_TRUE(SamePixels(working, testing::RandomBitmap(640, 480, 2)));
  // Brightness 255 with preset 6 turns every pixel of the adjusted stage white.
  EXPECT_TRUE(SamePixels(adjusted, testing::SolidBitmap(640, 480, 255, 255, 255)));
}

// Places text at position 0 and a 40-pixel-wide logo with no transparency on a white 1000x700
// picture, then checks pixels of the adjusted stage.
TEST_F(CliConvert, TextAndLogoLandWhereTheRulesPutThem) {
  TempDir stages;
  WritePng(testing::SolidBitmap(1000, 700, 255, 255, 255), in.file("valkoinen.png"));
  // A red block on a white background: white is the logo's key colour.
  Bitmap logo = testing::SolidBitmap(40, 20, 255, 255, 255);
  // Clears the first two channels over x 10..29 and y 5..14, leaving the third channel at 255.
  // This is the {0,0,255} pixel the logo test expects.
  for (int y = 5; y < 15; ++y) {
    for (int x = 10; x < 30; ++x) {
      logo.row(y)[3 * x] = 0;
      logo.row(y)[3 * x + 1] = 0;
    }
  }
  WritePng(logo, in.file("logo.png"));
  const RunResult r = RunCli("convert --text Myyty --text-position 0 --logo " +
                                 Quote(in.file("logo.png")) +
                                 " --logo-width 40 --logo-transparency 0 --out-dir " +
                                 Quote(out.path().string()) + " --save-stages " +
                                 Quote(stages.path().string()) + " " +
                                 Quote(in.file("valkoinen.png")),
                             in);
  ASSERT_EQ(r.status, 0) << r.err;
  const Bitmap adjusted = ReadPicture(stages.file("valkoinen-adjusted.png"));
  // 1000x700 is resized to 800x560, so a 40x20 logo flush in the bottom-right corner covers x
  // 760..799 and y 540..559.
  ASSERT_EQ(adjusted.width(), 800);
  ASSERT_EQ(adjusted.height(), 560);
  const auto pixel = [&](int x, int y) {
    const std::uint8_t* p = adjusted.row(y) + 3 * x;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // The logo sits flush in the bottom-right corner without its background.
  EXPECT_EQ(pixel(760 + 20, 540 + 10), (std::array<int, 3>{0, 0, 255}));
  // Logo pixel (10,10) lands on (770,550) inside the block; (780,550) used above is logo pixel
  // (20,10), also inside it. Logo pixel (2,2) at (762,542) is white logo background, which is
  // keyed out, so the picture's own white must show there.
  EXPECT_EQ(pixel(760 + 2, 540 + 2), (std::array<int, 3>{255, 255, 255}));
  // The text darkens the top-left corner and nothing far from it.
  int dark = 0;
  for (int y = 0; y < 60; ++y) {
    // Counts pixels in the top-left 150x60 area whose first channel is below 128. More than 100
    // such pixels show the text was drawn there.
    for (int x = 0; x < 150; ++x) dark += pixel(x, y)[0] < 128;
  }
  EXPECT_GT(dark, 100);
  EXPECT_EQ(pixel(400, 300), (std::array<int, 3>{255, 255, 255}));
}

// Every case must exit with status 2 and some message on stderr. They cover no arguments, no
// input, an unknown command, quality over 100, a negative preset, brightness over 255, a prefix
// with a colon, a non-numeric width, a 21-character text, an unknown option and an option missing
// its value.
TEST_F(CliConvert, BadArgumentsExitWithUsage) {
  const char* cases[] = {
      "",
      "convert",
      "resize x.jpg",
      "convert --quality 101 x.jpg",
      "convert --preset -1 x.jpg",
      "convert --brightness 300 x.jpg",
      "convert --prefix a:b x.jpg",
      "convert --width abc x.jpg",
      "convert --text 123456789012345678901 x.jpg",
      "convert --bogus x.jpg",
      "convert --quality",
  };
  for (const char* args : cases) {
    const RunResult r = RunCli(args, in);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_FALSE(r.err.empty()) << args;
  }
}

TEST_F(CliConvert, SettingsCommandPrintsTheLines) {
  RunResult r = RunCli("settings", in);
  ASSERT_EQ(r.status, 0);
  // With no settings file the command prints 19 CRLF-ended lines of defaults, quality 90 being the
  // sixth line.
  EXPECT_EQ(r.out, "\r\n500\r\n500\r\n0\r\n0\r\n90\r\n0\r\nmuok_\r\n\r\n30\r\n1\r\n3\r\n0\r\n\r\n300\r\n200\r\n3\r\n0\r\n0\r\n");
  // A settings file gives the defaults and the command line wins.
  std::ofstream(in.file("mitoitin.dat"), std::ios::binary)
      << "\r\n800\r\n500\r\n0\r\n4\r\n70\r\n0\r\nx_\r\nMyyty\r\n40\r\n10\r\n4\r\n100\r\n\r\n300\r\n200\r\n3\r\n";
  // The file holds 17 lines. The output repeats them with quality replaced by the command line's
  // 55, and adds the last two lines as "0".
  r = RunCli("settings --settings " + Quote(in.file("mitoitin.dat")) + " --quality 55", in);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "\r\n800\r\n500\r\n0\r\n4\r\n55\r\n0\r\nx_\r\nMyyty\r\n40\r\n10\r\n4\r\n100\r\n\r\n300\r\n200\r\n3\r\n0\r\n0\r\n");
}

}  // namespace
}  // namespace mitoitin
