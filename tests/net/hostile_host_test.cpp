// Hosts that misbehave on purpose: answers without end, connections closed
// mid-way, broken status lines. The upload must stay bounded and send once.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <QCoreApplication>

#include "base/error.h"
#include "net/raw_host.h"
#include "test_support.h"
#include "upload/http_transport.h"
#include "upload/http_upload.h"
#include "upload/multipart.h"

extern char** environ;

namespace mitoitin {
namespace {

using namespace std::chrono_literals;
using testing::RawHost;

std::vector<std::uint8_t> TinyJpeg() {
  return testing::ReadFileBytes(testing::SourceDir() + "/tests/data/upload/picture.jpg");
}

class HostileHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "hostile_host_test";
    static char* argv[] = {name, nullptr};
    app_ = new QCoreApplication(argc, argv);
  }
  static void TearDownTestSuite() { delete app_; }
  static QCoreApplication* app_;
};

QCoreApplication* HostileHostTest::app_ = nullptr;

std::string ErrorText(const RawHost& host) {
  try {
    UploadJpeg(TinyJpeg(), host.Base(), 20s);
  } catch (const Error& e) {
    return e.what();
  }
  return "";
}

TEST_F(HostileHostTest, EndlessChunkedAnswerStopsAtTheCap) {
  RawHost host(RawHost::Behaviour::ChunkedFlood);
  EXPECT_NE(ErrorText(host).find("liian suuri"), std::string::npos);
  // The client stopped taking data soon after the cap, not at the time limit.
  EXPECT_LT(host.bodyBytesSent(), 64u * 1024 * 1024);
}

struct CommandRun {
  int status = -1;
  long peakKilobytes = 0;
  std::string err;
};

// Runs "mitoitin-cli upload --host BASE picture" and measures its peak memory.
CommandRun RunUpload(const std::string& base) {
  testing::TempDir dir;
  const std::string errFile = dir.file("err.txt");
  std::vector<std::string> args = {MITOITIN_CLI, "upload", "--host", base,
                                   testing::SamplePath("ruutu.bmp")};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  CommandRun run;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.peakKilobytes = usage.ru_maxrss;
  }
  posix_spawn_file_actions_destroy(&actions);
  const std::vector<std::uint8_t> err = testing::ReadFileBytes(errFile);
  run.err.assign(err.begin(), err.end());
  return run;
}

// Measured against the same command meeting a closed port, so that the
// bound holds for sanitizer builds too.
TEST_F(HostileHostTest, CommandLineStaysSmallAgainstAnEndlessAnswer) {
  const CommandRun baseline = RunUpload("http://127.0.0.1:1/");
  EXPECT_EQ(baseline.status, 1) << baseline.err;
  RawHost host(RawHost::Behaviour::ChunkedFlood);
  const CommandRun flooded = RunUpload(host.Base());
  EXPECT_EQ(flooded.status, 1);
  EXPECT_NE(flooded.err.find("liian suuri"), std::string::npos) << flooded.err;
  EXPECT_LT(flooded.peakKilobytes - baseline.peakKilobytes, 50 * 1024)
      << flooded.peakKilobytes << " kB against " << baseline.peakKilobytes << " kB";
}

struct ClosingCase {
  const char* name;
  RawHost::Behaviour behaviour;
  const char* message;
};

class ClosingHostTest : public HostileHostTest,
                        public ::testing::WithParamInterface<ClosingCase> {};

// Qt would send the request again on a fresh connection; one upload is one
// POST, and the failure is reported.
TEST_P(ClosingHostTest, PictureIsPostedOnce) {
  RawHost host(GetParam().behaviour);
  EXPECT_NE(ErrorText(host).find(GetParam().message), std::string::npos);
  QCoreApplication::processEvents();
  EXPECT_EQ(host.requests(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, ClosingHostTest,
    ::testing::Values(ClosingCase{"CloseAfterBody", RawHost::Behaviour::CloseAfterBody,
                                  "katkaisi yhteyden"},
                      ClosingCase{"MalformedStatus", RawHost::Behaviour::MalformedStatus,
                                  "Kuvapalvelin"}),
    [](const ::testing::TestParamInfo<ClosingCase>& info) { return info.param.name; });

}  // namespace
}  // namespace mitoitin
