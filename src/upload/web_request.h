#ifndef MITOITIN_UPLOAD_WEB_REQUEST_H_
#define MITOITIN_UPLOAD_WEB_REQUEST_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace mitoitin {

using HttpHeader = std::pair<std::string, std::string>;

// What the transport sends (see SendHttpRequest).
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

// What came back.
struct HttpAnswer {
  bool timedOut = false;  // the time limit passed before the answer was complete
  int status = 0;         // the HTTP status of the last hop
  std::string text;       // the body, decoded to UTF-8 (see DecodeAnswerText)
  std::string finalUrl;   // where the answer came from after redirects
  std::vector<HttpHeader> headers;  // the answer's headers as they came
};

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_WEB_REQUEST_H_
