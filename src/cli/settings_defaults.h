#ifndef MITOITIN_CLI_SETTINGS_DEFAULTS_H_
#define MITOITIN_CLI_SETTINGS_DEFAULTS_H_

#include <string>

#include "cli/options.h"
#include "output/settings_file.h"

namespace mitoitin::cli {

// Reads a settings file as the window does at start-up and makes its values
// the defaults of every option. Throws Error when the file cannot be read.
void ApplySettingsFile(const std::string& path, Options& options);

// What the window's save command would write for these options.
StoredSettings ToStoredSettings(const Options& options);

}  // namespace mitoitin::cli

#endif  // MITOITIN_CLI_SETTINGS_DEFAULTS_H_
