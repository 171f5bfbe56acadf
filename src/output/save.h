#ifndef MITOITIN_OUTPUT_SAVE_H_
#define MITOITIN_OUTPUT_SAVE_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imaging/error.h"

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

// Replaces `path` with `size` bytes all at once: the bytes go to a temporary
// file in the same folder, which is renamed over `path` only when complete.
// On failure `path` is untouched, no temporary file remains, and Error says
// "<path>: <why>". An existing file is replaced only when the user may write
// it. The file gets `mode` when given; otherwise a replaced file keeps its
// permissions and a new one gets those of any new file (umask). A link at
// `path` is replaced itself, never written through. The temporary file is
// also removed when RemoveTemporaryFilesOnSignals' signals end the program.
void WriteFileAtomically(const std::string& path, const std::uint8_t* data, std::size_t size,
                         std::optional<unsigned> mode = std::nullopt);

// Writes the result JPEG to `path`, asking before replacing a file or a link,
// also a link that leads nowhere. Throws SaveError; a folder at `path` is
// refused before anything is asked.
SaveOutcome Talleta(const std::vector<std::uint8_t>& jpeg, const std::string& path,
                    const OverwriteQuestion& mayOverwrite);

}  // namespace mitoitin

#endif  // MITOITIN_OUTPUT_SAVE_H_
