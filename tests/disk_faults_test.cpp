// Every writer of the program against folders it cannot write: the old file
// stays as it was, no temporary file is left behind, and the error says so.

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "base/error.h"
#include "imaging/jpeg_codec.h"
#include "output/output_naming.h"
#include "output/save.h"
#include "output/settings_file.h"
#include "pipeline/edit_settings.h"
#include "pipeline/picture_job.h"
#include "test_support.h"
#include "upload/host_address.h"

namespace mitoitin {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

const Bytes kOriginal = {'v', 'a', 'n', 'h', 'a'};

// A mount that is undone when the test ends; ok() is false where the test may
// not mount (no privileges, no tmpfs).
class Mount {
 public:
  Mount(const char* source, const std::string& target, const char* type, unsigned long flags,
        const char* options)
      : target_(target) {
    ok_ = ::mount(source, target.c_str(), type, flags, options) == 0;
    if (!ok_) error_ = std::strerror(errno);
  }
  ~Mount() {
    if (ok_) ::umount2(target_.c_str(), MNT_DETACH);
  }
  Mount(const Mount&) = delete;
  Mount& operator=(const Mount&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  bool Remount(unsigned long flags) {
    return ::mount(nullptr, target_.c_str(), nullptr, MS_REMOUNT | flags, nullptr) == 0;
  }

 private:
  std::string target_;
  bool ok_ = false;
  std::string error_;
};

// Writes filler until the file system refuses: what is left for the writer
// under test is nothing.
void FillUp(const std::string& folder) {
  std::ofstream filler(folder + "/.filler", std::ios::binary);
  const std::vector<char> block(4096, 'x');
  for (int i = 0; i < 1 << 16 && filler.write(block.data(), static_cast<std::streamsize>(block.size())); ++i) {
    filler.flush();
  }
}

std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

Bytes SomeJpeg() { return EncodeJpeg(testing::RandomBitmap(200, 150, 7), 90); }

// One of the program's writers: what it writes into a folder and how its
// error begins.
struct Writer {
  const char* name;
  const char* file;
  const char* errorStart;
  std::function<void(const std::string& folder)> write;
};

std::vector<Writer> Writers() {
  return {
      {"SaveJpeg", "muok_kuva.jpg", "Kuvan tallennus epäonnistui! (",
       [](const std::string& folder) {
         SaveJpeg(SomeJpeg(), folder + "/muok_kuva.jpg", [](const std::string&) { return true; });
       }},
      {"SaveSettingsFile", "mitoitin.dat", "Asetusten tallennus epäonnistui! (",
       [](const std::string& folder) { SaveSettingsFile(folder + "/mitoitin.dat", StoredSettings{}); }},
      {"WriteHostAddress", kHostAddressFileName, "Kuvapalvelimen osoitetta ei voi tallentaa: ",
       [](const std::string& folder) { WriteHostAddress(folder, "http://kuvat.example/"); }},
  };
}

// Sets up a fault in `folder`, where the writer's file already holds
// kOriginal (or is a folder). Gives an empty text when the fault is in place,
// otherwise why it cannot be made here.
struct Fault {
  const char* name;
  bool targetIsFolder;
  bool onSmallTmpfs;
  std::function<std::string(const std::string& folder, std::unique_ptr<Mount>& mount)> arrange;
};

std::vector<Fault> Faults() {
  return {
      {"ReadOnlyFolder", false, false,
       [](const std::string& folder, std::unique_ptr<Mount>&) -> std::string {
         if (::geteuid() == 0) return "root ignores folder permissions";
         fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
         return "";
       }},
      {"ReadOnlyFileSystem", false, false,
       [](const std::string& folder, std::unique_ptr<Mount>& mount) -> std::string {
         mount = std::make_unique<Mount>(folder.c_str(), folder, nullptr, MS_BIND, nullptr);
         if (!mount->ok()) return "cannot bind-mount: " + mount->error();
         if (!mount->Remount(MS_BIND | MS_RDONLY)) return "cannot remount read-only";
         return "";
       }},
      {"FullFileSystem", false, true,
       [](const std::string& folder, std::unique_ptr<Mount>&) -> std::string {
         FillUp(folder);
         return "";
       }},
      {"FolderAtTheFilesPath", true, false,
       [](const std::string&, std::unique_ptr<Mount>&) -> std::string { return ""; }},
  };
}

class DiskFaultsTest : public ::testing::TestWithParam<std::tuple<Fault, Writer>> {};

TEST_P(DiskFaultsTest, KeepsTheOldFileAndLeavesNothingBehind) {
  const auto& [fault, writer] = GetParam();
  TempDir dir;
  const std::string folder = dir.file("out");
  fs::create_directory(folder);
  std::unique_ptr<Mount> tmpfs;
  if (fault.onSmallTmpfs) {
    tmpfs = std::make_unique<Mount>("tmpfs", folder, "tmpfs", 0, "size=64k");
    if (!tmpfs->ok()) GTEST_SKIP() << "cannot mount a tmpfs: " << tmpfs->error();
  }
  const std::string target = folder + "/" + writer.file;
  if (fault.targetIsFolder) {
    fs::create_directory(target);
  } else {
    WriteFileBytes(target, kOriginal);
  }
  std::unique_ptr<Mount> mount;
  if (const std::string why = fault.arrange(folder, mount); !why.empty()) GTEST_SKIP() << why;
  const std::set<std::string> before = Listing(folder);

  try {
    writer.write(folder);
    ADD_FAILURE() << "the write succeeded";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.rfind(writer.errorStart, 0), 0u) << message;
    EXPECT_NE(message.find(target), std::string::npos) << message;
  }
  mount.reset();
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
  if (fault.targetIsFolder) {
    EXPECT_TRUE(fs::is_directory(target));
  } else {
    EXPECT_EQ(ReadFileBytes(target), kOriginal);
  }
  EXPECT_EQ(Listing(folder), before);
}

INSTANTIATE_TEST_SUITE_P(Writers, DiskFaultsTest, ::testing::Combine(::testing::ValuesIn(Faults()), ::testing::ValuesIn(Writers())),
                         [](const auto& info) {
                           return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
                         });

// With an empty prefix a picture is saved over itself; when that write
// fails, the picture must still be there whole.
TEST(SameNameSaveTest, SavingOverTheInputThatFailsKeepsTheInput) {
  TempDir dir;
  const std::string folder = dir.file("kuvat");
  fs::create_directory(folder);
  Mount tmpfs("tmpfs", folder, "tmpfs", 0, "size=64k");
  if (!tmpfs.ok()) GTEST_SKIP() << "cannot mount a tmpfs: " << tmpfs.error();

  const Bytes input = EncodeJpeg(testing::RandomBitmap(64, 48, 3), 95);
  WriteFileBytes(folder + "/kuva.jpg", input);
  EditSettings settings;
  settings.preset = 3;  // enlarged, so that the result needs more room than the input
  const ProcessedPicture p = ProcessPicture(folder + "/kuva.jpg", settings, nullptr, {});
  const std::string output = OutputPath(folder + "/", "kuva.jpg", "", false, "");
  ASSERT_EQ(output, folder + "/kuva.jpg");
  FillUp(folder);
  const std::set<std::string> before = Listing(folder);

  std::vector<std::string> asked;
  EXPECT_THROW(SaveJpeg(p.result.jpeg, output,
                       [&](const std::string& path) {
                         asked.push_back(path);
                         return true;
                       }),
               SaveError);
  EXPECT_EQ(asked, std::vector<std::string>{output});
  EXPECT_EQ(ReadFileBytes(output), input);
  EXPECT_EQ(Listing(folder), before);
}

}  // namespace
}  // namespace mitoitin
