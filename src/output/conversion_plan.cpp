#include "output/conversion_plan.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <system_error>

#include "output/output_naming.h"

namespace mitoitin {

namespace {

// Where `source` is saved: its folder is the part up to the last "/".
std::string OutputPathOf(const std::string& source, const NamingSettings& naming) {
  const std::size_t slash = source.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : source.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
  return OutputPath(folder, name, naming.prefix, naming.useTargetFolder, naming.targetFolder);
}

// Equal for two paths of one file: an existing file by its device and
// inode (links, "./", a folder named twice), any other by its absolute path
// with the existing folders resolved.
std::string FileKey(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    return "i" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
  return "p" + (ec ? absolute.lexically_normal() : resolved).string();
}

}  // namespace

std::vector<PlannedPicture> PlanConversion(const std::vector<std::string>& pictures,
                                           const NamingSettings& naming) {
  const std::size_t count = pictures.size();
  std::vector<PlannedPicture> steps(count);
  std::map<std::string, std::size_t> firstWithOutput;
  std::map<std::string, std::size_t> pictureOfSource;
  std::vector<std::string> outputKeys(count);
  for (std::size_t i = 0; i < count; ++i) {
    steps[i].index = i;
    steps[i].outputPath = OutputPathOf(pictures[i], naming);
    outputKeys[i] = FileKey(steps[i].outputPath);
    const auto [first, isFirst] = firstWithOutput.emplace(outputKeys[i], i);
    if (!isFirst) steps[i].sameNameAs = first->second;
    pictureOfSource.emplace(FileKey(pictures[i]), i);
  }

  // The picture a result would replace goes first; those pairs form chains,
  // as no two converted pictures share an output.
  std::vector<PlannedPicture> order;
  std::vector<bool> placed(count, false);
  const std::function<void(std::size_t)> place = [&](std::size_t i) {
    if (placed[i]) return;
    placed[i] = true;
    if (!steps[i].sameNameAs) {
      const auto replaced = pictureOfSource.find(outputKeys[i]);
      if (replaced != pictureOfSource.end() && replaced->second != i &&
          !steps[replaced->second].sameNameAs) {
        place(replaced->second);
      }
    }
    order.push_back(steps[i]);
  };
  for (std::size_t i = 0; i < count; ++i) place(i);
  return order;
}

std::string SameNameText(const std::string& first) {
  return "Ohitettu: sama tallennusnimi kuin " + first;
}

}  // namespace mitoitin
