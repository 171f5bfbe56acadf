#include "output/save.h"

#include <sys/stat.h>

namespace mitoitin {

SaveOutcome SaveJpeg(const std::vector<std::uint8_t>& jpeg, const std::string& path,
                    const OverwriteQuestion& mayOverwrite) {
  struct stat existing;
  if (::stat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) {
    throw SaveError(path + ": on kansio");
  }
  // A link counts as a file even when it leads nowhere.
  if (::lstat(path.c_str(), &existing) == 0 && (!mayOverwrite || !mayOverwrite(path))) {
    return SaveOutcome::kSkipped;
  }
  try {
    WriteFileAtomically(path, jpeg.data(), jpeg.size());
  } catch (const Error& e) {
    throw SaveError(e.what());
  }
  return SaveOutcome::kSaved;
}

}  // namespace mitoitin
