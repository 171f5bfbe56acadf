/*
 * Tests the settings file: WriteSettingsText turns StoredSettings into 19 lines, each ended by CR
 * LF, and ReadSettingsText reads such text line by line, starting from the fallback settings it is
 * given, with each line keeping its own rule for clamping, replacing or ignoring a value. Most
 * tests write Base, split the text with SplitCrLf, change a line, join it again and compare what
 * is read with an adjusted copy of Base. Further tests cover loading and saving the file, choosing
 * the settings folder from the program's folder and the environment, UTF-8 checks,
 * RaiseZeroQuality and KeepExistingLogo.
 */
#include "output/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/utf8.h"
#include "test_support.h"

namespace mitoitin {

// gtest prints StoredSettings with this in failure messages; it sits directly in mitoitin, not in
// the unnamed namespace, because argument-dependent lookup finds it only in the type's own
// namespace.
void PrintTo(const StoredSettings& s, std::ostream* os) {
  *os << "enabled=" << s.targetFolderEnabled << " lines:\n" << WriteSettingsText(s);
}

namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// Splits only at CR LF, so a lone CR or LF stays inside its line; text after the last CR LF
// becomes one line marked <unterminated>, which makes a missing final line end fail any
// comparison. For example a\r\nb gives a and <unterminated>b, and empty text gives no lines.
std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back("<unterminated>" + text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Every line, the last included, is followed by ending.
std::string JoinLines(const std::vector<std::string>& lines, const char* ending) {
  std::string text;
  for (const std::string& line : lines) text += line + ending;
  return text;
}

// Not the initial values, so that "unchanged" and "fallback" differ.
StoredSettings Base() {
  StoredSettings s;
  s.customWidth = "640";
  s.customHeight = "480";
  s.preset = 2;
  s.quality = 75;
  s.showFullSize = true;
  s.namePrefix = "uusi_";
  s.text = "Myydään";
  s.textSize = "24";
  s.textColour = 10;
  s.textPlacement = 0;
  s.textTransparency = 40;
  s.logoWidth = "120";
  s.logoTransparency = 100;
  s.logoPlacement = 1;
  return s;
}

TEST(WriteSettingsTextTest, InitialValuesLineByLine) {
  StoredSettings settings;
  // The settings pass through RaiseZeroQuality as at start-up, and the sixth line, the quality, is
  // expected as 90.
  RaiseZeroQuality(settings);
  const std::vector<std::string> expected = {"",   "500", "500", "0", "0", "90", "0", "muok_", "",
                                             "30", "1",   "3",   "0", "",  "300", "200", "3",
                                             "0",  "0"};
  EXPECT_EQ(SplitCrLf(WriteSettingsText(settings)), expected);
}

TEST(WriteSettingsTextTest, NoSelectionWritesMinusOneAndLineBreaksAreDropped) {
  StoredSettings settings = Base();
  settings.preset = -1;
  settings.logoPlacement = -1;
  settings.text = "kaksi\r\nriviä";
  settings.namePrefix = "a\nb";
  const std::vector<std::string> lines = SplitCrLf(WriteSettingsText(settings));
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[4], "-1");
  EXPECT_EQ(lines[7], "ab");
  EXPECT_EQ(lines[8], "kaksiriviä");
  EXPECT_EQ(lines[16], "-1");
}

TEST(ReadSettingsTextTest, WrittenSettingsReadBackUnchanged) {
  TempDir dir;
  StoredSettings written = Base();
  // The folder must exist, or reading would empty it. The logo file need not exist, because
  // reading keeps the path as written and checking it is left to KeepExistingLogo. Reading into
  // default settings makes every field come from the text.
  written.targetFolder = dir.path().string() + "/";
  written.targetFolderEnabled = true;
  written.useTargetFolder = true;
  written.logoPath = dir.file("logo.png");
  EXPECT_EQ(ReadSettingsText(WriteSettingsText(written), StoredSettings{}), written);
}

// Each case: the base file with one line replaced, and what reading it into
// the base settings must change.
struct LineCase {
  // line counts from 1, like the file's lines; expect applies to Base the change the reader should
  // make.
  int line;
  std::string text;
  std::function<void(StoredSettings&)> expect;
};

TEST(ReadSettingsTextTest, EachLineByItsRule) {
  const auto unchanged = [](StoredSettings&) {};
  const std::vector<LineCase> cases = {
      {2, "50", [](StoredSettings& s) { s.customWidth = "100"; }},
      {2, "5000", [](StoredSettings& s) { s.customWidth = "1200"; }},
      {2, "abc", [](StoredSettings& s) { s.customWidth = "100"; }},
      {2, " 0x200", [](StoredSettings& s) { s.customWidth = "512"; }},
      {3, "700px", [](StoredSettings& s) { s.customHeight = "700"; }},
      {4, "1", [](StoredSettings& s) { s.useTargetFolder = true; }},
      {4, "kyllä", unchanged},
      {5, "4", [](StoredSettings& s) { s.preset = 4; }},
      {5, "9", unchanged},
      {5, "-1", unchanged},
      {6, "abc", [](StoredSettings& s) { s.quality = 0; }},
      {6, "0", [](StoredSettings& s) { s.quality = 0; }},
      {6, "101", [](StoredSettings& s) { s.quality = 90; }},
      {7, "0", [](StoredSettings& s) { s.showFullSize = false; }},
      {7, "x", [](StoredSettings& s) { s.showFullSize = false; }},
      {8, "a/b", unchanged},
      {8, "", [](StoredSettings& s) { s.namePrefix = ""; }},
      {8, "my pics.", [](StoredSettings& s) { s.namePrefix = "my pics."; }},
      {9, "  välilyönnit  ", [](StoredSettings& s) { s.text = "  välilyönnit  "; }},
      {10, "-12x", [](StoredSettings& s) { s.textSize = "12"; }},
      {10, "-12", [](StoredSettings& s) { s.textSize = "-12"; }},
      {10, "", [](StoredSettings& s) { s.textSize = "0"; }},
      {11, "5", [](StoredSettings& s) { s.textColour = 5; }},
      {11, "$A", [](StoredSettings& s) { s.textColour = 10; }},
      {11, "0", [](StoredSettings& s) { s.textColour = 0; }},
      {11, "21", unchanged},
      {11, "-1", unchanged},
      {11, "5x", unchanged},
      {11, "", unchanged},
      {12, "4", [](StoredSettings& s) { s.textPlacement = 4; }},
      {12, "7", [](StoredSettings& s) { s.textPlacement = 3; }},
      {12, "x", [](StoredSettings& s) { s.textPlacement = 0; }},  // a hex prefix, no digits
      {13, "255", [](StoredSettings& s) { s.textTransparency = 255; }},
      {13, "256", [](StoredSettings& s) { s.textTransparency = 0; }},
      {14, "/ei/ole/logo.png", [](StoredSettings& s) { s.logoPath = "/ei/ole/logo.png"; }},
      {15, "abc", [](StoredSettings& s) { s.logoWidth = "0"; }},
      {16, "-5", [](StoredSettings& s) { s.logoTransparency = 200; }},
      {16, "0", [](StoredSettings& s) { s.logoTransparency = 0; }},
      {17, "4", [](StoredSettings& s) { s.logoPlacement = 4; }},
      {17, "-1", [](StoredSettings& s) { s.logoPlacement = 3; }},
  };
  // Each case starts again from the lines of Base, so one case's change never reaches the next.
  const std::vector<std::string> baseLines = SplitCrLf(WriteSettingsText(Base()));
  for (const LineCase& c : cases) {
    std::vector<std::string> lines = baseLines;
    lines[c.line - 1] = c.text;
    StoredSettings expected = Base();
    c.expect(expected);
    EXPECT_EQ(ReadSettingsText(JoinLines(lines, "\r\n"), Base()), expected)
        << "line " << c.line << ": \"" << c.text << "\"";
  }
}

// Line 18: the size limit in kt, "0" for off. Anything else the limit field
// would refuse turns the limit off, and a file of 17 lines leaves it off.
TEST(ReadSettingsTextTest, SizeLimitLine) {
  StoredSettings limited = Base();
  limited.maxKilobytes = 250;
  const std::vector<std::string> lines = SplitCrLf(WriteSettingsText(limited));
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[17], "250");
  EXPECT_EQ(ReadSettingsText(WriteSettingsText(limited), StoredSettings{}), limited);

