/*
 * Runs PHP's built-in web server as a child process on a free loopback port and gives base
 * addresses for mode paths under it. The constructor starts the process and polls the port until
 * it accepts a connection. Callers should check ready before sending requests, and the destructor
 * stops the server.
 */
#ifndef MITOITIN_TESTS_APP_PHP_HOST_H_
#define MITOITIN_TESTS_APP_PHP_HOST_H_

#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace mitoitin::testing {

// A loopback port nobody listens on just now.
inline quint16 FreePort() {
  QTcpServer probe;
  // The probe closes when it leaves scope, which releases the port for php to bind; serverPort is
  // 0 if listening failed.
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

inline QString Base(quint16 port, const QString& path = "/") {
  return QString("http://127.0.0.1:%1%2").arg(port).arg(path);
}

// PHP's built-in server on the loopback address with a stand-in host from
// tests/data/php as its router script.
class PhpHost {
 public:
  explicit PhpHost(const QString& router) : port_(FreePort()) {
    process_.setProgram("php");
    process_.setArguments({"-S", QString("127.0.0.1:%1").arg(port_),
                           QString(MITOITIN_SOURCE_DIR) + "/tests/data/php/" + router});
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.start();
    // If php cannot be started, ready stays false.
    if (!process_.waitForStarted()) return;
    // There are up to 100 tries, each waiting 100 ms to connect and 50 ms after a miss, so about
    // 15 seconds at most before giving up.
    for (int attempt = 0; attempt < 100 && !ready_; ++attempt) {
      QTcpSocket socket;
      socket.connectToHost(QHostAddress::LocalHost, port_);
      ready_ = socket.waitForConnected(100);
      if (!ready_) QTest::qWait(50);
    }
  }
  ~PhpHost() {
    process_.terminate();
    // Waits up to three seconds for php to exit.
    process_.waitForFinished(3000);
  }
  PhpHost(const PhpHost&) = delete;
  PhpHost& operator=(const PhpHost&) = delete;

  bool ready() const { return ready_; }
  QString base(const QString& mode) const { return Base(port_, "/" + mode + "/"); }

 private:
  quint16 port_;
  QProcess process_;
  bool ready_ = false;
};

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_APP_PHP_HOST_H_
