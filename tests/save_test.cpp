/*
 * Checks that SaveJpeg writes the given bytes unchanged, asks its question only when something
 * already has the target name, leaves the original and no stray entry behind when a write fails,
 * and keeps a replaced file's permission bits, and that WriteFileAtomically replaces files and
 * removes its temporary file on SIGTERM and SIGINT. Entries lists a folder in sorted order so each
 * test can prove that only the expected names remain. QuestionLog stands in for the user's answer
 * and records every path asked about. Failures are provoked with folder permissions, a lowered
 * file size limit, and child processes that run as nobody or are killed by a signal.
 */
#include "output/save.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/temporary_files.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::ReadFileBytes;
using testing::TempDir;
using testing::WriteFileBytes;

// kNewJpeg is what the saves must put on disk byte for byte; kOriginal is the earlier content
// whose survival the failure tests check.
const std::vector<std::uint8_t> kNewJpeg = {0xFF, 0xD8, 1, 2, 3, 4, 0xFF, 0xD9};
const std::vector<std::uint8_t> kOriginal = {9, 8, 7};

// Names in `folder`, to see that no temporary file stays behind.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives no defined order, so the names are sorted before tests compare them
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Question returns a callback that captures this, so the log must outlive it; each call records
// the path and returns answer as it is at that moment, so a later change of answer also reaches
// callbacks made earlier.
struct QuestionLog {
  std::vector<std::string> asked;
  bool answer = false;
  OverwriteQuestion Question() {
    return [this](const std::string& path) {
      asked.push_back(path);
      return answer;
    };
  }
};

TEST(TalletaTest, WritesTheBytesUnchangedWithoutAsking) {
  TempDir dir;
  QuestionLog questions;
  const std::string path = dir.file("muok_talo.jpg");
  EXPECT_EQ(SaveJpeg(kNewJpeg, path, questions.Question()), SaveOutcome::kSaved);
  EXPECT_EQ(ReadFileBytes(path), kNewJpeg);
  EXPECT_TRUE(questions.asked.empty());
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"muok_talo.jpg"});
}

TEST(TalletaTest, NewFileGetsTheUsualPermissions) {
  TempDir dir;
  // umask is process-wide, so it is set to 022 only around the save and restored at once; the
  // expected 0644 is 0666 less that mask. A null question is enough because nothing has the name
  // yet.
  const mode_t old = umask(022);
  SaveJpeg(kNewJpeg, dir.file("a.jpg"), nullptr);
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(dir.file("a.jpg").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(TalletaTest, AsksOnlyForAnExistingFile) {
  struct Case {
    bool answer;
    SaveOutcome outcome;
    std::vector<std::uint8_t> contents;
  };
  const Case cases[] = {
      {true, SaveOutcome::kSaved, kNewJpeg},
      {false, SaveOutcome::kSkipped, kOriginal},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.file("kuva.jpg");
    WriteFileBytes(path, kOriginal);
    // 0640 differs from the 0644 a new file would get, so a replacement that took default
    // permissions would show up below.
    chmod(path.c_str(), 0640);
    QuestionLog questions;
    questions.answer = c.answer;
    EXPECT_EQ(SaveJpeg(kNewJpeg, path, questions.Question()), c.outcome);
    // Each case asks exactly once, with the full path as given; the answer alone decides between
    // replacing and skipping.
    EXPECT_EQ(questions.asked, std::vector<std::string>{path});
    EXPECT_EQ(ReadFileBytes(path), c.contents);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"kuva.jpg"});
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "a replaced file keeps its permissions";
  }
}

TEST(TalletaTest, NoQuestionMeansNo) {
  TempDir dir;
  const std::string path = dir.file("kuva.jpg");
  WriteFileBytes(path, kOriginal);
  EXPECT_EQ(SaveJpeg(kNewJpeg, path, nullptr), SaveOutcome::kSkipped);
  EXPECT_EQ(ReadFileBytes(path), kOriginal);
}

TEST(TalletaTest, FolderAtTheTargetFailsBeforeAsking) {
  TempDir dir;
  const std::string path = dir.file("kuva.jpg");
  std::filesystem::create_directory(path);
  QuestionLog questions;
  questions.answer = true;
  try {
    SaveJpeg(kNewJpeg, path, questions.Question());
    FAIL() << "a folder was overwritten";
  } catch (const SaveError& e) {
    // The whole message is checked: the fixed prefix, then the path and the reason in parentheses.
    // The question must stay unasked, as the folder makes the save fail before it.
    EXPECT_EQ(std::string(e.what()), "Kuvan tallennus epäonnistui! (" + path + ": on kansio)");
  }
  EXPECT_TRUE(questions.asked.empty());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"kuva.jpg"});
}