  const std::pair<const char*, int> cases[] = {
      {"0", 0},      {"1", 1},    {"100000", 100000}, {"100001", 0}, {"-5", 0},
      {"abc", 0},    {"", 0},     {"12kt", 0},        {"99999999999", 0},
  };
  for (const auto& [text, expected] : cases) {
    std::vector<std::string> changed = lines;
    changed[17] = text;
    EXPECT_EQ(ReadSettingsText(JoinLines(changed, "\r\n"), StoredSettings{}).maxKilobytes, expected)
        << "\"" << text << "\"";
  }

  // The first 17 lines of the same file: everything but the limit must read as written.
  const std::vector<std::string> old(lines.begin(), lines.begin() + 17);
  StoredSettings read = ReadSettingsText(JoinLines(old, "\r\n"), StoredSettings{});
  EXPECT_EQ(read.maxKilobytes, 0);
  read.maxKilobytes = 250;
  EXPECT_EQ(read, limited);
}

TEST(ReadSettingsTextTest, TargetFolderOnlyWhenItExists) {
  TempDir dir;
  const std::string folder = dir.path().string() + "/";

  StoredSettings read = ReadSettingsText(folder + "\n", StoredSettings{});
  EXPECT_EQ(read.targetFolder, folder);
  EXPECT_TRUE(read.targetFolderEnabled);
  EXPECT_FALSE(read.useTargetFolder);

  // A removed folder: the switch is checked but stays disabled.
  read = ReadSettingsText(dir.file("poistettu") + "/\n500\n500\n1\n", StoredSettings{});
  EXPECT_EQ(read.targetFolder, "");
  EXPECT_FALSE(read.targetFolderEnabled);
  EXPECT_TRUE(read.useTargetFolder);

  WriteFileBytes(dir.file("tiedosto"), {1});
  read = ReadSettingsText(dir.file("tiedosto") + "\n", StoredSettings{});
  EXPECT_EQ(read.targetFolder, "");
  EXPECT_FALSE(read.targetFolderEnabled);
}

