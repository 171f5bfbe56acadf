#ifndef MITOITIN_CLI_OPTIONS_H_
#define MITOITIN_CLI_OPTIONS_H_

#include <stdexcept>
#include <string>
#include <vector>

#include "output/settings_file.h"
#include "pipeline/edit_settings.h"

namespace mitoitin::cli {

// Bad command-line arguments: exit status 2 with the usage text.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string command;  // "convert", "upload" or "settings"
  EditSettings settings;
  int textColourIndex = kDefaultTextColourIndex;  // entry of the colour list; 0 with a --text-rgb colour
  std::string prefix = kDefaultNamePrefix;
  std::string outDir;  // empty: each picture's own folder
  bool overwrite = false;
  bool json = false;
  std::string saveStages;
  int jobs = 1;
  std::string host;
  std::string uploader;    // --uploader: a description file
  std::string linkFormat;  // --link-format: empty for the stored choice
  std::string settingsFile;
  // What the settings file held, or the window's initial values: the base of
  // what the settings command writes.
  StoredSettings stored;
  bool typedTextPosition = false;
  bool typedLogoPosition = false;
  std::vector<std::string> paths;
};

// Throws UsageError. `argv[1]` is the command.
Options ParseOptions(int argc, char** argv);

std::string UsageText();

}  // namespace mitoitin::cli

#endif  // MITOITIN_CLI_OPTIONS_H_
