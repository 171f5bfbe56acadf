#include "upload/upload_answer.h"

#include <cstddef>
#include <utility>

namespace mitoitin {
namespace {

constexpr std::size_t kWindowChars = 255;

std::string Normalise(std::string_view answer) {
  std::string out;
  out.reserve(answer.size());
  for (char c : answer) {
    if (c == '"') continue;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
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

std::optional<std::string> CutLinkSnippet(std::string_view answer) {
  const std::string text = Normalise(answer);
  const std::size_t marker = text.find("id=1");
  if (marker == std::string::npos) return std::nullopt;

  std::string_view window(text);
  window.remove_prefix(marker);
  window = window.substr(0, PrefixBytes(window, kWindowChars));

  const std::size_t link = window.find("<a");
  if (link != std::string_view::npos) window.remove_prefix(link);

  // The window starts with "<a" or "id=1": its first character is one byte.
  const std::size_t end = window.find("a>");
  if (end == std::string_view::npos) return std::string(window.substr(0, 1));
  return std::string(window.substr(0, end + 2));
}

UploadOutcome JudgeUploadAnswer(std::string_view answer) {
  if (answer.empty()) {
    return {UploadState::kNoLinkInAnswer, "",
            "Kuvapalvelin ei vastannut ajoissa tai sen vastaus oli tyhjä."};
  }
  std::optional<std::string> snippet = CutLinkSnippet(answer);
  if (!snippet) {
    return {UploadState::kNoLinkInAnswer, "",
            "Kuvapalvelimen vastauksesta ei löytynyt kuvan tunnistetta \"id=1\"."};
  }
  return {UploadState::kOk, std::move(*snippet), ""};
}

}  // namespace mitoitin
