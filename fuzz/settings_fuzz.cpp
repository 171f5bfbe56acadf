#include <cstddef>
#include <cstdint>
#include <string_view>

#include "output/settings_file.h"

// Whatever the file holds, the settings read from it write back as exactly
// kSettingsLineCount lines: no text may smuggle a line break in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using mitoitin::StoredSettings;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const StoredSettings read = mitoitin::ReadSettingsText(text, StoredSettings{});
  const std::string written = mitoitin::WriteSettingsText(read);
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = written.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  if (lines != mitoitin::kSettingsLineCount) __builtin_trap();
  return 0;
}
