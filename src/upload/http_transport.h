#ifndef MITOITIN_UPLOAD_HTTP_TRANSPORT_H_
#define MITOITIN_UPLOAD_HTTP_TRANSPORT_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "upload/multipart.h"

namespace mitoitin {

// The most answer text accepted from the image host.
inline constexpr std::size_t kMaxAnswerBytes = 4 * 1024 * 1024;

using HttpHeader = std::pair<std::string, std::string>;

struct HttpRequest {
  std::string method = "POST";  // "POST" or "PUT"
  std::string url;              // http or https
  // Sent on every hop, redirects to other hosts included.
  std::vector<HttpHeader> headers;
  // Sent to the origin of `url` only (keys, cookies); their values never
  // appear in an error.
  std::vector<HttpHeader> privateHeaders;
  std::vector<std::uint8_t> body;
};

struct HttpAnswer {
  bool timedOut = false;  // the time limit passed before the answer was complete
  int status = 0;         // the HTTP status of the last hop
  std::string text;       // the body, decoded to UTF-8 (see DecodeAnswerText)
  std::string finalUrl;   // where the answer came from after redirects
  std::vector<HttpHeader> headers;  // the answer's headers, values as Latin-1
};

// Sends `request` once and returns the answer whatever its HTTP status.
// Redirects are followed up to ten hops; 301, 302 and 303 continue as a GET
// without body, 307 and 308 repeat the method and body. A hop to another
// origin (scheme, host or port) leaves the private headers behind, and a hop
// from https to http is refused.
//
// Each request goes out exactly once: a connection that closes before the
// answer is an error, never a reason to send the picture again. The answer
// is counted as it arrives, whatever its transfer encoding, and the transfer
// stops at kMaxAnswerBytes.
//
// Runs a nested event loop until the answer is complete, so the window keeps
// handling events; a QCoreApplication (or QApplication) must exist. When
// `timeLimit` has passed since the call began, the request is aborted and the
// answer is marked timed out.
//
// https certificates are always verified. Error (Finnish) when the host
// cannot be reached, the connection or TLS fails, the connection closes
// without an answer, or the answer exceeds kMaxAnswerBytes.
HttpAnswer SendHttpRequest(const HttpRequest& request, std::chrono::milliseconds timeLimit);

// Posts `fields` and `jpeg` as one multipart/form-data request to `url`
// with the "Referer" header, and returns the answer's text whatever its HTTP
// status; empty text when the time limit passed. See SendHttpRequest.
std::string PostMultipartImage(const std::string& url, const std::string& referer,
                               const std::vector<FormField>& fields, const FormFile& file,
                               const std::vector<std::uint8_t>& jpeg,
                               std::chrono::milliseconds timeLimit = std::chrono::seconds(30));

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_HTTP_TRANSPORT_H_
