// Uploads through uploader descriptions to loopback API hosts.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QCryptographicHash>

#include "net/php_server.h"
#include "test_support.h"
#include "upload/http_uploader.h"
#include "upload/link_format.h"
#include "upload/uploader_description.h"

namespace mitoitin {
namespace {

using namespace std::chrono_literals;
using testing::PhpServer;

// Reads the same fixture file on every call. The tests compare links against this file's MD5, so
// an expected link depends only on the bytes sent.
std::vector<std::uint8_t> TinyJpeg() {
  return testing::ReadFileBytes(testing::SourceDir() + "/tests/data/upload/picture.jpg");
}

// Gives the lower-case hex MD5 of the bytes, 32 characters long, as the `[0-9a-f]{32}` patterns of
// the command-line test expect.
std::string Md5(const std::vector<std::uint8_t>& bytes) {
  return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                  QCryptographicHash::Md5)
      .toHex()
      .toStdString();
}

// A description of the JSON API host with its key; `extra` adds fields.
std::string ApiDescription(const std::string& requestUrl, const std::string& key,
                           const std::string& extra = "") {
  // requestUrl and key are spliced into the JSON text unescaped, so callers pass values with no
  // quotes or backslashes. `extra` goes just before the closing brace, so it must begin with a
  // comma. A key it repeats, such as "URL", then appears twice in the object, and
  // QueryFieldsAndFileNameArrive expects the later one to win. ThumbnailURL uses the `$...$`
  // placeholder form and the others use `{...}`, so every upload exercises both.
  return R"({"Version": "13.0.0", "Name": "Testi-API", "RequestMethod": "POST",
    "RequestURL": ")" + requestUrl + R"(", "Body": "MultipartFormData",
    "Parameters": {"album": "Loma 2024"}, "Headers": {"Authorization": "Bearer )" + key + R"("},
    "Arguments": {"title": "{filename}"}, "FileFormName": "image",
    "URL": "{json:data.link}", "ThumbnailURL": "$json:data.thumb$",
    "DeletionURL": "{json:data.delete}", "ErrorMessage": "{json:error.message}")" + extra + "}";
}

// The whole suite shares one QCoreApplication and two PHP hosts, made once and deleted in reverse
// order.
class UploaderTest : public ::testing::Test {
 protected:
  // argc and argv are static because QCoreApplication needs them valid for as long as the
  // application object lives.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "uploader_test";
    static char* argv[] = {name, nullptr};
    app_ = new QCoreApplication(argc, argv);
    // Both servers run the same script. other_ differs only in its origin (its own port), which
    // the redirect test needs.
    php_ = new PhpServer("api_host.php");
    other_ = new PhpServer("api_host.php");
  }
  static void TearDownTestSuite() {
    delete other_;
    delete php_;
    delete app_;
  }
  // A server that failed to start reports a non-empty problem(). ASSERT stops each test here,
  // before it talks to a dead host.
  void SetUp() override {
    ASSERT_EQ(php_->problem(), "");
    ASSERT_EQ(other_->problem(), "");
  }

  // Every upload sends the fixture JPEG under one fixed name, with a 10 second limit. The name
  // holds a space and a non-ASCII letter, and it comes back in QueryFieldsAndFileNameArrive.
  static UploadOutcome Upload(const std::string& json) {
    return UploadWithDescription(TinyJpeg(), ParseUploaderDescription(json), "Kesä kuva.jpg", 10s);
  }

  static QCoreApplication* app_;
  static PhpServer* php_;
  static PhpServer* other_;  // another origin for redirects
};

// The static members are defined out of class and stay null until SetUpTestSuite runs.
QCoreApplication* UploaderTest::app_ = nullptr;
PhpServer* UploaderTest::php_ = nullptr;
PhpServer* UploaderTest::other_ = nullptr;

// The api host is expected to build the link, thumbnail and deletion addresses from the MD5 of the
// received bytes, so a match shows the picture arrived intact. The extra fields add an empty
// RegexList and an unknown "x" object, and neither may disturb the upload. The snippet is expected
// to be the plain link.
TEST_F(UploaderTest, JsonApiWithKeyGivesLinkThumbnailAndDeletion) {
  const std::string md5 = Md5(TinyJpeg());
  const UploadOutcome outcome =
      Upload(ApiDescription(php_->Base("api"), "salainen",
                            R"(, "RegexList": [], "x": {"name": "{json:data.name}"})"));
  ASSERT_EQ(outcome.state, UploadState::kOk) << outcome.reason;
  EXPECT_EQ(outcome.link, "https://i.example/" + md5 + ".jpg");
  EXPECT_EQ(outcome.snippet, outcome.link);
  EXPECT_EQ(outcome.thumbnail, "https://i.example/t/" + md5 + ".jpg");
  EXPECT_EQ(outcome.deletion, "https://i.example/poista/" + md5);
}

