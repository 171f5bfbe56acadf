#ifndef MITOITIN_BASE_TEMPORARY_FILES_H_
#define MITOITIN_BASE_TEMPORARY_FILES_H_

#include <string>

namespace mitoitin {

// The temporary files being written at this moment, kept in fixed memory
// that a signal handler may read.

// Remembers `path` until ForgetTemporaryFile; returns the ticket for that, or
// -1 when the path is too long or too many are written at once (that file is
// then not removed on a signal).
int RememberTemporaryFile(const std::string& path);
void ForgetTemporaryFile(int ticket);

// Removes every remembered file. Async-signal-safe.
void RemoveTemporaryFiles();

// From now on SIGINT, SIGTERM and SIGHUP remove the temporary files, then
// end the program as the signal would have. A signal that is ignored stays
// ignored.
void RemoveTemporaryFilesOnSignals();

}  // namespace mitoitin

#endif  // MITOITIN_BASE_TEMPORARY_FILES_H_
