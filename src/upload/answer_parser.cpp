/*
 * Parses one HTTP/1.x answer incrementally as a state machine. Feed appends bytes to pending_ and
 * runs states until one needs more input. Head parses the status line and headers through
 * ParseHead, then StartBody picks the framing. Length and ChunkData copy bytes into body_ through
 * AppendBody, which enforces maxBody_. Chunked answers cycle ChunkSize, ChunkData and ChunkEnd
 * until a zero-size chunk, then read Trailer lines. Close must follow the end of the connection,
 * because an until-close body only finishes there.
 */
#include "upload/answer_parser.h"

#include <algorithm>

namespace mitoitin {
namespace {

constexpr std::size_t kMaxHeadBytes = 64 * 1024;
// The head limit is checked while waiting for the blank line and again on the found head; the line
// limit covers chunk-size and trailer lines.
constexpr std::size_t kMaxLineBytes = 8 * 1024;

// ASCII-only lower-casing, independent of the locale.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// At most 18 digits keeps the value below 10^18, so it cannot overflow 64 bits; an empty, signed
// or blank-containing value throws.
std::uint64_t ParseDecimal(std::string_view text) {
  if (text.empty() || text.size() > 18) throw HttpProtocolError("bad length");
  std::uint64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) throw HttpProtocolError("bad length");
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// Chunk extensions after ';' are dropped. At most 15 hex digits keeps the value below 2^60.
// Example: "1A;x=y" becomes "1A", which is 1*16+10 = 26.
std::uint64_t ParseChunkSize(std::string_view line) {
  line = Trim(line.substr(0, line.find(';')));
  if (line.empty() || line.size() > 15) throw HttpProtocolError("bad chunk size");
  std::uint64_t value = 0;
  for (char c : line) {
    const char l = Lower(c);
    int digit;
    if (IsDigit(l)) digit = l - '0';
    else if (l >= 'a' && l <= 'f') digit = l - 'a' + 10;
    else throw HttpProtocolError("bad chunk size");
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  return value;
}

}  // namespace

std::string HttpAnswerParser::header(std::string_view name) const {
  // Linear search in arrival order, so a repeated header gives its first value.
  for (const auto& [key, value] : headers_) {
    if (EqualsNoCase(key, name)) return value;
  }
  return "";
}

bool HttpAnswerParser::TakeLine(std::string& line) {
  const std::size_t end = pending_.find("\r\n");
  if (end == std::string::npos) {
    // Once more than 8 KiB is buffered without a CRLF, the line can never be accepted, so it
    // throws instead of buffering further.
    if (pending_.size() > kMaxLineBytes) throw HttpProtocolError("line too long");
    return false;
  }
  line = pending_.substr(0, end);
  pending_.erase(0, end + 2);
  return true;
}

// `head` excludes the blank line, which Feed strips before calling.
void HttpAnswerParser::ParseHead(std::string_view head) {
  const std::size_t lineEnd = head.find("\r\n");
  const std::string_view statusLine = head.substr(0, lineEnd);
  // "HTTP/1.x 200 Reason"
  if (statusLine.size() < 12 || statusLine.substr(0, 7) != "HTTP/1." || !IsDigit(statusLine[7]) ||
      statusLine[8] != ' ' || !IsDigit(statusLine[9]) || !IsDigit(statusLine[10]) ||
      !IsDigit(statusLine[11]) || (statusLine.size() > 12 && statusLine[12] != ' ')) {
    throw HttpProtocolError("bad status line");
  }
  // "HTTP/1." fills positions 0..6, the minor version digit is at 7, a space at 8 and the three
  // status digits at 9..11. Example: "HTTP/1.1 200 OK" gives 2*100+0+0 = 200.
  status_ = (statusLine[9] - '0') * 100 + (statusLine[10] - '0') * 10 + (statusLine[11] - '0');
  if (status_ < 100) throw HttpProtocolError("bad status");
  // Cleared because a 1xx head is replaced by the head that follows it.
  headers_.clear();
  std::string_view rest = lineEnd == std::string_view::npos ? "" : head.substr(lineEnd + 2);
  while (!rest.empty()) {
    const std::size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? "" : rest.substr(end + 2);
    const std::size_t colon = line.find(':');
    // A line without a colon, with an empty name, or starting with a blank (a folded continuation)
    // is refused.
    if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' ||
        line.front() == '\t') {
      throw HttpProtocolError("bad header");
    }
    headers_.emplace_back(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
  }
}

void HttpAnswerParser::StartBody() {
  // An interim 1xx answer sends parsing back to Head, so the real answer can follow in the same
  // bytes.
  if (status_ < 200) {
    state_ = State::Head;
    return;
  }
  // 204 and 304 answers have no body, whatever their headers say.
  if (status_ == 204 || status_ == 304) {
    state_ = State::Done;
    return;
  }
  std::string coding = header("Transfer-Encoding");
  for (char& c : coding) c = Lower(c);
  // Transfer-Encoding takes precedence over Content-Length. Only the single value "chunked" is
  // accepted; a list such as "gzip, chunked" throws.
  if (!coding.empty()) {
    if (Trim(coding) != "chunked") throw HttpProtocolError("unknown transfer coding");
    state_ = State::ChunkSize;
    return;
  }
  const std::string length = header("Content-Length");
  if (!length.empty()) {
    remaining_ = ParseDecimal(Trim(length));
    // An oversized length is refused before any body byte is read.
    if (remaining_ > maxBody_) throw HttpAnswerTooLarge("too large");
    state_ = remaining_ == 0 ? State::Done : State::Length;
    return;
  }
  // Without a framing header, the body runs until Close.
  state_ = State::UntilClose;
}

void HttpAnswerParser::AppendBody(std::string_view bytes) {
  // Checked before appending, so body_ never grows past maxBody_.
  if (body_.size() + bytes.size() > maxBody_) throw HttpAnswerTooLarge("too large");
  body_.append(bytes);
}

void HttpAnswerParser::Feed(std::string_view bytes) {
  // Bytes arriving after the answer is done are ignored.
  if (state_ == State::Done) return;
  pending_.append(bytes);
  for (;;) {
    switch (state_) {
      case State::Head: {
        const std::size_t end = pending_.find("\r\n\r\n");
        if (end == std::string::npos) {
          if (pending_.size() > kMaxHeadBytes) throw HttpProtocolError("head too long");
          // A status line that cannot become HTTP is refused at once.
          if (pending_.size() >= 5 && pending_.compare(0, 5, "HTTP/") != 0) {
            throw HttpProtocolError("not HTTP");
          }
          return;
        }
        // The terminator can arrive in one large piece, so the head length is checked again here.
        if (end > kMaxHeadBytes) throw HttpProtocolError("head too long");
        ParseHead(std::string_view(pending_).substr(0, end));
        pending_.erase(0, end + 4);
        StartBody();
        // The break loops back, so bytes that followed the head in the same feed are handled by
        // the new state.
        break;
      }
      case State::Length:
      case State::ChunkData: {
        if (pending_.empty()) return;
        // Example: with remaining 10 and 4 bytes pending, 4 are copied, remaining becomes 6, and
        // Feed returns for more.
        const std::size_t n = static_cast<std::size_t>(
            std::min<std::uint64_t>(remaining_, pending_.size()));
        AppendBody(std::string_view(pending_).substr(0, n));
        pending_.erase(0, n);
        remaining_ -= n;
        if (remaining_ > 0) return;
        state_ = state_ == State::Length ? State::Done : State::ChunkEnd;
        break;
      }
      case State::ChunkSize: {
        std::string line;
        if (!TakeLine(line)) return;
        remaining_ = ParseChunkSize(line);
        // Each chunk's declared size is checked against the limit before any of its data is read.
        if (body_.size() + remaining_ > maxBody_) throw HttpAnswerTooLarge("too large");
        state_ = remaining_ == 0 ? State::Trailer : State::ChunkData;
        break;
      }
      case State::ChunkEnd: {
        if (pending_.size() < 2) return;
        // The two bytes after a chunk's data must be exactly CRLF.
        if (pending_.compare(0, 2, "\r\n") != 0) throw HttpProtocolError("bad chunk end");
        pending_.erase(0, 2);
        state_ = State::ChunkSize;
        break;
      }
      case State::Trailer: {
        std::string line;
        if (!TakeLine(line)) return;
        // Trailer lines are discarded; the empty line ends the answer.
        if (line.empty()) state_ = State::Done;
        break;
      }
      case State::UntilClose:
        AppendBody(pending_);
        pending_.clear();
        return;
      case State::Done:
        // Drops leftover bytes that arrived in the same feed after the answer ended.
        pending_.clear();
        return;
    }
  }
}

void HttpAnswerParser::Close() {
  // Only an until-close body may end at the close; any other unfinished state throws, including
  // Head before any status line.
  if (state_ == State::UntilClose) state_ = State::Done;
  if (state_ != State::Done) throw HttpProtocolError("answer cut short");
}

}  // namespace mitoitin
