/*
 * Performs one HTTP/1.1 request over a QSslSocket within a deadline, driving a local QEventLoop
 * from the socket's signals. The request head and body are written once the connection is up, or
 * for https once the TLS handshake is done. Incoming bytes go to the caller's HttpAnswerParser.
 * The loop ends on a complete answer, an oversized body, a failure, a disconnect or the timer. The
 * outcome is then mapped, in a fixed order, to a return value or a user-facing Error.
 */
#include "upload/http_exchange.h"

#include <algorithm>
#include <climits>
#include <optional>

#include <QEventLoop>
#include <QSslSocket>
#include <QTimer>

#include "base/error.h"
#include "upload/http_transport.h"

namespace mitoitin {
namespace {

// Used both as the read size and as the socket's read buffer limit, so unread data stays bounded.
constexpr qint64 kReadChunk = 64 * 1024;

// Names are compared case-insensitively, so a caller's own User-Agent or Accept header suppresses
// the default.
bool HasHeader(const HttpExchange& exchange, std::string_view name) {
  return std::any_of(exchange.headers.begin(), exchange.headers.end(), [&](const auto& h) {
    return QByteArray::fromStdString(h.first).compare(QByteArray(name.data(), name.size()),
                                                     Qt::CaseInsensitive) == 0;
  });
}

QByteArray RequestHead(const HttpExchange& exchange) {
  QByteArray target = exchange.url.path(QUrl::FullyEncoded).toUtf8();
  // An empty path becomes "/"; a query is appended fully encoded.
  if (target.isEmpty()) target = "/";
  if (exchange.url.hasQuery()) target += "?" + exchange.url.query(QUrl::FullyEncoded).toUtf8();
  QByteArray head = exchange.method + " " + target + " HTTP/1.1\r\n";
  // User info is removed; a non-default port stays in the authority.
  head += "Host: " + exchange.url.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toUtf8() +
          "\r\n";
  if (!HasHeader(exchange, "User-Agent")) head += "User-Agent: Mitoitin/1.14\r\n";
  if (!HasHeader(exchange, "Accept")) head += "Accept: */*\r\n";
  // "Connection: close" lets an answer without framing end at the close, which the parser's
  // until-close state expects.
  head += "Connection: close\r\n";
  if (exchange.body != nullptr) {
    head += "Content-Length: " + QByteArray::number(static_cast<qulonglong>(exchange.body->size())) +
            "\r\n";
  }
  for (const auto& [name, value] : exchange.headers) {
    head += QByteArray::fromStdString(name) + ": " + QByteArray::fromStdString(value) + "\r\n";
  }
  return head + "\r\n";
}

std::string SocketMessage(const QSslSocket& socket, const QString& host, bool answerStarted) {
  const std::string name = host.toStdString();
  switch (socket.error()) {
    case QAbstractSocket::ConnectionRefusedError:
      return "Kuvapalvelin " + name + " ei ota yhteyttä vastaan.";
    case QAbstractSocket::HostNotFoundError:
      return "Kuvapalvelinta " + name + " ei löydy. Tarkista osoite ja verkkoyhteys.";
    case QAbstractSocket::RemoteHostClosedError:
      // Whether a status line had arrived separates an answer cut mid-way from one that never
      // came.
      if (answerStarted) return "Kuvapalvelimen " + name + " vastaus katkesi kesken.";
      return "Kuvapalvelin " + name + " katkaisi yhteyden ennen kuin vastaus tuli perille.";
    case QAbstractSocket::SslHandshakeFailedError:
      return "Suojattua yhteyttä kuvapalvelimeen " + name +
             " ei voitu muodostaa: " + socket.errorString().toStdString();
    default:
      return "Lähetys kuvapalvelimelle " + name + " epäonnistui: " +
             socket.errorString().toStdString();
  }
}

}  // namespace

bool RunHttpExchange(const HttpExchange& exchange, const QDeadlineTimer& deadline,
                     HttpAnswerParser& answer) {
  const QString host = exchange.url.host();
  const bool tls = exchange.url.scheme() == "https";
  QSslSocket socket;
  socket.setReadBufferSize(kReadChunk);
  // A certificate that cannot be verified makes the handshake fail and reach errorOccurred.
  socket.setPeerVerifyMode(QSslSocket::VerifyPeer);
  std::optional<std::string> failure;
  bool tooLarge = false;
  bool ended = false;
  QEventLoop loop;

  const auto fail = [&](std::string message) {
    // Only the first failure is kept; later ones just quit the loop again.
    if (!failure) failure = std::move(message);
    loop.quit();
  };
  const auto send = [&] {
    socket.write(RequestHead(exchange));
    if (exchange.body != nullptr) {
      socket.write(reinterpret_cast<const char*>(exchange.body->data()),
                   static_cast<qint64>(exchange.body->size()));
    }
  };
  const auto receive = [&] {
    try {
      // Stops once the answer is complete, so bytes after it are left unread.
      while (socket.bytesAvailable() > 0 && !answer.complete()) {
        const QByteArray bytes = socket.read(kReadChunk);
        answer.Feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      }
    } catch (const HttpAnswerTooLarge&) {
      // Not recorded as a failure message; it is checked first after the loop.
      tooLarge = true;
    } catch (const HttpProtocolError&) {
      fail("Kuvapalvelin " + host.toStdString() + " antoi vastauksen, joka ei ole HTTP:tä.");
    }
    if (tooLarge || answer.complete()) loop.quit();
  };

  QObject::connect(&socket, &QSslSocket::connected, &loop, [&] {
    // For https, connected fires before the handshake, so the request waits for encrypted.
    if (!tls) send();
  });
  QObject::connect(&socket, &QSslSocket::encrypted, &loop, send);
  QObject::connect(&socket, &QSslSocket::readyRead, &loop, receive);
  QObject::connect(&socket, &QSslSocket::disconnected, &loop, [&] {
    // Drains bytes still buffered before marking the end.
    receive();
    ended = true;
    loop.quit();
  });
  QObject::connect(&socket, &QSslSocket::errorOccurred, &loop,
                   [&](QAbstractSocket::SocketError error) {
                     // The disconnected handler and Close decide whether a close by the host ended
                     // a complete answer.
                     if (error == QAbstractSocket::RemoteHostClosedError) return;  // see ended
                     fail(SocketMessage(socket, host, answer.started()));
                   });

  const quint16 port = static_cast<quint16>(exchange.url.port(tls ? 443 : 80));
  if (tls) socket.connectToHostEncrypted(host, port);
  else socket.connectToHost(host, port);

  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  // QTimer takes an int of milliseconds, so the remaining time is clamped to 0..INT_MAX.
  timer.start(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX)));
  loop.exec();
  // Handlers are disconnected before abort, so signals emitted by abort run none of them.
  QObject::disconnect(&socket, nullptr, &loop, nullptr);
  socket.abort();

  // Checked first: the answer is too large, even if a failure was also recorded.
  if (tooLarge) {
    throw Error("Kuvapalvelimen vastaus on liian suuri (yli " +
                std::to_string(kMaxAnswerBytes / (1024 * 1024)) + " Mt); lähetys keskeytettiin.");
  }
  if (answer.complete()) return true;
  if (failure) throw Error(*failure);
  // After a disconnect, Close completes an until-close body or reports the answer as cut short.
  if (ended) {
    try {
      answer.Close();
      return true;
    } catch (const HttpProtocolError&) {
      throw Error(answer.started()
                      ? "Kuvapalvelimen " + host.toStdString() + " vastaus katkesi kesken."
                      : "Kuvapalvelin " + host.toStdString() +
                            " katkaisi yhteyden ennen kuin vastaus tuli perille.");
    }
  }
  // Reached only when the timer ended the loop with none of the other outcomes.
  return false;
}

}  // namespace mitoitin
