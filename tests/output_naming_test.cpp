/*
 * Checks how output names and folders are formed. OutputFileName puts the prefix before the base
 * name and replaces the extension after the last dot with lower-case ".jpg". IsValidPrefix rejects
 * fifteen punctuation characters and control characters. OutputFolder picks the target folder only
 * when switched on and when it exists as a folder, and it adds a trailing separator. OutputPath
 * joins the two.
 */
#include "output/output_naming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace mitoitin {
namespace {

using testing::TempDir;

TEST(OutputFileNameTest, PrefixBaseNameAndLowerCaseJpg) {
  struct Case {
    const char* listName;
    const char* prefix;
    const char* expected;
  };
  // Only the last dot ends the base name, so "kesä.loma" survives. A name with no dot gets ".jpg"
  // appended. The base name keeps its case. The prefix is used as given, spaces and dots included.
  const Case cases[] = {
      {"talo.jpg", "muok_", "muok_talo.jpg"},
      {"talo.jpeg", "muok_", "muok_talo.jpg"},
      {"talo.tiff", "muok_", "muok_talo.jpg"},
      {"kuva.PNG", "muok_", "muok_kuva.jpg"},
      {"Kuva.JPEG", "muok_", "muok_Kuva.jpg"},
      {"kuva.jpg", "", "kuva.jpg"},
      {"kesä.loma.gif", "my pics.", "my pics.kesä.loma.jpg"},
      {"ilman_pistettä", "x", "xilman_pistettä.jpg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputFileName(c.listName, c.prefix), c.expected) << c.listName << " / " << c.prefix;
  }
}

TEST(IsValidPrefixTest, AcceptsEverythingButTheForbiddenCharacters) {
  for (const char* prefix : {"", "muok_", "my pics.", "äö-123", " ", "(1)~&%#!@"}) {
    EXPECT_TRUE(IsValidPrefix(prefix)) << prefix;
  }
  // The size check confirms that the escapes in the literal give exactly fifteen characters. Each
  // character is tried alone and inside a longer prefix.
  const std::string forbidden = "\"'*+/:;<=>?[\\]|";
  ASSERT_EQ(forbidden.size(), 15u);
  for (const char c : forbidden) {
    EXPECT_FALSE(IsValidPrefix(std::string(1, c))) << c;
    EXPECT_FALSE(IsValidPrefix("kuva" + std::string(1, c) + "_")) << c;
  }
  EXPECT_FALSE(IsValidPrefix("a:b"));
}

// A NUL would cut every output name short at it; other control characters
// make names no one can type.
TEST(IsValidPrefixTest, RefusesControlCharacters) {
  // The explicit length keeps the embedded NUL in "a\0b". ESC and DEL are covered along with the
  // low control characters.
  for (const std::string& prefix :
       {std::string("a\0b", 3), std::string(1, '\0'), std::string("\t"), std::string("x\x01"),
        std::string("\n"), std::string("\r"), std::string("\x1b[2J"), std::string("\x7f")}) {
    EXPECT_FALSE(IsValidPrefix(prefix)) << ::testing::PrintToString(prefix);
  }
}

// The target is ignored when the switch is off, or when it is empty, missing, or a plain file.
TEST(OutputFolderTest, TargetFolderOnlyWhenSwitchedOnAndExisting) {
  TempDir dir;
  const std::string current = dir.file("kuvat") + "/";
  const std::string target = dir.file("valmiit") + "/";
  std::filesystem::create_directory(dir.file("kuvat"));
  std::filesystem::create_directory(dir.file("valmiit"));

  EXPECT_EQ(OutputFolder(current, true, target), target);
  EXPECT_EQ(OutputFolder(current, false, target), current);
  EXPECT_EQ(OutputFolder(current, true, ""), current);
  EXPECT_EQ(OutputFolder(current, true, dir.file("poistettu") + "/"), current);
  // A plain file is no folder.
  testing::WriteFileBytes(dir.file("tiedosto"), {1});
  EXPECT_EQ(OutputFolder(current, true, dir.file("tiedosto")), current);
}

// A missing trailing slash is added, but the root "/" gets no second one.
TEST(OutputFolderTest, AddsTheMissingSeparator) {
  TempDir dir;
  const std::string folder = dir.path().string();
  EXPECT_EQ(OutputFolder("/kuvat", false, ""), "/kuvat/");
  EXPECT_EQ(OutputFolder("/kuvat/", true, folder), folder + "/");
  EXPECT_EQ(OutputFolder("/", false, ""), "/");
}

TEST(OutputPathTest, JoinsFolderAndFileName) {
  TempDir dir;
  const std::string target = dir.path().string() + "/";
  EXPECT_EQ(OutputPath("/kuvat/", "talo.jpeg", "muok_", false, target), "/kuvat/muok_talo.jpg");
  EXPECT_EQ(OutputPath("/kuvat/", "talo.jpeg", "muok_", true, target), target + "muok_talo.jpg");
}

}  // namespace
}  // namespace mitoitin
