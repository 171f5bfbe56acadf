/*
 * Tests the picture upload end to end over real sockets. A shared PhpServer plays the image host
 * in modes named by the first path segment; it is started once per suite along with the
 * QCoreApplication that Qt networking needs. ScriptedServer, a Qt server that can also speak TLS,
 * covers silence, dropped connections, slow answers, certificates and redirects. Tests call
 * UploadJpeg, which returns an UploadOutcome or throws Error, and PostMultipartImage, which
 * returns the answer text. The last two tests run the mitoitin-cli binary and inspect its output
 * files.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "base/error.h"
#include "net/php_server.h"
#include "test_support.h"
#include "upload/http_transport.h"
#include "upload/http_upload.h"
#include "upload/multipart.h"

namespace mitoitin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::FreePort;
using testing::PhpServer;

std::string Url(int port, const std::string& path) {
  return "http://127.0.0.1:" + std::to_string(port) + path;
}

std::string TlsDataPath(const std::string& name) {
  return testing::SourceDir() + "/tests/data/tls/" + name;
}

// Copies a file's bytes into a QByteArray for the Qt TLS classes.
QByteArray ReadAll(const std::string& path) {
  const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The committed self-signed certificate of 127.0.0.1.
QSslCertificate LoopbackCertificate() {
  // The same certificate serves as the TLS server's identity and as the extra CA that the trusting
  // tests add.
  return QSslCertificate(ReadAll(TlsDataPath("loopback.crt")), QSsl::Pem);
}

// A loopback server, plain or TLS, for the hosts that PHP cannot play.
class ScriptedServer {
 public:
  enum class Behaviour {
    Silent,             // reads the request and never answers
    CloseAfterRequest,  // reads the request and closes the connection
    Trickle,            // starts a long answer and sends one byte at a time
    Answer,             // answers with a link snippet
    RedirectToHttp,     // sends the upload on to a plain http address
  };

  // With tls set, the server is a QSslServer holding the committed certificate and RSA key. It is
  // stored through its QTcpServer base, so the rest of the code is the same for both kinds.
  explicit ScriptedServer(Behaviour behaviour, bool tls = false) : tls_(tls) {
    if (tls) {
      auto server = std::make_unique<QSslServer>();
      QSslConfiguration config = QSslConfiguration::defaultConfiguration();
      config.setLocalCertificate(LoopbackCertificate());
      config.setPrivateKey(QSslKey(ReadAll(TlsDataPath("loopback.key")), QSsl::Rsa));
      server->setSslConfiguration(config);
      server_ = std::move(server);
    } else {
      server_ = std::make_unique<QTcpServer>();
    }
    // No port is given, so the system picks one; Base reads it back through serverPort.
    server_->listen(QHostAddress::LocalHost);
    // Each new connection gets its own request buffer, shared with its readyRead handler so the
    // buffer lives as long as that handler.
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, [this, behaviour] {
      while (QTcpSocket* socket = server_->nextPendingConnection()) {
        ++connections_;
        auto request = std::make_shared<QByteArray>();
        // Passing socket as the context object disconnects the handler when the socket is
        // destroyed.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, request, behaviour] {
          *request += socket->readAll();
          // Reads can arrive in pieces, so the server acts only once the buffer ends in "--\r\n"
          // plus the zero byte that closes a multipart body; until then it keeps gathering.
          if (!request->endsWith(QByteArray("--\r\n", 4) + '\0')) return;
          switch (behaviour) {
            // No answer is ever sent, so only the client's time limit ends the request.
            case Behaviour::Silent:
              break;
            case Behaviour::CloseAfterRequest:
              socket->disconnectFromHost();
              break;
            // Promises 100000 bytes but sends 4 and then one byte every 100 ms, so the rest would
            // take about 10000 s. The timer is a child of the socket and goes with it.
            case Behaviour::Trickle: {
              socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nid=1");
              auto* timer = new QTimer(socket);
              QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
              timer->start(100);
              break;
            }
            // A 307 keeps the POST method and body, and points to plain http on port 1.
            case Behaviour::RedirectToHttp:
              socket->write(
                  "HTTP/1.1 307 Temporary Redirect\r\nLocation: http://127.0.0.1:1/\r\n"
                  "Content-Length: 0\r\n\r\n");
              break;
            // Content-Length 24 is exactly the snippet line: 22 characters plus CRLF.
            case Behaviour::Answer:
              socket->write(
                  "HTTP/1.1 200 OK\r\nContent-Length: 24\r\nConnection: close\r\n\r\n"
                  "id=1 <a href=tls>k</a>\r\n");
              socket->disconnectFromHost();
              break;
          }
        });
      }
    });
  }

  std::string Base() const {
    return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" +
           std::to_string(server_->serverPort()) + "/";
  }
  // Counts accepted connections, so tests can check that there was no retry, or no contact at all.
  int connections() const { return connections_; }

 private:
  bool tls_;
  std::unique_ptr<QTcpServer> server_;
  int connections_ = 0;
};

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Gives the MD5 as lowercase hex, the form compared against the host's answer lines and links.
std::string Md5(const std::vector<std::uint8_t>& bytes) {
  return QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                  QCryptographicHash::Md5)
      .toHex()
      .toStdString();
}

std::vector<std::uint8_t> TinyJpeg() {
  return testing::ReadFileBytes(testing::SourceDir() + "/tests/data/upload/picture.jpg");
}

// The fixed boundary as a whole delimiter line inside a comment segment.
std::vector<std::uint8_t> JpegWithBoundary() {
  // A delimiter line exactly as a body would contain it: CRLF, "--", the boundary, CRLF.
  const std::string comment = "\r\n--" + std::string(kFixedBoundary) + "\r\n";
  std::string jpeg = "\xff\xd8\xff\xfe";
  // Two length bytes, high then low. Their value, comment.size() + 2, counts the comment and the
  // two length bytes themselves; the low byte alone carries it while comment.size() is at most
  // 253.
  jpeg += static_cast<char>(0);
  jpeg += static_cast<char>(comment.size() + 2);
  jpeg += comment + "\xff\xd9";
  return Bytes(jpeg);
}

std::vector<std::uint8_t> LargeRandomJpeg() {
  std::vector<std::uint8_t> jpeg = {0xFF, 0xD8};
  // Seed 7 gives the same 300004 bytes on every run, and each draw keeps only its low byte.
  std::mt19937 rng(7);
  for (int i = 0; i < 300000; ++i) jpeg.push_back(static_cast<std::uint8_t>(rng()));
  jpeg.push_back(0xFF);
  jpeg.push_back(0xD9);
  return jpeg;
}

class UploadTest : public ::testing::Test {
 protected:
  // argc and argv are static because QCoreApplication keeps referring to them for its whole life.
  // The PhpServer is started once for every test in the suite.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "upload_test";
    static char* argv[] = {name, nullptr};
    app_ = new QCoreApplication(argc, argv);
    php_ = new PhpServer;
  }
  // The server is deleted before the application object it was created after.
  static void TearDownTestSuite() {
    delete php_;
    delete app_;
  }

  static const PhpServer& Php() { return *php_; }

  static QCoreApplication* app_;
  static PhpServer* php_;
};

QCoreApplication* UploadTest::app_ = nullptr;
PhpServer* UploadTest::php_ = nullptr;

// Ends the current test with a failure showing why php did not start; being an ASSERT, it returns
// only from the test body.
#define ASSERT_PHP_RUNNING() ASSERT_EQ(Php().problem(), "")

// The ok mode links the picture under its MD5, so the snippet shows that the host stored exactly
// the bytes sent.
TEST_F(UploadTest, SuccessGivesLinkSnippetOfTheStoredPicture) {
  ASSERT_PHP_RUNNING();
  const std::vector<std::uint8_t> jpeg = TinyJpeg();
  const UploadOutcome outcome = UploadJpeg(jpeg, Php().Base("ok"), 10s);
  EXPECT_EQ(outcome.state, UploadState::kOk) << outcome.reason;
  const std::string md5 = Md5(jpeg);
  EXPECT_EQ(outcome.snippet, "<A HREF=http://kuvat.example/" + md5 +
                                 ".jpg><IMG SRC=http://kuvat.example/t/" + md5 + ".jpg></A>");
}

struct PictureCase {
  const char* name;
  // Holds a maker function rather than bytes, so the large picture is built only when its case
  // runs.
  std::vector<std::uint8_t> (*make)();
};

class UploadPictureTest : public UploadTest, public ::testing::WithParamInterface<PictureCase> {};

// Posts straight to process.php with the folder as Referer; the ok router echoes what it received
// as name=value lines.
TEST_P(UploadPictureTest, HostReceivesExactBytesFieldsAndReferer) {
  ASSERT_PHP_RUNNING();
  const std::vector<std::uint8_t> jpeg = GetParam().make();
  const std::string base = Php().Base("ok");
  const std::string answer = PostMultipartImage(base + "process.php", base, UploadFormFields(),
                                                UploadFormFile(), jpeg, 10s);
  // Each expected line is searched for with its newline, so a value that is only a prefix of the
  // real one does not pass.
  for (const std::string& line :
       {"md5=" + Md5(jpeg), "size=" + std::to_string(jpeg.size()), std::string("error=0"),
        std::string("name=picture.jpg"), std::string("type=image/jpeg"),
        std::string("field:fID=0"), std::string("field:MAX_FILE_SIZE=4194304"),
        std::string("field:resize=1600"), std::string("field:acomments=1"),
        "referer=" + base}) {
    EXPECT_NE(answer.find(line + "\n"), std::string::npos) << line << "\n" << answer;
  }
}

// ContainsFixedBoundary forces a fresh boundary end to end, and LargeRandom sends a body of about
// 300 kB.
INSTANTIATE_TEST_SUITE_P(Pictures, UploadPictureTest,
                         ::testing::Values(PictureCase{"Tiny", TinyJpeg},
                                           PictureCase{"ContainsFixedBoundary", JpegWithBoundary},
                                           PictureCase{"LargeRandom", LargeRandomJpeg}),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                           return info.param.name;
                         });

// PostMultipartImage hands back the page text as UTF-8. UploadJpeg finds no link in that text and
// reports kNoLinkInAnswer rather than throwing.
TEST_F(UploadTest, ErrorPageGivesItsText) {
  ASSERT_PHP_RUNNING();
  const std::string base = Php().Base("fail");
  EXPECT_EQ(PostMultipartImage(base + "process.php", base, UploadFormFields(), UploadFormFile(),
                               TinyJpeg(), 10s),
            "Palvelinvirhe: levy t\xc3\xa4ynn\xc3\xa4");
  EXPECT_EQ(UploadJpeg(TinyJpeg(), base, 10s).state, UploadState::kNoLinkInAnswer);
}

// The latin mode answers in ISO-8859-1, and the snippet must come out as UTF-8.
TEST_F(UploadTest, Latin1AnswerIsDecoded) {
  ASSERT_PHP_RUNNING();
  const UploadOutcome outcome = UploadJpeg(TinyJpeg(), Php().Base("latin"), 10s);
  EXPECT_EQ(outcome.state, UploadState::kOk);
  EXPECT_EQ(outcome.snippet, "<a href=x>P\xc3\xa4iv\xc3\xa4\xc3\xa4</a>");
}

// The cp1252 mode answers in Windows-1252, and the snippet must come out as UTF-8.
TEST_F(UploadTest, Windows1252AnswerIsDecoded) {
  ASSERT_PHP_RUNNING();
  const UploadOutcome outcome = UploadJpeg(TinyJpeg(), Php().Base("cp1252"), 10s);
  EXPECT_EQ(outcome.state, UploadState::kOk);
  EXPECT_EQ(outcome.snippet, "<a href=x>\xe2\x82\xac \xe2\x80\x9eHyv\xc3\xa4\xe2\x80\x9c</a>");
}

// An address naming the page posts to it, not to "<page>/process.php"; the
// Referer is the page's folder either way.
TEST_F(UploadTest, PageAddressIsPostedToItself) {
  // The page router's links echo the posted page and, in r=, the Referer, so both can be checked
  // in the snippet.
  ASSERT_PHP_RUNNING();
  const std::string folder = Php().Base("page");
  // The folder address and its process.php both post to process.php.
  for (const std::string& address : {folder, folder + "process.php"}) {
    const UploadOutcome outcome = UploadJpeg(TinyJpeg(), address, 10s);
    EXPECT_EQ(outcome.snippet, "<a href=/page/process.php?r=" + folder + ">x</a>") << address;
  }
  // Any other page name is posted to as given, and the folder is still the Referer.
  EXPECT_EQ(UploadJpeg(TinyJpeg(), folder + "lataa.php", 10s).snippet,
            "<a href=/page/lataa.php?r=" + folder + ">x</a>");
}

TEST_F(UploadTest, AnswerWithoutMarkerIsVirhe2) {
  ASSERT_PHP_RUNNING();
  // An answer without the link marker gives state kNoLinkInAnswer, an empty snippet and a
  // non-empty reason.
  const UploadOutcome outcome = UploadJpeg(TinyJpeg(), Php().Base("nomarker"), 10s);
  EXPECT_EQ(outcome.state, UploadState::kNoLinkInAnswer);
  EXPECT_EQ(outcome.snippet, "");
  EXPECT_NE(outcome.reason, "");
}

TEST_F(UploadTest, OversizedAnswerIsAnError) {
  ASSERT_PHP_RUNNING();
  // An answer over the size cap throws Error instead of returning an outcome.
  EXPECT_THROW(UploadJpeg(TinyJpeg(), Php().Base("huge"), 10s), Error);
}

TEST_F(UploadTest, SilentHostTimesOutAsVirhe2) {
  ScriptedServer host(ScriptedServer::Behaviour::Silent);
  const auto start = Clock::now();
  // A 1500 ms limit: the lower bound allows 100 ms of timer slack, and the upper bound catches a
  // wait far past the limit.
  const UploadOutcome outcome = UploadJpeg(TinyJpeg(), host.Base(), 1500ms);
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(outcome.state, UploadState::kNoLinkInAnswer);
  EXPECT_NE(outcome.reason, "");
  // Exactly one connection, so a timeout is not retried.
  EXPECT_EQ(host.connections(), 1);
  EXPECT_GE(elapsed, 1400ms);
  EXPECT_LT(elapsed, 10s);
}

// The limit counts from the start, so an answer that keeps arriving slowly
// is cut off too.
TEST_F(UploadTest, TricklingAnswerTimesOutAtTheLimit) {
  ScriptedServer host(ScriptedServer::Behaviour::Trickle);
  const auto start = Clock::now();
  // The trickle keeps the connection busy, yet the call must end within 5 s with an empty answer,
  // because the limit covers the whole exchange.
  const std::string answer = PostMultipartImage(host.Base() + "process.php", host.Base(),
                                                UploadFormFields(), UploadFormFile(), TinyJpeg(),
                                                1500ms);
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(answer, "");
  EXPECT_GE(elapsed, 1400ms);
  EXPECT_LT(elapsed, 5s);
}

TEST_F(UploadTest, ClosedConnectionIsAnError) {
  // The message must name the dropped connection, which tells it apart from a refusal.
  ScriptedServer host(ScriptedServer::Behaviour::CloseAfterRequest);
  try {
    UploadJpeg(TinyJpeg(), host.Base(), 10s);
    FAIL() << "a closed connection passed as an answer";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("katkaisi yhteyden"), std::string::npos) << e.what();
  }
}

TEST_F(UploadTest, RefusedConnectionIsAnError) {
  try {
    // FreePort returns a port that nothing listens on once its probe socket is closed, so the
    // connect is refused.
    UploadJpeg(TinyJpeg(), Url(FreePort(), "/"), 10s);
    FAIL() << "a refused connection passed as an answer";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("ei ota yhteyttä vastaan"), std::string::npos)
        << e.what();
  }
}

// Certificates are checked: the self-signed one is refused until trusted.
TEST_F(UploadTest, HttpsVerifiesTheCertificate) {
  ScriptedServer host(ScriptedServer::Behaviour::Answer, /*tls=*/true);
  // Without trust, the self-signed certificate fails verification and Error is thrown.
  try {
    UploadJpeg(TinyJpeg(), host.Base(), 10s);
    FAIL() << "an untrusted certificate was accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("Suojattua yhteyttä"), std::string::npos) << e.what();
  }

  // The trusting default configuration is set only around the second upload and restored right
  // after it.
  const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
  QSslConfiguration trusting = original;
  trusting.addCaCertificate(LoopbackCertificate());
  QSslConfiguration::setDefaultConfiguration(trusting);
  const UploadOutcome outcome = UploadJpeg(TinyJpeg(), host.Base(), 10s);
  QSslConfiguration::setDefaultConfiguration(original);
  EXPECT_EQ(outcome.state, UploadState::kOk) << outcome.reason;
  EXPECT_EQ(outcome.snippet, "<a href=tls>k</a>");
}

