/*
 * Matches file names against kPictureExtensions and builds the glob list from the same table, so
 * both follow its order.
 */
#include "base/picture_extensions.h"

#include <algorithm>
#include <cctype>

namespace mitoitin {

std::optional<PictureFormat> FormatForName(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  // The extension keeps its dot, as the table entries do. A name ending in a dot gives "." and
  // matches nothing.
  const std::string_view ext = name.substr(dot);
  for (const PictureExtension& known : kPictureExtensions) {
    if (std::ranges::equal(ext, known.extension, [](char a, char b) {
          // Only the name's side is lowered, so "a.JPG" matches ".jpg".
          return std::tolower(static_cast<unsigned char>(a)) == b;
        })) {
      return known.format;
    }
  }
  return std::nullopt;
}

std::string PictureNamePatterns() {
  std::string patterns;
  for (const PictureExtension& known : kPictureExtensions) {
    if (!patterns.empty()) patterns += ' ';
    patterns += '*';
    patterns += known.extension;
  }
  return patterns;
}

}  // namespace mitoitin
