#ifndef MITOITIN_OUTPUT_CONVERSION_PLAN_H_
#define MITOITIN_OUTPUT_CONVERSION_PLAN_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "pipeline/defaults.h"

namespace mitoitin {

// How output files are named and where they go.
struct NamingSettings {
  std::string prefix = kDefaultNamePrefix;
  bool useTargetFolder = false;
  std::string targetFolder;
};

// One picture of a run and where its result goes.
struct PlannedPicture {
  std::size_t index = 0;  // in the list
  std::string outputPath;
  // The earlier picture of the list whose result has the same name: this one
  // is skipped, not written.
  std::optional<std::size_t> sameNameAs;
};

// The order in which a run converts `pictures`: list order, except that a
// picture whose result would replace another picture of the list comes after
// that one, so no picture is replaced before it has been read. Of pictures
// whose results have one name the first in the list is converted and the
// others are skipped. Paths are compared as the files they name.
std::vector<PlannedPicture> PlanConversion(const std::vector<std::string>& pictures,
                                           const NamingSettings& naming);

// "Ohitettu: sama tallennusnimi kuin <first>"
std::string SameNameText(const std::string& first);

}  // namespace mitoitin

#endif  // MITOITIN_OUTPUT_CONVERSION_PLAN_H_
