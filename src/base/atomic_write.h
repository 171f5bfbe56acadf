#ifndef MITOITIN_BASE_ATOMIC_WRITE_H_
#define MITOITIN_BASE_ATOMIC_WRITE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "base/error.h"

namespace mitoitin {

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

}  // namespace mitoitin

#endif  // MITOITIN_BASE_ATOMIC_WRITE_H_
