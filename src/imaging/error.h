#ifndef MITOITIN_IMAGING_ERROR_H_
#define MITOITIN_IMAGING_ERROR_H_

#include <stdexcept>
#include <string>

namespace mitoitin {

// Every failure the core reports. The text is shown to the user as it stands,
// so it is Finnish wherever the user meets it.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A picture file that cannot be read: "Kuvaa ei voi lukea: <file>: <why>".
class ReadError : public Error {
 public:
  ReadError(const std::string& file, const std::string& why)
      : Error("Kuvaa ei voi lukea: " + file + ": " + why) {}
};

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_ERROR_H_
