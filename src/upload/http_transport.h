#ifndef MITOITIN_UPLOAD_HTTP_TRANSPORT_H_
#define MITOITIN_UPLOAD_HTTP_TRANSPORT_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "upload/multipart.h"
#include "upload/web_request.h"

namespace mitoitin {

// The most answer text accepted from the image host.
inline constexpr std::size_t kMaxAnswerBytes = 4 * 1024 * 1024;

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