TEST(ReadSettingsTextTest, ShortLongAndDifferentlyEndedFiles) {
  TempDir dir;
  const std::string folder = dir.path().string() + "/";
  // A three-line file changes only the first three settings; 9999 is clamped to the same 1200 as
  // the width line.
  StoredSettings threeLines = Base();
  threeLines.targetFolder = folder;
  threeLines.targetFolderEnabled = true;
  threeLines.customWidth = "800";
  threeLines.customHeight = "1200";
  for (const char* ending : {"\r\n", "\n"}) {
    EXPECT_EQ(ReadSettingsText(JoinLines({folder, "800", "9999"}, ending), Base()), threeLines)
        << "ending " << (ending[0] == '\r' ? "CR LF" : "LF");
  }
  // The last line counts without its line end.
  EXPECT_EQ(ReadSettingsText(folder + "\n800\n9999", Base()), threeLines);
  // Empty text changes nothing.
  EXPECT_EQ(ReadSettingsText("", Base()), Base());

  // Lines after the last are ignored.
  const std::string full = WriteSettingsText(Base());
  EXPECT_EQ(ReadSettingsText(full + "roskaa\r\n1\r\n", StoredSettings{}), Base());
  // A lone CR belongs to the line: "0\r5" is not the number 0.
  std::vector<std::string> lines = SplitCrLf(full);
  lines[5] = "50\r5";
  EXPECT_EQ(ReadSettingsText(JoinLines(lines, "\n"), Base()).quality, 50);
}

// Line 19: "Älä suurenna", "1" on and anything else off; a file of fewer
// lines leaves it off.
TEST(ReadSettingsTextTest, NoEnlargeLine) {
  // Only exactly 1 turns it on; 01 and any other text leave it off, as do files of 17 or 18 lines.
  StoredSettings on = Base();
  on.noEnlarge = true;
  const std::vector<std::string> lines = SplitCrLf(WriteSettingsText(on));
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(lines[18], "1");
  EXPECT_EQ(ReadSettingsText(WriteSettingsText(on), StoredSettings{}), on);
  for (const auto& [text, expected] :
       {std::pair{"1", true}, {"0", false}, {"", false}, {"kyllä", false}, {"01", false}}) {
    std::vector<std::string> changed = lines;
    changed[18] = text;
    EXPECT_EQ(ReadSettingsText(JoinLines(changed, "\r\n"), StoredSettings{}).noEnlarge, expected)
        << "\"" << text << "\"";
  }
  for (const std::size_t count : {17u, 18u}) {
    const std::vector<std::string> shorter(lines.begin(), lines.begin() + count);
    EXPECT_FALSE(ReadSettingsText(JoinLines(shorter, "\r\n"), StoredSettings{}).noEnlarge) << count;
  }
}