TEST_F(UploadTest, RedirectFromHttpsToHttpIsRefused) {
  ScriptedServer host(ScriptedServer::Behaviour::RedirectToHttp, /*tls=*/true);
  // Trust is added first, so the TLS step passes and the redirect itself is what gets refused.
  const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
  QSslConfiguration trusting = original;
  trusting.addCaCertificate(LoopbackCertificate());
  QSslConfiguration::setDefaultConfiguration(trusting);
  std::string message;
  try {
    UploadJpeg(TinyJpeg(), host.Base(), 10s);
  } catch (const Error& e) {
    message = e.what();
  }
  // Restored after the try block, so later tests get the original configuration whether or not the
  // upload threw.
  QSslConfiguration::setDefaultConfiguration(original);
  EXPECT_NE(message.find("suojaamattomaan"), std::string::npos) << message;
}

TEST_F(UploadTest, NothingIsSentWithoutAddressOrPicture) {
  ScriptedServer host(ScriptedServer::Behaviour::Silent);
  // An empty address and a non-http scheme throw before any connection.
  EXPECT_THROW(UploadJpeg(TinyJpeg(), "", 1s), Error);
  EXPECT_THROW(UploadJpeg(TinyJpeg(), "ftp://127.0.0.1/", 1s), Error);
  // An empty picture is not an error; it gives kNothingToSend.
  EXPECT_EQ(UploadJpeg({}, host.Base(), 1s).state, UploadState::kNothingToSend);
  // Pending Qt events run here, so a connection, had one been made, would be counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(host.connections(), 0);
}

