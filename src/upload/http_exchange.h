#ifndef MITOITIN_UPLOAD_HTTP_EXCHANGE_H_
#define MITOITIN_UPLOAD_HTTP_EXCHANGE_H_

#include <QDeadlineTimer>
#include <QUrl>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "upload/answer_parser.h"

namespace mitoitin {

// One HTTP/1.1 request on a connection of its own, written once and never
// repeated. The answer is read at most 64 KiB at a time, so the host cannot
// push more into memory than the parser's limit.
struct HttpExchange {
  QByteArray method;
  QUrl url;  // http or https, already checked
  std::vector<std::pair<std::string, std::string>> headers;
  const std::vector<std::uint8_t>* body = nullptr;  // none for GET
};

// Fills `answer`; false when the deadline passed first. Error (Finnish) for
// a connection, TLS or protocol failure and for an answer over the limit.
bool RunHttpExchange(const HttpExchange& exchange, const QDeadlineTimer& deadline,
                     HttpAnswerParser& answer);

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_HTTP_EXCHANGE_H_