TEST(ReadSettingsTextTest, WindowsTextIsConvertedToUtf8) {
  std::vector<std::string> lines = SplitCrLf(WriteSettingsText(Base()));
  // These lines are not valid UTF-8, so each byte is converted from Windows-1252, as the expected
  // strings show.
  lines[8] = "Myyd\xe4\xe4n \x80 \x9a\x81";
  lines[7] = "\xe5_";
  const StoredSettings read = ReadSettingsText(JoinLines(lines, "\r\n"), Base());
  EXPECT_EQ(read.text, "Myydään € š\xc2\x81");
  EXPECT_EQ(read.namePrefix, "å_");

  // Valid UTF-8 is taken as it is.
  lines[8] = "Myydään €";
  lines[7] = "å_";
  const StoredSettings utf8 = ReadSettingsText(JoinLines(lines, "\r\n"), Base());
  EXPECT_EQ(utf8.text, "Myydään €");
  EXPECT_EQ(utf8.namePrefix, "å_");
}

// A NUL in a stored folder once sent every result into one truncated name.
TEST(ReadSettingsTextTest, ControlCharactersMakeATextLineBad) {
  TempDir dir;
  const std::string folder = dir.path().string() + "/";
  const std::vector<std::string> baseLines = SplitCrLf(WriteSettingsText(Base()));
  // The NUL is built with std::string because a literal would end at it. Each bad character is
  // appended to the folder, prefix, text and logo lines at once, and all four lines must be
  // refused, leaving Base whole.
  for (const std::string& bad : {std::string(1, '\0') + "x", std::string("\x01"), std::string("\t"),
                                std::string("\x1b[2J"), std::string("\x7f"), std::string("a\rb")}) {
    std::vector<std::string> lines = baseLines;
    lines[0] = folder + bad;
    lines[7] = "p" + bad;
    lines[8] = "teksti" + bad;
    lines[13] = dir.file("logo.png") + bad;
    const StoredSettings read = ReadSettingsText(JoinLines(lines, "\r\n"), Base());
    EXPECT_EQ(read, Base()) << ::testing::PrintToString(bad);
  }
}

// Line 9 once took half a minute and half a gigabyte per picture.
TEST(ReadSettingsTextTest, OverlongLinesAreIgnoredAndTheTextIsCutToItsField) {
  std::vector<std::string> lines = SplitCrLf(WriteSettingsText(Base()));
  // A 4096-byte width line is still read and clamped, while the 4097-byte text line and the
  // 5001-byte logo path are ignored, with LF as with CR LF endings.
  lines[1] = std::string(4096, '7');
  lines[8] = std::string(4097, 'x');
  lines[13] = "/" + std::string(5000, 'a');
  StoredSettings expected = Base();
  expected.customWidth = "1200";  // 4 KiB is still a line: a huge number
  for (const char* ending : {"\r\n", "\n"}) {
    EXPECT_EQ(ReadSettingsText(JoinLines(lines, ending), Base()), expected) << ending[0];
  }

  // Characters, not bytes: 21 two-byte letters leave 20.
  lines = SplitCrLf(WriteSettingsText(Base()));
  std::string twentyOne;
  for (int i = 0; i < 21; ++i) twentyOne += "ä";
  lines[8] = twentyOne;
  // substr(0, 40) is the first 20 letters, as each takes two bytes; 20 one-byte characters are
  // kept whole.
  EXPECT_EQ(ReadSettingsText(JoinLines(lines, "\r\n"), Base()).text, twentyOne.substr(0, 40));
  lines[8] = "12345678901234567890";
  EXPECT_EQ(ReadSettingsText(JoinLines(lines, "\r\n"), Base()).text, lines[8]);
  // A Windows-1252 text is cut after its conversion.
  lines[8] = std::string(25, '\xe4');
  // The 25 bytes become 25 two-byte letters, cut to the same 20.
  EXPECT_EQ(ReadSettingsText(JoinLines(lines, "\r\n"), Base()).text, twentyOne.substr(0, 40));
}

TEST(SettingsFileTest, HugeLineIsSkippedAndTheLinesAfterItStillCount) {
  TempDir dir;
  std::vector<std::string> lines = SplitCrLf(WriteSettingsText(Base()));
  lines[8] = std::string(10 << 20, 'x');
  lines[16] = "0";
  const std::string text = JoinLines(lines, "\r\n") + std::string(1 << 20, 'y');
  WriteFileBytes(dir.file("mitoitin.dat"), std::vector<std::uint8_t>(text.begin(), text.end()));
  StoredSettings expected = Base();
  expected.logoPlacement = 0;
  EXPECT_EQ(LoadSettingsFile(dir.file("mitoitin.dat"), Base()), expected);
}

