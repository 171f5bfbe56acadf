// Hosts that misbehave on purpose: answers without end, connections closed
// mid-way, broken status lines. The upload must stay bounded and send once.
#include <sys/resource.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <QCoreApplication>

#include "imaging/error.h"
#include "net/raw_host.h"
#include "test_support.h"
#include "upload/http_transport.h"
#include "upload/http_upload.h"
#include "upload/multipart.h"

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

TEST_F(HostileHostTest, CommandLineStaysSmallAgainstAnEndlessAnswer) {
  RawHost host(RawHost::Behaviour::ChunkedFlood);
  testing::TempDir dir;
  const std::string command = std::string(MITOITIN_CLI) + " upload --host '" + host.Base() +
                              "' '" + testing::SamplePath("ruutu.bmp") + "' >/dev/null 2>" +
                              dir.file("err.txt");
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::vector<std::uint8_t> err = testing::ReadFileBytes(dir.file("err.txt"));
  EXPECT_NE(std::string(err.begin(), err.end()).find("liian suuri"), std::string::npos);
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  EXPECT_LT(usage.ru_maxrss, 100 * 1024) << "kilobytes";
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