// The overriding URL echoes what the host saw: the album from Parameters, the title from Arguments
// (filled by {filename}) and the name. Both placeholder forms are mixed, and "Kesä kuva.jpg" must
// arrive twice unchanged.
TEST_F(UploaderTest, QueryFieldsAndFileNameArrive) {
  const UploadOutcome outcome = Upload(ApiDescription(
      php_->Base("api"), "salainen", R"(, "URL": "{json:data.album}|{json:data.title}|$json:data.name$")"));
  ASSERT_EQ(outcome.state, UploadState::kOk) << outcome.reason;
  EXPECT_EQ(outcome.link, "Loma 2024|Kesä kuva.jpg|Kesä kuva.jpg");
}

// The host's own error text is the reason; the key never shows.
TEST_F(UploaderTest, HttpErrorIsVirhe4WithTheHostsMessage) {
  struct Case {
    std::string url;
    std::string key;
    std::string message;
  };
  // Covers two failure paths: a wrong key to the api endpoint, and a right key to the error
  // endpoint. Each must end in kSnippetNotTaken, with the host's message inside the reason and the
  // key text absent from it.
  for (const Case& c : {Case{php_->Base("api"), "väärä", "Väärä avain"},
                        Case{php_->Base("error"), "salainen", "Kuva on liian suuri"}}) {
    const UploadOutcome outcome = Upload(ApiDescription(c.url, c.key));
    EXPECT_EQ(outcome.state, UploadState::kSnippetNotTaken) << c.url;
    EXPECT_NE(outcome.reason.find(c.message), std::string::npos) << outcome.reason;
    EXPECT_EQ(outcome.reason.find(c.key), std::string::npos) << outcome.reason;
  }
}

// The first extra asks for a JSON path the api answer lacks. The second points at the text
// endpoint, whose answer is not JSON, and empties ErrorMessage. Either way the upload must fail
// with a non-empty reason.
TEST_F(UploaderTest, MissingPathOrNonJsonAnswerIsVirhe4) {
  for (const std::string& extra : {std::string(R"(, "URL": "{json:data.puuttuu}")"),
                                   std::string(R"(, "URL": "{json:link}", "ErrorMessage": "")")}) {
    // Picks the host by which extra is in play: only the first one contains "puuttuu".
    const std::string base = extra.find("puuttuu") != std::string::npos ? php_->Base("api")
                                                                        : php_->Base("text");
    const UploadOutcome outcome = Upload(ApiDescription(base, "salainen", extra));
    EXPECT_EQ(outcome.state, UploadState::kSnippetNotTaken) << extra;
    EXPECT_NE(outcome.reason, "");
  }
}

// Uses a minimal description with a Binary body, with no FileFormName or headers. The put endpoint
// is expected to name its link after the MD5 of the raw body.
TEST_F(UploaderTest, PutSendsThePictureAsTheBody) {
  const UploadOutcome outcome = Upload(R"({"RequestMethod": "PUT", "RequestURL": ")" +
                                       php_->Base("put") + R"(", "Body": "Binary",
      "URL": "$json:url$"})");
  ASSERT_EQ(outcome.state, UploadState::kOk) << outcome.reason;
  EXPECT_EQ(outcome.link, "https://p.example/" + Md5(TinyJpeg()) + ".jpg");
}

// The argument value holds & and =, so it arrives whole only if it is form-encoded. The "#a&b=c"
// suffix shows it came back unchanged. The MD5 shows the base64 picture decoded to the same bytes.
TEST_F(UploaderTest, FormUrlEncodedSendsThePictureInBase64) {
  const UploadOutcome outcome = Upload(R"({"RequestURL": ")" + php_->Base("form") + R"(",
      "Body": "FormURLEncoded", "FileFormName": "image", "Arguments": {"key": "a&b=c"},
      "URL": "{json:data.link}#{json:data.key}"})");
  ASSERT_EQ(outcome.state, UploadState::kOk) << outcome.reason;
  EXPECT_EQ(outcome.link, "https://f.example/" + Md5(TinyJpeg()) + ".jpg#a&b=c");
}

// The link comes from the RegexList pattern applied to a text answer. The thumbnail joins a
// response header with the response address, and the test expects that address to equal the
// requested text endpoint.
TEST_F(UploaderTest, RegexHeaderAndAddressOfATextAnswer) {
  const UploadOutcome outcome = Upload(R"({"RequestURL": ")" + php_->Base("text") + R"(",
      "FileFormName": "f", "RegexList": ["href=\"([^\"]+)\""],
      "URL": "$regex:1|1$", "ThumbnailURL": "{header:x-image-id}@{responseurl}"})");
  ASSERT_EQ(outcome.state, UploadState::kOk) << outcome.reason;
  EXPECT_EQ(outcome.link, "https://i.example/Abc123.jpg");
  EXPECT_EQ(outcome.thumbnail, "Abc123@" + php_->Base("text"));
}

