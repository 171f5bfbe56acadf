#include "upload/http_transport.h"

#include <algorithm>
#include <climits>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include "base/error.h"

namespace mitoitin {
namespace {

// An HTTP answer with an error status still carries the page the caller
// wants; only these codes mean that such an answer arrived.
bool IsHttpStatusError(QNetworkReply::NetworkError code) {
  return (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError) ||
         code == QNetworkReply::ProtocolInvalidOperationError ||
         (code >= QNetworkReply::InternalServerError && code <= QNetworkReply::UnknownServerError);
}

std::string TransportMessage(const QNetworkReply& reply, const QUrl& url) {
  const std::string host = url.host().toStdString();
  const std::string detail = reply.errorString().toStdString();
  switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
      return "Kuvapalvelin " + host + " ei ota yhteyttä vastaan.";
    case QNetworkReply::HostNotFoundError:
      return "Kuvapalvelinta " + host + " ei löydy. Tarkista osoite ja verkkoyhteys.";
    case QNetworkReply::RemoteHostClosedError:
      return "Kuvapalvelin " + host + " katkaisi yhteyden ennen kuin vastaus tuli perille.";
    case QNetworkReply::SslHandshakeFailedError:
      return "Suojattua yhteyttä kuvapalvelimeen " + host + " ei voitu muodostaa: " + detail;
    case QNetworkReply::InsecureRedirectError:
      return "Kuvapalvelin yritti ohjata lähetyksen suojaamattomaan osoitteeseen; lähetys "
             "keskeytettiin.";
    case QNetworkReply::TooManyRedirectsError:
      return "Kuvapalvelin ohjasi lähetyksen eteenpäin liian monta kertaa.";
    default:
      return "Lähetys kuvapalvelimelle " + host + " epäonnistui: " + detail;
  }
}

[[noreturn]] void ThrowTooLarge() {
  throw Error("Kuvapalvelimen vastaus on liian suuri (yli " +
              std::to_string(kMaxAnswerBytes / (1024 * 1024)) +
              " Mt); lähetys keskeytettiin.");
}

std::string DecodeAnswer(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) text = QString::fromLatin1(bytes);
  return text.toStdString();
}

}  // namespace

std::string PostMultipartImage(const std::string& url, const std::string& referer,
                               const std::vector<FormField>& fields, const FormFile& file,
                               const std::vector<std::uint8_t>& jpeg,
                               std::chrono::milliseconds timeLimit) {
  const QDeadlineTimer deadline(timeLimit);
  if (QCoreApplication::instance() == nullptr) {
    throw Error("Lähetys kuvapalvelimelle tarvitsee Qt-sovellusolion (QCoreApplication).");
  }
  const QUrl target(QString::fromStdString(url), QUrl::StrictMode);
  const QString scheme = target.scheme();
  if (!target.isValid() || (scheme != "http" && scheme != "https") || target.host().isEmpty()) {
    throw Error("Kuvapalvelimen osoite \"" + url + "\" ei kelpaa.");
  }
  if (referer.find_first_of("\r\n") != std::string::npos) {
    throw Error("Kuvapalvelimen osoitteessa on rivinvaihto.");
  }

  const MultipartBody body = MakeMultipartBody(fields, file, jpeg);
  QNetworkRequest request(target);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  request.setRawHeader("Referer", QByteArray::fromStdString(referer));
  request.setRawHeader("Content-Type", QByteArray::fromStdString(body.ContentType()));

  // The manager owns the reply, so leaving by any path releases both.
  QNetworkAccessManager manager;
  QNetworkReply* reply = manager.post(
      request, QByteArray(reinterpret_cast<const char*>(body.bytes.data()),
                          static_cast<qsizetype>(body.bytes.size())));

  QByteArray answer;
  bool tooLarge = false;
  QEventLoop loop;
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    answer += reply->readAll();
    if (static_cast<std::size_t>(answer.size()) > kMaxAnswerBytes) {
      tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(static_cast<int>(std::min<qint64>(deadline.remainingTime(), INT_MAX)));
  loop.exec();

  if (!reply->isFinished()) {
    QObject::disconnect(reply, nullptr, &loop, nullptr);
    reply->abort();
    return "";
  }
  if (tooLarge) ThrowTooLarge();
  answer += reply->readAll();
  if (static_cast<std::size_t>(answer.size()) > kMaxAnswerBytes) ThrowTooLarge();

  const QNetworkReply::NetworkError error = reply->error();
  const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
  if (error != QNetworkReply::NoError && !(answered && IsHttpStatusError(error))) {
    throw Error(TransportMessage(*reply, target));
  }
  return DecodeAnswer(answer);
}

}  // namespace mitoitin
