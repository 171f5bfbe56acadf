// mitoitin-cli with a size limit: --max-kilobytes, the settings file's line
// 18 and the "quality" of --json.
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "fixtures/cli_run.h"
#include "imaging/jpeg_codec.h"
#include "imaging/picture_reader.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Quote;
using testing::RunCli;
using testing::RunResult;
using testing::TempDir;

// The value of a number field of a --json line, or -1.
long JsonNumber(const std::string& json, const std::string& field) {
  // Takes the first match anywhere in the text; the field name goes into the pattern as it is.
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + field + "\":(-?[0-9]+)"))) return -1;
  return std::stol(m[1]);
}

// A settings file of these lines.
std::string SettingsWith(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last included, ends with CRLF, as the settings command prints them.
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The default settings lines except quality 70 on the sixth line in place of the default 90. A
// quality differing from both lets tests see where a value came from.
const std::vector<std::string> kSeventeenLines = {
    "", "500", "500", "0", "0", "70", "0", "muok_", "", "30", "1", "3", "0", "", "300", "200", "3"};

class CliSizeLimit : public ::testing::Test {
 protected:
  std::string picture() const { return Quote(testing::SamplePath("maisema.jpg")); }
  // --overwrite lets one test convert the same sample several times into the same result file.
  std::string convert(const std::string& options) const {
    return "convert --json --overwrite --out-dir " + Quote(out.path().string()) + " " + options +
           " " + picture();
  }
  std::string result() const { return out.file("muok_maisema.jpg"); }

  TempDir dir;
  TempDir out;
};

// The file is the encoder's output of the saved stage at the reported quality,
// within the limit, and one step up would not be.
TEST_F(CliSizeLimit, ConvertMeetsTheLimitAtTheReportedQuality) {
  // For each limit the result must fit, its reported quality must reproduce it exactly, and one
  // step higher must not fit.
  for (const int limit : {20, 35, 60}) {
    SCOPED_TRACE(limit);
    TempDir stages;
    const RunResult r = RunCli(convert("--max-kilobytes " + std::to_string(limit) +
                                       " --text Myyty --save-stages " + Quote(stages.path().string())),
                               dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const long quality = JsonNumber(r.out, "quality");
    ASSERT_GE(quality, 0) << r.out;
    // Below 100 so that quality + 1 below is still a valid JPEG quality.
    ASSERT_LT(quality, 100) << r.out;
    const std::vector<std::uint8_t> saved = testing::ReadFileBytes(result());
    // A kilobyte here is 1000 bytes: a limit of 20 allows at most 20000 bytes.
    const std::size_t maxBytes = static_cast<std::size_t>(limit) * 1000;
    EXPECT_LE(saved.size(), maxBytes);
    EXPECT_EQ(JsonNumber(r.out, "bytes"), static_cast<long>(saved.size()));
    EXPECT_LE(JsonNumber(r.out, "kilobytes"), limit);
    const Bitmap adjusted = ReadPicture(stages.file("maisema-adjusted.png"));
    // Encoding the saved adjusted stage again at the reported quality must give the saved bytes,
    // showing the stage is what was encoded.
    EXPECT_EQ(EncodeJpeg(adjusted, static_cast<int>(quality)), saved);
    // Quality + 1 overshooting the limit shows the reported quality is the highest that fits.
    EXPECT_GT(EncodeJpeg(adjusted, static_cast<int>(quality) + 1).size(), maxBytes);
  }
}

TEST_F(CliSizeLimit, JsonReportsTheQualityWithoutALimitToo) {
  const RunResult r = RunCli(convert("--quality 63"), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  // The kilobytes field is present even when no limit is set.
  EXPECT_NE(r.out.find(",\"kilobytes\":"), std::string::npos) << r.out;
  EXPECT_EQ(JsonNumber(r.out, "quality"), 63) << r.out;
}

// Nothing is saved differently: quality 0's file, and the reason on stderr.
TEST_F(CliSizeLimit, APictureThatDoesNotFitIsSavedAtQualityZero) {
  // No quality can squeeze this sample into 1000 bytes. The run still succeeds, saves the
  // quality-0 file and explains on stderr.
  const RunResult r = RunCli(convert("--max-kilobytes 1"), dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(JsonNumber(r.out, "quality"), 0) << r.out;
  EXPECT_NE(r.err.find("maisema.jpg: Kuva ei mahdu 1 kt:hen tässä koossa — pienennä kuvaa"),
            std::string::npos)
      << r.err;
  EXPECT_GT(testing::ReadFileBytes(result()).size(), 1000u);
}

TEST_F(CliSizeLimit, BadLimitsAreUsageErrors) {
  // Each must exit with status 2 and an error that names an option. The cases are a zero,
  // negative, non-numeric, over-100000, empty or missing limit, a limit combined with --quality in
  // either order, the same for upload, and a fractional limit.
  const char* const cases[] = {
      "convert --max-kilobytes 0 x.jpg",
      "convert --max-kilobytes -5 x.jpg",
      "convert --max-kilobytes abc x.jpg",
      "convert --max-kilobytes 100001 x.jpg",
      "convert --max-kilobytes= x.jpg",
      "convert --max-kilobytes",
      "convert --quality 50 --max-kilobytes 20 x.jpg",
      "convert --max-kilobytes 20 --quality 50 x.jpg",
      "upload --host http://127.0.0.1:9/ --max-kilobytes 0 x.jpg",
      "upload --host http://127.0.0.1:9/ --quality 5 --max-kilobytes 3 x.jpg",
      "settings --max-kilobytes 1.5",
  };
  for (const char* args : cases) {
    const RunResult r = RunCli(args, dir);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_NE(r.err.find("--"), std::string::npos) << args << ": " << r.err;
  }
  // 100000 is the largest limit accepted.
  EXPECT_EQ(RunCli("convert --max-kilobytes 100000 --out-dir " + Quote(out.path().string()) + " " +
                       picture(),
                   dir)
                .status,
            0);
}

TEST_F(CliSizeLimit, SettingsCarryTheLimitOnLine18) {
  // A limit given to the settings command is printed as an 18th line, after the defaults with
  // quality 90.
  RunResult r = RunCli("settings --max-kilobytes 250", dir);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = kSeventeenLines;
  lines[5] = "90";
  lines.push_back("250");
  EXPECT_EQ(r.out, SettingsWith(lines));

  // From a settings file: the limit applies, --quality turns it off.
  lines = kSeventeenLines;
  // A settings file whose 18th line sets a 30 kB limit.
  lines.push_back("30");
  std::ofstream(dir.file("mitoitin.dat"), std::ios::binary) << SettingsWith(lines);
  const std::string file = " --settings " + Quote(dir.file("mitoitin.dat"));
  r = RunCli("settings" + file, dir);
  EXPECT_EQ(r.out, SettingsWith(lines));
  r = RunCli(convert(file), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LE(testing::ReadFileBytes(result()).size(), 30000u);
  // The limit overrides the file's quality 70.
  EXPECT_NE(JsonNumber(r.out, "quality"), 70) << r.out;
  r = RunCli(convert(file + " --quality 55"), dir);
  EXPECT_EQ(JsonNumber(r.out, "quality"), 55) << r.out;
  r = RunCli("settings" + file + " --quality 55", dir);
  lines[5] = "55";
  // --quality turns the limit off, so the printed 18th line becomes "0".
  lines[17] = "0";
  EXPECT_EQ(r.out, SettingsWith(lines));

  // A file written before the limit existed: no limit, its quality.
  std::ofstream(dir.file("mitoitin.dat"), std::ios::binary | std::ios::trunc)
      << SettingsWith(kSeventeenLines);
  // A 17-line file has no limit: its own quality 70 is used, and the settings command prints the
  // missing 18th line as "0".
  r = RunCli(convert(file), dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(JsonNumber(r.out, "quality"), 70) << r.out;
  r = RunCli("settings" + file, dir);
  lines = kSeventeenLines;
  lines.push_back("0");
  EXPECT_EQ(r.out, SettingsWith(lines));
}

}  // namespace
}  // namespace mitoitin