// The command line renders the picture, posts it and prints the snippet; a
// failure names the label state on standard error.
TEST_F(UploadTest, CommandLinePrintsTheSnippet) {
  // A private PhpServer, so this test does not depend on the suite's server.
  PhpServer server;
  ASSERT_TRUE(server.problem().empty()) << server.problem();
  testing::TempDir dir;
  const std::string out = dir.file("out.txt");
  const std::string err = dir.file("err.txt");
  // Runs the CLI through the shell with the host and sample path single-quoted and output sent to
  // files. Returns the exit code, or -1 if the process did not exit normally.
  const auto run = [&](const std::string& base) {
    const std::string command = std::string(MITOITIN_CLI) + " upload --host '" + base + "' '" +
                                testing::SamplePath("ruutu.bmp") + "' >" + out + " 2>" + err;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const auto text = [](const std::string& path) {
    const std::vector<std::uint8_t> bytes = testing::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
  };
  // The exit codes are 0 with the snippet on standard output, 1 with the label state on standard
  // error when no link came back, and 2 for an address the command refuses.
  EXPECT_EQ(run(server.Base("ok")), 0) << text(err);
  EXPECT_EQ(text(out).rfind("<A HREF=http://kuvat.example/", 0), 0u) << text(out);
  EXPECT_EQ(run(server.Base("nomarker")), 1);
  EXPECT_EQ(text(err).rfind("Virhe2! ", 0), 0u) << text(err);
  EXPECT_EQ(run("ftp://127.0.0.1/"), 2);

  // The host's control characters never reach the terminal.
  EXPECT_EQ(run(server.Base("controls")), 0) << text(err);
  // Control bytes from the controls mode reach the output only as '?'.
  EXPECT_EQ(text(out), "<a href=x>?[2J????valmis</a>\n");
}

// The upload sends the picture the size limit chose: the host's checksum of
// what arrived is that of the file convert writes with the same limit.
TEST_F(UploadTest, CommandLineUploadsWithinTheSizeLimit) {
  PhpServer server;
  ASSERT_TRUE(server.problem().empty()) << server.problem();
  testing::TempDir dir;
  const std::string picture = "'" + testing::SamplePath("maisema.jpg") + "' ";
  const std::string upload = std::string(MITOITIN_CLI) + " upload --max-kilobytes 25 --host '" +
                             server.Base("ok") + "' " + picture + ">" + dir.file("out.txt");
  const std::string convert = std::string(MITOITIN_CLI) + " convert --max-kilobytes 25 --out-dir '" +
                              dir.path().string() + "' " + picture + "2>/dev/null";
  // Both commands use the same 25-kilobyte limit, which the saved file must meet as at most 25000
  // bytes.
  ASSERT_EQ(std::system(upload.c_str()), 0);
  ASSERT_EQ(std::system(convert.c_str()), 0);
  const std::vector<std::uint8_t> saved = testing::ReadFileBytes(dir.file("muok_maisema.jpg"));
  EXPECT_LE(saved.size(), 25000u);
  const QByteArray md5 =
      QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(saved.data()),
                                          static_cast<qsizetype>(saved.size())),
                               QCryptographicHash::Md5)
          .toHex();
  const std::vector<std::uint8_t> answer = testing::ReadFileBytes(dir.file("out.txt"));
  // The host's answer, which carries the MD5 of what arrived, must include the MD5 of the
  // converted file.
  EXPECT_NE(std::string(answer.begin(), answer.end()).find(md5.toStdString()), std::string::npos);
}

}  // namespace
}  // namespace mitoitin
