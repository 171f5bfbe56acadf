#include "output/picture_list.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <locale>
#include <memory>
#include <optional>
#include <stdexcept>

#include "imaging/picture_extensions.h"

namespace mitoitin {

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The environment's locale, or the C locale (byte order) when it names one
// this system does not have.
std::locale UserLocale() {
  try {
    return std::locale("");
  } catch (const std::runtime_error&) {
    return std::locale::classic();
  }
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

std::vector<std::string> ListPictures(const std::string& folder) {
  std::vector<std::string> names;
  if (folder.empty()) return names;
  const std::string prefix = folder.back() == '/' ? folder : folder + '/';
  std::unique_ptr<DIR, DirCloser> dir(opendir(prefix.c_str()));
  if (!dir) return names;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.' || PictureIcon(name) == 0) continue;
    // Devices, pipes and folders named like pictures are not pictures.
    if (!IsRegularFile(prefix + name)) continue;
    names.push_back(name);
  }

  const std::locale locale = UserLocale();
  const auto& collate = std::use_facet<std::collate<char>>(locale);
  std::sort(names.begin(), names.end(), [&collate](const std::string& a, const std::string& b) {
    const int order = collate.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size());
    // Names the locale ranks equal still get one fixed order.
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

}  // namespace mitoitin