TEST(SettingsFileTest, FifoIsRefusedWithoutWaiting) {
  TempDir dir;
  const std::string fifo = dir.file("mitoitin.dat");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  std::string error;
  // Opening a FIFO for reading blocks until a writer appears; the load must refuse it as not a
  // regular file, and EndsWithin allows five seconds.
  const bool ended = testing::EndsWithin(
      [&] {
        try {
          LoadSettingsFile(fifo, Base());
        } catch (const Error& e) {
          error = e.what();
        }
      },
      std::chrono::seconds(5), fifo);
  EXPECT_TRUE(ended);
  EXPECT_EQ(error, "Asetustiedostoa ei voi lukea: " + fifo + ": ei ole tavallinen tiedosto");
}

TEST(IsValidUtf8Test, RejectsWhatIsNotWellFormed) {
  struct Case {
    const char* text;
    bool valid;
  };
  // Accepted are the empty string and sequences of one to four bytes; rejected are a lone lead
  // byte, a cut sequence, a stray continuation byte, overlong forms, a surrogate and a value past
  // the Unicode range.
  const Case cases[] = {
      {"", true},          {"kuva", true},          {"\xc3\xa4", true},  {"\xe2\x82\xac", true},
      {"\xf0\x9f\x93\xb7", true}, {"\xe4", false},  {"\xc3", false},      {"\xc0\xaf", false},
      {"\xe0\x80\xaf", false}, {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false},
      {"\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.text;
}

TEST(RaiseZeroQualityTest, StoredZeroDoesNotSurviveStartUp) {
  std::vector<std::string> lines = SplitCrLf(WriteSettingsText(Base()));
  // A stored 0 and unreadable text both read as quality 0, which start-up raises to 90.
  for (const char* quality : {"0", "abc"}) {
    lines[5] = quality;
    StoredSettings read = ReadSettingsText(JoinLines(lines, "\r\n"), Base());
    RaiseZeroQuality(read);
    EXPECT_EQ(read.quality, 90) << quality;
  }
}

TEST(RaiseZeroQualityTest, OnlyZeroBecomesNinety) {
  for (const auto& [before, after] : std::vector<std::pair<int, int>>{{0, 90}, {1, 1}, {100, 100}}) {
    StoredSettings s;
    s.quality = before;
    RaiseZeroQuality(s);
    EXPECT_EQ(s.quality, after);
  }
}

TEST(KeepExistingLogoTest, EmptiesAPathThatNamesNoFile) {
  TempDir dir;
  WriteFileBytes(dir.file("logo.png"), {1});
  std::filesystem::create_directory(dir.file("kansio.png"));
  struct Case {
    std::string path;
    bool kept;
  };
  // Only a path to an existing file is kept and returns true; a missing file, a folder even with a
  // .png name, and an empty path are emptied and return false.
  for (const Case& c : {Case{dir.file("logo.png"), true}, Case{dir.file("poistettu.png"), false},
                        Case{dir.file("kansio.png"), false}, Case{"", false}}) {
    StoredSettings s;
    s.logoPath = c.path;
    EXPECT_EQ(KeepExistingLogo(s), c.kept) << c.path;
    EXPECT_EQ(s.logoPath, c.kept ? c.path : "") << c.path;
  }
}

// Sets an environment variable for one test and restores it.
class ScopedEnv {
 public:
  // Only the pointer to name is kept, so it must outlive the object, as string literals do; the
  // old value is copied because the pointer getenv returns may not survive setenv. A null value
  // unsets the variable.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Restores the old value, or unsets the variable if it had none.
  ~ScopedEnv() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST(SettingsFolderTest, PortableWhenTheProgramFolderIsWritable) {
  TempDir dir;
  ScopedEnv config("XDG_CONFIG_HOME", "/asetukset");
  // A writable program folder keeps the settings beside the program, with a trailing slash added,
  // whatever XDG_CONFIG_HOME says.
  EXPECT_EQ(SettingsFolder(dir.path().string()), dir.path().string() + "/");
  EXPECT_EQ(SettingsFilePath(dir.path().string() + "/"), dir.file("mitoitin.dat"));
}

// Root can write an installed program's folder; its settings still go to the user's.
TEST(SettingsFolderTest, UserConfigFolderForAnInstalledProgram) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "bin");
  std::filesystem::create_directories(dir.path() / "share/applications");
  ScopedEnv config("XDG_CONFIG_HOME", "/asetukset");
  // Before the .desktop file exists the folder counts as portable; once
  // share/applications/mitoitin.desktop exists under the folder's parent, the settings go to
  // XDG_CONFIG_HOME/mitoitin/, with or without a trailing slash on the argument.
  EXPECT_EQ(SettingsFolder(dir.file("bin")), dir.file("bin") + "/");
  WriteFileBytes(dir.file("share/applications/mitoitin.desktop"), {1});
  EXPECT_EQ(SettingsFolder(dir.file("bin")), "/asetukset/mitoitin/");
  EXPECT_EQ(SettingsFolder(dir.file("bin") + "/"), "/asetukset/mitoitin/");
}

TEST(SettingsFolderTest, CreatesTheFolderForTheFirstWrite) {
  TempDir dir;
  const std::string folder = dir.file("config") + "/mitoitin/";
  CreateSettingsFolder(folder);
  // A second call on the existing folder must not throw; a file where a parent folder should be
  // must.
  CreateSettingsFolder(folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  WriteFileBytes(dir.file("tiedosto"), {1});
  EXPECT_THROW(CreateSettingsFolder(dir.file("tiedosto") + "/mitoitin/"), Error);
}

TEST(SettingsFolderTest, UserConfigFolderOtherwise) {
  const std::string missing = "/ei/ole/olemassa";
  {
    ScopedEnv config("XDG_CONFIG_HOME", "/asetukset/");
    // A missing program folder falls back to the user's config folder, and the trailing slash of
    // XDG_CONFIG_HOME is not doubled.
    EXPECT_EQ(SettingsFolder(missing), "/asetukset/mitoitin/");
    EXPECT_EQ(SettingsFilePath(missing), "/asetukset/mitoitin/mitoitin.dat");
  }
  // XDG_CONFIG_HOME unset, empty or relative is passed over for HOME/.config.
  for (const char* config : {static_cast<const char*>(nullptr), "", "suhteellinen"}) {
    ScopedEnv xdg("XDG_CONFIG_HOME", config);
    ScopedEnv home("HOME", "/home/kayttaja");
    EXPECT_EQ(SettingsFolder(missing), "/home/kayttaja/.config/mitoitin/");
  }
}

TEST(SettingsFileTest, SaveCreatesTheFolderAndLoadReadsItBack) {
  TempDir dir;
  const std::string path = dir.file("config") + "/mitoitin/mitoitin.dat";
  StoredSettings saved = Base();
  // Quality 0 is saved and loaded as it is; raising it is left to RaiseZeroQuality. The saved
  // bytes must be exactly WriteSettingsText, and the folder's first entry must be the data file.
  saved.quality = 0;
  SaveSettingsFile(path, saved);
  const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), WriteSettingsText(saved));
  EXPECT_EQ(LoadSettingsFile(path, StoredSettings{}), saved);
  EXPECT_EQ(std::filesystem::directory_iterator(dir.file("config") + "/mitoitin")->path().filename(),
            "mitoitin.dat");
}

TEST(SettingsFileTest, MissingFileChangesNothingUnreadableFileThrows) {
  TempDir dir;
  // A missing file leaves the fallback as it is, while a folder at the path throws.
  EXPECT_EQ(LoadSettingsFile(dir.file("mitoitin.dat"), Base()), Base());
  std::filesystem::create_directory(dir.file("kansio.dat"));
  EXPECT_THROW(LoadSettingsFile(dir.file("kansio.dat"), Base()), Error);
}

TEST(SettingsFileTest, FailedSaveThrowsAndKeepsTheOldFile) {
  TempDir dir;
  WriteFileBytes(dir.file("tiedosto"), {1});
  try {
    // A parent that is a file makes the save throw with the fixed prefix; a folder at the target
    // path also throws and is left in place.
    SaveSettingsFile(dir.file("tiedosto") + "/mitoitin.dat", Base());
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Asetusten tallennus epäonnistui! (", 0), 0u) << e.what();
  }
  const std::string path = dir.file("mitoitin.dat");
  std::filesystem::create_directory(path);
  EXPECT_THROW(SaveSettingsFile(path, Base()), Error);
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace mitoitin
