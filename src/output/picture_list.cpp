#include "output/picture_list.h"

#include <dirent.h>

#include <unicode/ucol.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "base/paths.h"
#include "base/picture_extensions.h"

namespace mitoitin {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

struct CollatorCloser {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};

// Finnish order from ICU's own data, so that it does not depend on which
// locales the system has installed. Null only when ICU cannot give one.
std::unique_ptr<UCollator, CollatorCloser> FinnishCollator() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCollator, CollatorCloser> collator(ucol_open("fi_FI", &status));
  if (U_FAILURE(status)) return nullptr;
  return collator;
}

// Negative, zero or positive; invalid UTF-8 compares as U+FFFD.
int Compare(const UCollator* collator, const std::string& a, const std::string& b) {
  if (collator == nullptr) return 0;
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult order =
      ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                       static_cast<int32_t>(b.size()), &status);
  return U_FAILURE(status) ? 0 : static_cast<int>(order);
}

}  // namespace

int PictureIcon(const std::string& name) {
  const std::optional<PictureFormat> format = FormatForName(name);
  if (!format) return 0;
  switch (*format) {
    case PictureFormat::kJpeg:
      return 1;
    case PictureFormat::kBmp:
      return 2;
    case PictureFormat::kTiff:
      return 3;
    case PictureFormat::kPng:
    case PictureFormat::kGif:
    case PictureFormat::kHeif:
    case PictureFormat::kWebp:
      return 4;
  }
  return 0;
}

bool IsListedPicture(const std::string& folder, const std::string& name) {
  if (name.empty() || name[0] == '.' || PictureIcon(name) == 0) return false;
  // Devices, pipes and folders named like pictures are not pictures.
  return IsRegularFile(WithTrailingSlash(folder) + name);
}

std::vector<std::string> ListPictures(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  const std::string prefix = WithTrailingSlash(folder);
  std::unique_ptr<DIR, DirCloser> dir(opendir(prefix.c_str()));
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (IsListedPicture(prefix, name)) names.push_back(name);
  }

  const auto collator = FinnishCollator();
  std::sort(names.begin(), names.end(), [&collator](const std::string& a, const std::string& b) {
    const int order = Compare(collator.get(), a, b);
    // Names the collator ranks equal still get one fixed order.
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

}  // namespace mitoitin