TEST(TalletaTest, ParentThatIsAFileFails) {
  TempDir dir;
  WriteFileBytes(dir.file("tiedosto"), kOriginal);
  try {
    SaveJpeg(kNewJpeg, dir.file("tiedosto") + "/kuva.jpg", nullptr);
    FAIL() << "no error";
  } catch (const SaveError& e) {
    // rfind at position 0 is a starts-with test; the reason after the path comes from the system,
    // so only the path and its separator are looked for.
    EXPECT_EQ(std::string(e.what()).rfind("Kuvan tallennus epäonnistui! (", 0), 0u) << e.what();
    EXPECT_NE(std::string(e.what()).find("tiedosto/kuva.jpg: "), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadFileBytes(dir.file("tiedosto")), kOriginal);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"tiedosto"});
}

// The output name equals the picture's own name (empty prefix, same folder):
// a failed write must not cost the user the original.
TEST(TalletaTest, OriginalSurvivesAFailedReplace) {
  TempDir dir;
  const std::string path = dir.file("kuva.jpg");
  WriteFileBytes(path, kOriginal);
  // Without write permission on the folder no entry in it can be created or renamed, while the
  // file itself stays readable.
  chmod(dir.path().c_str(), 0555);
  // A process that can still write, such as root, would make the test meaningless; the folder is
  // made writable again before skipping so TempDir can remove it.
  const bool canStillWrite = access(dir.path().c_str(), W_OK) == 0;
  if (canStillWrite) {
    chmod(dir.path().c_str(), 0755);
    GTEST_SKIP() << "running with privileges that ignore folder permissions";
  }
  QuestionLog questions;
  questions.answer = true;
  EXPECT_THROW(SaveJpeg(kNewJpeg, path, questions.Question()), SaveError);
  // The question was asked, so the failure came from the write after the user said yes.
  EXPECT_EQ(questions.asked, std::vector<std::string>{path});
  // Write permission comes back before the checks and before TempDir cleans up.
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(ReadFileBytes(path), kOriginal);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"kuva.jpg"});
}

// Lowers the file size limit, so writes fail midway like on a full disk; works
// also with privileges that ignore permissions.
class ScopedFileSizeLimit {
 public:
  // SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails with EFBIG
  // instead of ending the process. Only the soft limit changes, and the destructor puts back the
  // saved limits and the previous handler.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit saved_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST(TalletaTest, OriginalSurvivesAWriteThatFailsMidway) {
  TempDir dir;
  const std::string path = dir.file("kuva.jpg");
  WriteFileBytes(path, kOriginal);
  // 64 KiB against a 4096-byte limit, so the temporary file reaches the limit and a later write
  // fails.
  const std::vector<std::uint8_t> big(64 * 1024, 0xAB);
  {
    // The block ends the limit before the file is read back.
    ScopedFileSizeLimit limit(4096);
    try {
      SaveJpeg(big, path, [](const std::string&) { return true; });
      FAIL() << "the write did not fail";
    } catch (const SaveError& e) {
      // File too large is the system's text for EFBIG; it must follow the target path itself, so a
      // message naming only the temporary file would not match.
      EXPECT_NE(std::string(e.what()).find(path + ": File too large"), std::string::npos)
          << e.what();
    }
  }
  EXPECT_EQ(ReadFileBytes(path), kOriginal);
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"kuva.jpg"});
}

TEST(WriteFileAtomicallyTest, ReplacesAndLeavesNoTemporary) {
  TempDir dir;
  const std::string path = dir.file("mitoitin.dat");
  WriteFileBytes(path, kOriginal);
  WriteFileAtomically(path, kNewJpeg.data(), kNewJpeg.size());
  EXPECT_EQ(ReadFileBytes(path), kNewJpeg);
  // A null pointer with length zero is accepted and leaves an empty file.
  WriteFileAtomically(path, nullptr, 0);
  EXPECT_TRUE(ReadFileBytes(path).empty());
  EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{"mitoitin.dat"});
}

TEST(WriteFileAtomicallyTest, MissingFolderFailsWithThePathAndReason) {
  TempDir dir;
  const std::string path = dir.file("puuttuu") + "/kuva.jpg";
  try {
    WriteFileAtomically(path, kNewJpeg.data(), kNewJpeg.size());
    FAIL() << "no error";
  } catch (const Error& e) {
    // Unlike SaveError, this error has no prefix: just the path and the system's reason.
    EXPECT_EQ(std::string(e.what()), path + ": No such file or directory");
  }
}

// Runs `check` in a child process as the user nobody and gives its exit
// status; -1 when the child could not become nobody.
int ExitStatusAsNobody(const std::function<int()>& check) {
  // setgroups comes first and the group ids before the user id, because once the user id is nobody
  // the process can no longer change them. The child leaves with _exit, so no gtest or atexit
  // teardown runs in it.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
        ::setresuid(65534, 65534, 65534) != 0) {
      ::_exit(255);
    }
    ::_exit(check());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Exit code 255 is kept for a failed switch, so check must not return it; a child ended by a
  // signal also gives -1.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

