#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "upload/link_format.h"
#include "upload/placeholders.h"
#include "upload/uploader_description.h"
#include "upload/uploader_exchange.h"

namespace {

bool HasControl(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

}  // namespace

// The input is a description, a zero byte and the host's answer. Whatever
// they hold, the description is refused or read, the request is built or
// refused, and the answer is judged without a crash; a successful link in a
// web form never carries a control character, and never more quotes than
// its attributes need.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace mitoitin;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view json = input.substr(0, split);
  const std::string answerText =
      split == std::string_view::npos ? std::string() : std::string(input.substr(split + 1));

  PlaceholderContext context;
  context.hasAnswer = true;
  context.answer = answerText;
  context.regexList = {"(.)", "id=(?<id>[0-9]+)"};
  try {
    FillPlaceholders(json, context);
  } catch (const Error&) {
  }
  PlaceholdersAskingPerson(json);

  UploaderDescription description;
  try {
    description = ParseUploaderDescription(json);
  } catch (const Error&) {
    return 0;
  }
  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
  try {
    BuildUploaderRequest(description, jpeg, "kuva.jpg");
  } catch (const Error&) {
  }
  HttpAnswer answer;
  answer.status = 200;
  answer.text = answerText;
  answer.finalUrl = "https://h.example/";
  answer.headers = {{"Location", answerText.substr(0, 64)}};
  const UploadOutcome outcome = JudgeUploaderAnswer(description, answer, "kuva.jpg");
  if (outcome.state != UploadState::kOk) return 0;
  if (outcome.link.empty()) __builtin_trap();
  for (LinkFormat format : kLinkFormats) {
    if (format == LinkFormat::Snippet) continue;
    try {
      const std::string link = FormatLink(format, outcome);
      std::size_t quotes = 0;
      for (char c : link) quotes += c == '"';
      if (HasControl(link) || quotes > 4) __builtin_trap();
    } catch (const Error&) {
    }
  }
  return 0;
}
