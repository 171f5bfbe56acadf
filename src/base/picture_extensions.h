#ifndef MITOITIN_BASE_PICTURE_EXTENSIONS_H_
#define MITOITIN_BASE_PICTURE_EXTENSIONS_H_

#include <optional>
#include <string>
#include <string_view>

namespace mitoitin {

enum class PictureFormat { kJpeg, kPng, kGif, kTiff, kBmp, kHeif, kWebp };

struct PictureExtension {
  std::string_view extension;  // lower case, with the dot
  PictureFormat format;
};

// The one list of picture file extensions: the reader's fallback, the picture
// list, the folder conversion and the open dialog all take it from here.
inline constexpr PictureExtension kPictureExtensions[] = {
    {".jpg", PictureFormat::kJpeg},  {".jpeg", PictureFormat::kJpeg},
    {".bmp", PictureFormat::kBmp},   {".tif", PictureFormat::kTiff},
    {".tiff", PictureFormat::kTiff}, {".png", PictureFormat::kPng},
    {".gif", PictureFormat::kGif},   {".heic", PictureFormat::kHeif},
    {".heif", PictureFormat::kHeif}, {".avif", PictureFormat::kHeif},
    {".webp", PictureFormat::kWebp},
};

// The format the extension of `name` (after its last dot) names, in any
// letter case; nothing for other names.
std::optional<PictureFormat> FormatForName(std::string_view name);

// "*.jpg *.jpeg ..." for every extension of the list.
std::string PictureNamePatterns();

}  // namespace mitoitin

#endif  // MITOITIN_BASE_PICTURE_EXTENSIONS_H_