// Renaming over a 0444 file needs only the folder's permission; the save
// must refuse it as a plain write would.
TEST(WriteFileAtomicallyTest, WriteProtectedFileIsNotReplaced) {
  TempDir dir;
  const std::string path = dir.file("kuva.jpg");
  WriteFileBytes(path, kOriginal);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  // Only root can hand a file to nobody and then become nobody; any other user checks just that
  // their own 0444 file is refused.
  if (::geteuid() == 0) {
    // A folder writable by all lets nobody rename over both files, so any refusal must come from
    // the file's own mode.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
    // The owner's own file, and another's file in a folder open to all.
    const std::string own = dir.file("oma.jpg");
    WriteFileBytes(own, kOriginal);
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(own.c_str(), 0444), 0);
    // path belongs to the test's user and own to nobody; the child returns 0 for the expected
    // message, 1 when the file was replaced and 2 for any other error.
    for (const std::string& target : {path, own}) {
      const int status = ExitStatusAsNobody([&] {
        try {
          SaveJpeg(kNewJpeg, target, [](const std::string&) { return true; });
          return 1;
        } catch (const SaveError& e) {
          const std::string expected =
              "Kuvan tallennus epäonnistui! (" + target + ": Permission denied)";
          return std::string(e.what()) == expected ? 0 : 2;
        }
      });
      ASSERT_NE(status, -1) << "cannot run as nobody";
      EXPECT_EQ(status, 0) << target << (status == 1 ? ": replaced" : ": other error");
      EXPECT_EQ(ReadFileBytes(target), kOriginal);
    }
    EXPECT_EQ(Entries(dir.path()), (std::vector<std::string>{"kuva.jpg", "oma.jpg"}));
    // Root may write any file: the file is replaced and keeps its mode.
    SaveJpeg(kNewJpeg, path, [](const std::string&) { return true; });
    EXPECT_EQ(ReadFileBytes(path), kNewJpeg);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask 07777 also takes the set-id and sticky bits, so the mode must be exactly 0444.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
  } else {
    EXPECT_THROW(SaveJpeg(kNewJpeg, path, [](const std::string&) { return true; }), SaveError);
    EXPECT_EQ(ReadFileBytes(path), kOriginal);
  }
}

TEST(TalletaTest, DanglingLinkCountsAsAnExistingFile) {
  TempDir dir;
  const std::string path = dir.file("kuva.jpg");
  std::filesystem::create_symlink(dir.file("ei-ole.jpg"), path);
  QuestionLog log;
  // The link takes the name though its target is missing, so the question is asked; answering no
  // leaves the link, and its target is not created.
  EXPECT_EQ(SaveJpeg(kNewJpeg, path, log.Question()), SaveOutcome::kSkipped);
  EXPECT_EQ(log.asked, std::vector<std::string>{path});
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_FALSE(std::filesystem::exists(dir.file("ei-ole.jpg")));

  // Replacing it replaces the link, never writing through it.
  log.answer = true;
  EXPECT_EQ(SaveJpeg(kNewJpeg, path, log.Question()), SaveOutcome::kSaved);
  EXPECT_FALSE(std::filesystem::is_symlink(path));
  EXPECT_EQ(ReadFileBytes(path), kNewJpeg);
  EXPECT_FALSE(std::filesystem::exists(dir.file("ei-ole.jpg")));
}

// The check depends on the temporary file's name ending in .tmp.
bool HasTemporary(const std::filesystem::path& folder) {
  for (const std::string& name : Entries(folder)) {
    if (name.ends_with(".tmp")) return true;
  }
  return false;
}

// The program stopped in the middle of a long save leaves nothing behind
// and still ends by the signal.
TEST(WriteFileAtomicallyTest, SignalsRemoveTheTemporaryFile) {
  for (const int signal : {SIGTERM, SIGINT}) {
    TempDir dir;
    const std::string path = dir.file("iso.bin");
    const pid_t child = ::fork();
    if (child == 0) {
      RemoveTemporaryFilesOnSignals();
      // 256 MiB makes the save last long enough to be caught in the middle.
      const std::vector<std::uint8_t> big(std::size_t{1} << 28, 0x5A);
      WriteFileAtomically(path, big.data(), big.size());
      ::_exit(0);
    }
    // The parent polls every 200 microseconds for up to 30 seconds until a temporary file shows
    // up, then signals; it kills and reaps the child before asserting, so no child is left
    // running.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool seen = false;
    while (!(seen = HasTemporary(dir.path())) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(seen) << "no temporary file seen";
    // WIFSIGNALED shows the handler ends the process by the same signal instead of exiting
    // normally, and the empty folder shows that neither the temporary file nor the target remains.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save ended before the signal";
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace mitoitin
