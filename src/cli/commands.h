#ifndef MITOITIN_CLI_COMMANDS_H_
#define MITOITIN_CLI_COMMANDS_H_

#include "cli/options.h"

namespace mitoitin::cli {

// Each returns the exit status: 0 success, 1 a picture or the upload failed.
int RunConvert(const Options& options);
int RunUpload(const Options& options, int argc, char** argv);
int RunSettings(const Options& options);

}  // namespace mitoitin::cli

#endif  // MITOITIN_CLI_COMMANDS_H_
