/*
 * Handles --version before any setup, then prepares picture memory and temporary-file cleanup,
 * sets the locale, parses the options and runs one command. Exit status 2 means the arguments or
 * settings file were rejected, 1 means another error escaped, and otherwise the command's own
 * status is returned.
 */
#include <clocale>
#include <cstring>
#include <iostream>

#include "base/error.h"
#include "base/temporary_files.h"
#include "cli/commands.h"
#include "cli/options.h"
#include "imaging/memory_tuning.h"
#include "version.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "mitoitin-cli " << mitoitin::kVersion << "\n";
    return 0;
  }
  mitoitin::KeepPictureMemory();
  mitoitin::RemoveTemporaryFilesOnSignals();
  // System messages in the user's language, as the window gives them.
  std::setlocale(LC_ALL, "");
  // Numbers keep the C form, with '.' as the decimal point, while the other categories follow the
  // user's locale.
  std::setlocale(LC_NUMERIC, "C");
  using namespace mitoitin::cli;
  Options options;
  try {
    options = ParseOptions(argc, argv);
  } catch (const UsageError& e) {
    std::cerr << "mitoitin-cli: " << e.what() << "\n\n" << UsageText();
    return 2;
  } catch (const mitoitin::Error& e) {
    std::cerr << "mitoitin-cli: " << e.what() << "\n";
    return 2;
  }
  try {
    if (options.command == "convert") return RunConvert(options);
    if (options.command == "upload") return RunUpload(options, argc, argv);
    // ParseOptions accepts only three commands, so anything else reaching this line is "settings".
    return RunSettings(options);
  } catch (const UsageError& e) {
    std::cerr << "mitoitin-cli: " << e.what() << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "mitoitin-cli: " << e.what() << "\n";
    return 1;
  }
}
