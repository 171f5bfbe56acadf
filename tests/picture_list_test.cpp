/*
 * Tests the picture-name helpers and ListPictures. Extensions are matched case-insensitively on
 * the last dot only, and the dialog patterns and format lookup both come from kPictureExtensions.
 * A listing keeps only non-hidden regular files, reached directly or through a symlink, in one
 * fixed order. ScopedLocaleEnv lets the ordering test run under several LC_ALL values and then
 * restores the old value.
 */
#include "output/picture_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/picture_extensions.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::TempDir;
using testing::WriteFileBytes;

TEST(PictureIconTest, ByExtensionInAnyCase) {
  struct Case {
    const char* name;
    int icon;
  };
  // Only the last extension counts: 1 for JPEG, 2 for BMP, 3 for TIFF and 4 for the rest. A bare
  // name, a trailing dot, or a spelling one letter short or long gives 0.
  const Case cases[] = {
      {"a.jpg", 1},  {"a.JPEG", 1}, {"a.Bmp", 2},     {"scan.TIFF", 3}, {"a.tif", 3},
      {"a.png", 4},  {"a.GIF", 4},  {"a.txt", 0},     {"photo.jpg.bak", 0},
      {"jpg", 0},    {"a.jp", 0},   {"a.jpg.png", 4}, {"a.", 0},
      {"IMG_1.HEIC", 4}, {"a.heif", 4}, {"a.Avif", 4}, {"a.webp", 4}, {"a.WebP", 4},
      {"a.heics", 0}, {"a.web", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureIcon(c.name), c.icon) << c.name;
}

// The open dialog's patterns and the picture list come from one list.
TEST(PictureExtensionsTest, PatternsAndListAgree) {
  EXPECT_EQ(PictureNamePatterns(),
            "*.jpg *.jpeg *.bmp *.tif *.tiff *.png *.gif *.heic *.heif *.avif *.webp");
  for (const PictureExtension& known : kPictureExtensions) {
    const std::string name = "kuva" + std::string(known.extension);
    std::string upper = name;
    // Passing the char through unsigned char keeps toupper defined for bytes above 127.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(FormatForName(name), known.format) << name;
    EXPECT_EQ(FormatForName(upper), known.format) << upper;
    EXPECT_NE(PictureIcon(upper), 0) << upper;
  }
  EXPECT_EQ(FormatForName("kuva.jpg.txt"), std::nullopt);
  EXPECT_EQ(FormatForName("heic"), std::nullopt);
}

TEST(ListPicturesTest, ListsPictureFilesOnlySorted) {
  TempDir dir;
  // c.txt, the dot-file and the .bak name must be dropped, and d.jpg is a directory; the expected
  // order ignores case, so A.png comes before b.JPG.
  for (const char* name : {"b.JPG", "A.png", "c.txt", ".hidden.jpg", "photo.jpg.bak", "scan.TIFF",
                           "c.HEIC", "d.avif", "e.webp"}) {
    WriteFileBytes(dir.file(name), {0});
  }
  std::filesystem::create_directory(dir.file("d.jpg"));
  // Read-only files are listed like any other.
  chmod(dir.file("scan.TIFF").c_str(), 0444);

  const std::vector<std::string> expected = {"A.png", "b.JPG", "c.HEIC", "d.avif", "e.webp",
                                             "scan.TIFF"};
  EXPECT_EQ(ListPictures(dir.path().string()), expected);
  // A trailing slash on the folder must give the same list.
  EXPECT_EQ(ListPictures(dir.path().string() + "/"), expected);
}

// Sets LC_ALL for one test and restores it.
class ScopedLocaleEnv {
 public:
  explicit ScopedLocaleEnv(const char* value) {
    // The value is copied because a later setenv may replace the storage getenv pointed to.
    if (const char* old = std::getenv("LC_ALL")) saved_ = old;
    setenv("LC_ALL", value, 1);
  }
  ~ScopedLocaleEnv() {
    if (saved_) {
      setenv("LC_ALL", saved_->c_str(), 1);
    } else {
      unsetenv("LC_ALL");
    }
  }

 private:
  std::optional<std::string> saved_;
};

// Letters before case, and å, ä, ö after z, in any locale the system has or
// lacks.
TEST(ListPicturesOrderTest, FinnishOrderWhateverTheLocale) {
  TempDir dir;
  for (const char* name : {"b.jpg", "ö.jpg", "a.jpg", "B.jpg", "Ä.jpg", "z.jpg", "A.jpg", "å.jpg"}) {
    WriteFileBytes(dir.file(name), {0});
  }
  const std::vector<std::string> finnish = {"a.jpg", "A.jpg", "b.jpg", "B.jpg",
                                            "z.jpg", "å.jpg", "Ä.jpg", "ö.jpg"};
  // setlocale(LC_ALL, "") reads LC_ALL. Where that fails, the locale from the previous pass stays
  // in force, and the order must hold either way.
  for (const char* locale : {"C", "C.UTF-8", "en_US.UTF-8", "xx_XX.ei-ole"}) {
    ScopedLocaleEnv env(locale);
    std::setlocale(LC_ALL, "");
    EXPECT_EQ(ListPictures(dir.path().string()), finnish) << locale;
  }
  // Back to C so that later tests do not run in whatever locale the loop left behind.
  std::setlocale(LC_ALL, "C");
}

TEST(ListPicturesTest, SymlinkToAPictureIsListedButNotOneToAFolder) {
  TempDir dir;
  WriteFileBytes(dir.file("a.jpg"), {0});
  std::filesystem::create_directory(dir.file("kansio"));
  // A link to a file counts; a link to a folder and a link to a missing target do not, even with
  // picture extensions.
  std::filesystem::create_symlink(dir.file("a.jpg"), dir.file("linkki.jpg"));
  std::filesystem::create_symlink(dir.file("kansio"), dir.file("kansio.png"));
  std::filesystem::create_symlink(dir.file("puuttuu"), dir.file("rikki.gif"));
  const std::vector<std::string> expected = {"a.jpg", "linkki.jpg"};
  EXPECT_EQ(ListPictures(dir.path().string()), expected);
}

TEST(ListPicturesTest, UnreadableFolderGivesEmptyList) {
  TempDir dir;
  // An empty path, a missing path and a path to a plain file all give an empty list, not an error.
  EXPECT_TRUE(ListPictures("").empty());
  EXPECT_TRUE(ListPictures(dir.file("puuttuu")).empty());
  WriteFileBytes(dir.file("tiedosto.jpg"), {0});
  EXPECT_TRUE(ListPictures(dir.file("tiedosto.jpg")).empty());
}

}  // namespace
}  // namespace mitoitin
