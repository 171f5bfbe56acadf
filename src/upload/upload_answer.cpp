#include "upload/upload_answer.h"

#include <cstddef>
#include <utility>

#include "base/ascii_text.h"

namespace mitoitin {
namespace {

constexpr std::size_t kWindowChars = 255;

std::string WithoutQuotes(std::string_view answer) {
  std::string out;
  out.reserve(answer.size());
  for (char c : answer) {
    if (c != '"') out += c;
  }
  return out;
}

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Byte length of the first `chars` UTF-8 characters of `text`. Stray
// continuation bytes belong to the character before them, so a cut never
// splits a sequence.
std::size_t PrefixBytes(std::string_view text, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t n = 0; n < chars && i < text.size(); ++n) {
    ++i;
    while (i < text.size() && IsContinuationByte(text[i])) ++i;
  }
  return i;
}

// The value of `attribute` ("href=") in the snippet, which has no quotes:
// up to the next blank or ">".
std::string AttributeValue(const std::string& snippet, std::string_view attribute) {
  const std::size_t at = LowerAscii(snippet).find(attribute);
  if (at == std::string::npos) return "";
  const std::size_t start = at + attribute.size();
  const std::size_t end = snippet.find_first_of(" \t\r\n>", start);
  return snippet.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

const char* UploadStateLabel(UploadState state) {
  switch (state) {
    case UploadState::kOk:
      return "OK!";
    case UploadState::kNothingToSend:
      return "Virhe1!";
    case UploadState::kNoLinkInAnswer:
      return "Virhe2!";
    case UploadState::kSnippetNotTaken:
      return "Virhe4!";
  }
  return "";
}

UploadOutcome FailedUpload(UploadState state, std::string reason) {
  UploadOutcome outcome;
  outcome.state = state;
  outcome.reason = std::move(reason);
  return outcome;
}

std::optional<std::string> CutLinkSnippet(std::string_view answer) {
  // The markers are found in the lower-cased copy; the snippet is cut from
  // the answer as it came, since links may be case-sensitive.
  const std::string text = WithoutQuotes(answer);
  const std::string lower = LowerAscii(text);
  const std::size_t marker = lower.find("id=1");
  if (marker == std::string::npos) return std::nullopt;

  const std::size_t windowBytes = PrefixBytes(std::string_view(text).substr(marker), kWindowChars);
  const std::string_view window = std::string_view(lower).substr(marker, windowBytes);

  std::size_t start = window.find("<a");
  if (start == std::string_view::npos) start = 0;

  // The snippet starts with "<a" or "id=1": its first character is one byte.
  const std::size_t end = window.find("a>", start);
  if (end == std::string_view::npos) return text.substr(marker + start, 1);
  return text.substr(marker + start, end + 2 - start);
}

UploadOutcome JudgeUploadAnswer(std::string_view answer) {
  if (answer.empty()) {
    return FailedUpload(UploadState::kNoLinkInAnswer,
                        "Kuvapalvelin ei vastannut ajoissa tai sen vastaus oli tyhjä.");
  }
  std::optional<std::string> snippet = CutLinkSnippet(answer);
  if (!snippet) {
    return FailedUpload(UploadState::kNoLinkInAnswer,
                        "Kuvapalvelimen vastauksesta ei löytynyt kuvan tunnistetta \"id=1\".");
  }
  UploadOutcome outcome;
  outcome.state = UploadState::kOk;
  outcome.snippet = std::move(*snippet);
  outcome.link = AttributeValue(outcome.snippet, "href=");
  outcome.thumbnail = AttributeValue(outcome.snippet, "src=");
  return outcome;
}

}  // namespace mitoitin
