#include "base/file_stamp.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::TempDir;
using testing::WriteFileBytes;

// The modification time set back to `before`'s, as a copy that keeps times does.
void KeepTime(const std::string& path, const FileStamp& before) {
  const timespec times[2] = {{0, UTIME_OMIT},
                             {static_cast<time_t>(before.modifiedSeconds),
                              static_cast<long>(before.modifiedNanoseconds)}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileStampTest, SameWhileTheFileIsUntouched) {
  const TempDir dir;
  const std::string file = dir.file("kuva.jpg");
  WriteFileBytes(file, Bytes(100, 7));
  const std::optional<FileStamp> first = StampOf(file);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->size, 100);
  EXPECT_EQ(StampOf(file), first);
  // Read through a link, it is the file's own.
  std::filesystem::create_symlink(file, dir.file("linkki.jpg"));
  EXPECT_EQ(StampOf(dir.file("linkki.jpg")), first);
}

// Each of what tells a file apart changes the stamp on its own.
TEST(FileStampTest, ChangesWithSizeTimeOrFile) {
  const TempDir dir;
  const std::string file = dir.file("kuva.jpg");
  WriteFileBytes(file, Bytes(100, 7));
  const FileStamp first = *StampOf(file);

  WriteFileBytes(file, Bytes(101, 7));
  KeepTime(file, first);
  EXPECT_NE(StampOf(file), first) << "size";

  WriteFileBytes(file, Bytes(100, 8));
  KeepTime(file, first);
  EXPECT_EQ(StampOf(file), first) << "the same file, size and time";
  const timespec later[2] = {{0, UTIME_OMIT},
                             {static_cast<time_t>(first.modifiedSeconds),
                              static_cast<long>(first.modifiedNanoseconds) ^ 1}};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
  EXPECT_NE(StampOf(file), first) << "a nanosecond";

  // Another file renamed into its place, with the same size and time.
  const std::string other = dir.file("uusi.jpg");
  WriteFileBytes(other, Bytes(100, 9));
  KeepTime(other, first);
  std::filesystem::rename(other, file);
  EXPECT_NE(StampOf(file), first) << "another file";
}

TEST(FileStampTest, NothingWhereThereIsNoFile) {
  const TempDir dir;
  EXPECT_FALSE(StampOf(dir.file("puuttuu.jpg")).has_value());
  EXPECT_FALSE(StampOf("").has_value());
}

}  // namespace
}  // namespace mitoitin
