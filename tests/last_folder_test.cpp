/*
 * Tests storing one folder path in the file viimeisin_kansio.dat inside a settings directory and
 * reading it back. The write stores the path followed by a line end. The read gives an empty
 * string unless the file is a regular file holding exactly one absolute path of printable UTF-8. A
 * folder that the file cannot hold is written as an empty file.
 */
#include "output/last_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

Bytes AsBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(LastFolderTest, WrittenFolderIsReadBack) {
  const TempDir dir;
  const std::string settings = dir.file("asetukset/mitoitin");
  WriteLastFolder(settings, "/home/myyjä/Kuvat/Huutonet 2026");
  EXPECT_EQ(ReadLastFolder(settings), "/home/myyjä/Kuvat/Huutonet 2026");
  // One line, beside the settings file.
  EXPECT_EQ(ReadFileBytes(settings + "/viimeisin_kansio.dat"),
            AsBytes("/home/myyjä/Kuvat/Huutonet 2026\n"));
  // A trailing slash on the settings path is accepted for writing and reading alike.
  WriteLastFolder(settings + "/", "/tmp");
  EXPECT_EQ(ReadLastFolder(settings + "/"), "/tmp");
}

TEST(LastFolderTest, NoFileMeansNoFolder) {
  const TempDir dir;
  EXPECT_EQ(ReadLastFolder(dir.path().string()), "");
  EXPECT_EQ(ReadLastFolder(dir.file("puuttuu")), "");
}

// Whatever the file holds, only one absolute path of printable UTF-8 is taken.
TEST(LastFolderTest, RefusesWhatIsNoFolderPath) {
  const struct {
    const char* why;
    std::string text;
  } kCases[] = {
      {"empty", ""},
      {"no line end", "/home/a"},
      {"relative", "Kuvat\n"},
      {"two lines", "/home/a\n/home/b\n"},
      {"carriage return", "/home/a\r\n"},
      {"tab", "/home/\ta\n"},
      {"escape", "/home/\x1b[2Ja\n"},
      {"delete", "/home/\x7f\n"},
      {"NUL", std::string("/home/a\0b\n", 10)},
      {"not UTF-8", "/home/\xe4\n"},
      {"longer than a path", "/" + std::string(4095, 'a') + "\n"},
  };
  const TempDir dir;
  for (const auto& c : kCases) {
    WriteFileBytes(dir.file("viimeisin_kansio.dat"), AsBytes(c.text));
    EXPECT_EQ(ReadLastFolder(dir.path().string()), "") << c.why;
  }
  // The longest that fits.
  const std::string longest = "/" + std::string(4094, 'a');
  // A 4095-character path plus its line end is accepted, while the refused case above is one
  // character longer.
  WriteFileBytes(dir.file("viimeisin_kansio.dat"), AsBytes(longest + "\n"));
  EXPECT_EQ(ReadLastFolder(dir.path().string()), longest);
}

TEST(LastFolderTest, OnlyARegularFileIsRead) {
  const TempDir dir;
  const std::string file = dir.file("viimeisin_kansio.dat");
  std::filesystem::create_directory(file);
  EXPECT_EQ(ReadLastFolder(dir.path().string()), "");
  std::filesystem::remove(file);
  // A FIFO would hold a blocking read for ever.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  // The read has to refuse the FIFO without blocking on it, or this test would never finish.
  EXPECT_EQ(ReadLastFolder(dir.path().string()), "");
}

TEST(LastFolderTest, AFolderTheFileCannotHoldIsStoredAsNone) {
  const TempDir dir;
  for (const std::string folder : {"", "Kuvat", "/home/a\nb", "/home/\xe4"}) {
    // A valid folder is written first, so the empty file that follows shows the bad folder
    // replaced the old line rather than leaving it in place.
    WriteLastFolder(dir.path().string(), "/home/a");
    WriteLastFolder(dir.path().string(), folder);
    EXPECT_EQ(ReadFileBytes(dir.file("viimeisin_kansio.dat")), Bytes()) << folder;
    EXPECT_EQ(ReadLastFolder(dir.path().string()), "");
  }
}

}  // namespace
}  // namespace mitoitin
