/*
 * Turns an HttpRequest into one or more HttpExchanges and the last of their answers into an
 * HttpAnswer. The URL and every header are checked before anything is sent. Each hop gets a fresh
 * answer parser capped at kMaxAnswerBytes. The private headers ride along only while every hop so
 * far stays on the first URL's origin. PostMultipartImage wraps a multipart body in a request and
 * keeps only the answer's text.
 */
#include "upload/http_transport.h"

#include <algorithm>

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUrl>

#include "base/error.h"
#include "upload/answer_parser.h"
#include "upload/answer_text.h"
#include "upload/http_exchange.h"

namespace mitoitin {
namespace {

// With hop counting from 0, a tenth answer that is still a redirect raises Error, so at most ten
// exchanges go out per call.
constexpr int kMaxRedirects = 10;

[[noreturn]] void ThrowInsecureRedirect() {
  throw Error(
      "Kuvapalvelin yritti ohjata lähetyksen suojaamattomaan osoitteeseen; lähetys "
      "keskeytettiin.");
}

QUrl TargetUrl(const std::string& text) {
  const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
  const QString scheme = url.scheme();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) {
    // The query may hold a key.
    throw Error("Kuvapalvelimen osoite \"" +
                url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo).toStdString() +
                "\" ei kelpaa.");
  }
  return url;
}

// A name is bad when it is empty or holds a space, a control byte, a byte of 0x7F or above, or a
// colon. A value is bad when it holds CR, LF or NUL, any of which would break the header line.
bool IsBadHeader(const HttpHeader& header) {
  if (header.first.empty()) return true;
  for (char c : header.first) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == ':') return true;
  }
  // The explicit length 3 keeps the NUL in the character set; a plain literal would end at it.
  return header.second.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

bool HasBadHeader(const std::vector<HttpHeader>& headers) {
  return std::any_of(headers.begin(), headers.end(), IsBadHeader);
}

bool SameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host() == b.host() &&
         a.port(a.scheme() == "https" ? 443 : 80) == b.port(b.scheme() == "https" ? 443 : 80);
}

}  // namespace

HttpAnswer SendHttpRequest(const HttpRequest& request, std::chrono::milliseconds timeLimit) {
  // The deadline starts before the checks, so the time limit counts from the call itself.
  const QDeadlineTimer deadline(timeLimit);
  if (QCoreApplication::instance() == nullptr) {
    throw Error("Lähetys kuvapalvelimelle tarvitsee Qt-sovellusolion (QCoreApplication).");
  }
  const QUrl origin = TargetUrl(request.url);
  if (HasBadHeader(request.headers) || HasBadHeader(request.privateHeaders)) {
    throw Error("Kuvapalvelimen otsakkeen nimi tai arvo ei kelpaa.");
  }

  HttpExchange exchange;
  exchange.method = QByteArray::fromStdString(request.method);
  exchange.url = origin;
  // The body points into `request`, which the caller keeps alive for the whole call.
  exchange.body = &request.body;
  // Once a hop leaves the origin this stays false, because of the && below, so a later hop back to
  // the origin still goes without private headers.
  bool toOrigin = true;
  for (int hop = 0;; ++hop) {
    // Rebuilt from the public headers on every hop, so private headers from an earlier hop are
    // never carried over.
    exchange.headers = request.headers;
    if (toOrigin) {
      exchange.headers.insert(exchange.headers.end(), request.privateHeaders.begin(),
                              request.privateHeaders.end());
    }
    HttpAnswerParser parser(kMaxAnswerBytes);
    // A passed deadline ends the call with an answer marked timed out, status 0 and otherwise
    // empty.
    if (!RunHttpExchange(exchange, deadline, parser)) return HttpAnswer{true, 0, "", "", {}};

    const int status = parser.status();
    const std::string location = parser.header("Location");
    // A 304, or a 3xx without Location, is returned as the final answer.
    if (status >= 300 && status < 400 && status != 304 && !location.empty()) {
      if (hop + 1 >= kMaxRedirects) {
        throw Error("Kuvapalvelin ohjasi lähetyksen eteenpäin liian monta kertaa.");
      }
      const QUrl next = exchange.url.resolved(QUrl(QString::fromStdString(location)));
      if (next.scheme() != "http" && next.scheme() != "https") ThrowInsecureRedirect();
      // Going from http to https is allowed; only the step down from https is refused.
      if (exchange.url.scheme() == "https" && next.scheme() == "http") ThrowInsecureRedirect();
      if (next.host().isEmpty()) ThrowInsecureRedirect();
      toOrigin = toOrigin && SameOrigin(origin, next);
      // 301, 302, 303 and any other redirect status continue as a GET without a body; only 307 and
      // 308 keep the method and body.
      if (status != 307 && status != 308) {
        exchange.method = "GET";
        exchange.body = nullptr;
      }
      exchange.url = next;
      continue;
    }

    HttpAnswer result;
    result.status = status;
    result.finalUrl = exchange.url.toString(QUrl::FullyEncoded).toStdString();
    result.headers = parser.headers();
    result.text = DecodeAnswerText(parser.body(), parser.header("Content-Type"));
    return result;
  }
}

std::string PostMultipartImage(const std::string& url, const std::string& referer,
                               const std::vector<FormField>& fields, const FormFile& file,
                               const std::vector<std::uint8_t>& jpeg,
                               std::chrono::milliseconds timeLimit) {
  // A line break in the referer is refused here, with its own message, before the body is built.
  if (referer.find_first_of("\r\n") != std::string::npos) {
    throw Error("Kuvapalvelimen osoitteessa on rivinvaihto.");
  }
  MultipartBody body = MakeMultipartBody(fields, file, jpeg);
  HttpRequest request;
  request.url = url;
  request.headers = {{"Referer", referer}, {"Content-Type", body.ContentType()}};
  request.body = std::move(body.bytes);
  // Status and headers are dropped; a timed-out answer yields empty text.
  return SendHttpRequest(request, timeLimit).text;
}

}  // namespace mitoitin
