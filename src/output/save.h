#ifndef MITOITIN_OUTPUT_SAVE_H_
#define MITOITIN_OUTPUT_SAVE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/atomic_write.h"
#include "base/error.h"

namespace mitoitin {

// "Kuvan tallennus epäonnistui! (<why>)"
class SaveError : public Error {
 public:
  explicit SaveError(const std::string& why) : Error("Kuvan tallennus epäonnistui! (" + why + ")") {}
};

// Asked with the output path, only when a file is already there; true
// replaces it.
using OverwriteQuestion = std::function<bool(const std::string& path)>;

enum class SaveOutcome { kSaved, kSkipped };

// Writes the result JPEG to `path`, asking before replacing a file or a link,
// also a link that leads nowhere. Throws SaveError; a folder at `path` is
// refused before anything is asked.
SaveOutcome SaveJpeg(const std::vector<std::uint8_t>& jpeg, const std::string& path,
                    const OverwriteQuestion& mayOverwrite);

}  // namespace mitoitin

#endif  // MITOITIN_OUTPUT_SAVE_H_
