#ifndef MITOITIN_UPLOAD_ANSWER_PARSER_H_
#define MITOITIN_UPLOAD_ANSWER_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mitoitin {

// The answer does not follow HTTP/1.x.
class HttpProtocolError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The answer's body grew past the caller's limit.
class HttpAnswerTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads one HTTP/1.x answer as its bytes arrive, whatever their pieces:
// status line, headers (at most 64 KiB), then a body framed by
// Content-Length, chunked transfer coding or the end of the connection.
// Interim 1xx answers are skipped. Every byte is counted as it is fed, so
// memory stays within the limits whatever the host sends.
class HttpAnswerParser {
 public:
  explicit HttpAnswerParser(std::size_t maxBodyBytes) : maxBody_(maxBodyBytes) {}

  // Takes the next bytes of the connection. Throws HttpProtocolError or
  // HttpAnswerTooLarge.
  void Feed(std::string_view bytes);
  // The connection has ended: completes a body that runs to the close, or
  // throws HttpProtocolError when the answer is cut short.
  void Close();

  bool complete() const { return state_ == State::Done; }
  // Whether a status line has arrived; the connection then ended mid-answer.
  bool started() const { return status_ != 0; }
  int status() const { return status_; }
  const std::vector<std::pair<std::string, std::string>>& headers() const { return headers_; }
  // The first header of that name (any case), or empty.
  std::string header(std::string_view name) const;
  const std::string& body() const { return body_; }

 private:
  enum class State { Head, Length, ChunkSize, ChunkData, ChunkEnd, Trailer, UntilClose, Done };

  void ParseHead(std::string_view head);
  void StartBody();
  void AppendBody(std::string_view bytes);
  // One CRLF-ended line from pending_, or false when it has not all come.
  bool TakeLine(std::string& line);

  std::size_t maxBody_;
  State state_ = State::Head;
  std::string pending_;
  int status_ = 0;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string body_;
  std::uint64_t remaining_ = 0;  // of the current length or chunk
};

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_ANSWER_PARSER_H_
