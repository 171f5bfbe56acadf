#include <cstddef>
#include <cstdint>
#include <string_view>

#include "upload/upload_answer.h"

// A found snippet is cut from the answer, so it is never longer than the
// answer and holds no double quote.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  const auto snippet = mitoitin::CutLinkSnippet(answer);
  if (snippet && (snippet->size() > answer.size() || snippet->find('"') != std::string::npos)) {
    __builtin_trap();
  }
  mitoitin::JudgeUploadAnswer(answer);
  return 0;
}
