#ifndef MITOITIN_UPLOAD_HTTP_TRANSPORT_H_
#define MITOITIN_UPLOAD_HTTP_TRANSPORT_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "upload/multipart.h"

namespace mitoitin {

// The most answer text accepted from the image host.
inline constexpr std::size_t kMaxAnswerBytes = 4 * 1024 * 1024;

// Posts `fields` and `jpeg` as one multipart/form-data request to `url`
// (http or https) with the "Referer" header, and returns the answer's body
// whatever its HTTP status. The body is decoded as UTF-8 when it is valid
// UTF-8 and as Latin-1 otherwise; the result is UTF-8.
//
// Runs a nested event loop until the answer is complete, so the window keeps
// handling events; a QCoreApplication (or QApplication) must exist. When
// `timeLimit` has passed since the call began, the request is aborted and the
// result is empty text.
//
// https certificates are verified and redirects never lead from https to
// http. Error (Finnish) when the host cannot be reached, the connection or
// TLS fails, the connection closes without an answer, or the answer exceeds
// kMaxAnswerBytes.
std::string PostMultipartImage(const std::string& url, const std::string& referer,
                               const std::vector<FormField>& fields, const FormFile& file,
                               const std::vector<std::uint8_t>& jpeg,
                               std::chrono::milliseconds timeLimit = std::chrono::seconds(30));

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_HTTP_TRANSPORT_H_