// The key goes to the described host only: a redirect to another origin
// leaves it behind, one to the same origin keeps it.
TEST_F(UploaderTest, RedirectToAnotherHostDropsTheKey) {
  // code is the redirect status the host answers with. seen is what the final host reports about
  // the Authorization header it got.
  struct Case {
    const PhpServer* target;
    const char* code;
    const char* seen;
  };
  // Both 302 and 307 to other_ must lose the key. A 307 back to php_, the same origin, must keep
  // it.
  for (const Case& c : {Case{other_, "302", "none"}, Case{other_, "307", "none"},
                        Case{php_, "307", "present"}}) {
    // The redirect endpoint takes the target port and the status as query values. Both servers are
    // on loopback, so the port alone picks the origin.
    const std::string url = php_->Base("redirect") + "?to=" + std::to_string(c.target->port()) +
                            "&code=" + c.code;
    const UploadOutcome outcome = Upload(ApiDescription(url, "salainen"));
    ASSERT_EQ(outcome.state, UploadState::kOk) << outcome.reason;
    EXPECT_EQ(outcome.link, std::string("https://i.example/landed.jpg?auth=") + c.seen)
        << c.code << " to port " << c.target->port();
  }
}

// The command line prints the link in each form; a failure names no secret.
TEST_F(UploaderTest, CommandLinePrintsEveryLinkFormat) {
  // The description goes to an .sxcu file on disk, so the run also covers reading a description
  // from a file.
  testing::TempDir dir;
  const std::string description = dir.file("api.sxcu");
  const std::string json = ApiDescription(php_->Base("api"), "salainen");
  testing::WriteFileBytes(description, std::vector<std::uint8_t>(json.begin(), json.end()));
  // Runs the CLI through the shell, sending stdout and stderr to files. It returns the exit code
  // (-1 when the process did not exit normally), stdout and stderr.
  const auto run = [&](const std::string& options) {
    const std::string command = std::string(MITOITIN_CLI) + " upload --uploader '" + description +
                                "' " + options + " '" + testing::SamplePath("ruutu.bmp") + "' >" +
                                dir.file("out.txt") + " 2>" + dir.file("err.txt");
    const int status = std::system(command.c_str());
    const std::vector<std::uint8_t> out = testing::ReadFileBytes(dir.file("out.txt"));
    const std::vector<std::uint8_t> err = testing::ReadFileBytes(dir.file("err.txt"));
    return std::make_tuple(WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                           std::string(out.begin(), out.end()), std::string(err.begin(), err.end()));
  };
  // These are regex patterns, not literal strings, because the bytes uploaded come from the CLI's
  // handling of ruutu.bmp and their MD5 is not computed here.
  const std::string link = "https://i.example/[0-9a-f]{32}\\.jpg";
  const std::string thumb = "https://i.example/t/[0-9a-f]{32}\\.jpg";
  // Brackets and parentheses are escaped for the regex engine. The html, bbcode and markdown forms
  // wrap the thumbnail inside the link.
  const std::vector<std::pair<std::string, std::string>> formats = {
      {"snippet", link},
      {"url", link},
      {"html", "<a href=\"" + link + "\"><img src=\"" + thumb + "\"></a>"},
      {"bbcode", "\\[url=" + link + "\\]\\[img\\]" + thumb + "\\[/img\\]\\[/url\\]"},
      {"markdown", "\\[!\\[\\]\\(" + thumb + "\\)\\]\\(" + link + "\\)"}};
  for (const auto& [format, pattern] : formats) {
    const auto [status, out, err] = run("--link-format " + format);
    EXPECT_EQ(status, 0) << format << ": " << err;
    // FullMatch with a trailing "\n" demands exactly one line of output and nothing more.
    EXPECT_TRUE(::testing::internal::RE::FullMatch(out, pattern + "\n")) << format << ": " << out;
  }

  // Rewrites the same description with a wrong key. The run must exit with 1, stderr must start
  // with "Virhe4! " and carry the host's message, and no "salainen" may appear. Because the wrong
  // key begins with that text, the check also catches a leak of the wrong key.
  const std::string wrong = ApiDescription(php_->Base("api"), "salainen-mutta-vanha");
  testing::WriteFileBytes(description, std::vector<std::uint8_t>(wrong.begin(), wrong.end()));
  const auto [status, out, err] = run("--link-format url");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(err.rfind("Virhe4! ", 0), 0u) << err;
  EXPECT_NE(err.find("Väärä avain"), std::string::npos) << err;
  EXPECT_EQ(err.find("salainen"), std::string::npos) << err;

  // A lone "{" is not valid JSON. A description that cannot be read is expected to give exit code
  // 2, distinct from the upload failure's 1.
  testing::WriteFileBytes(description, {'{'});
  EXPECT_EQ(std::get<0>(run("")), 2);
}

}  // namespace
}  // namespace mitoitin
