#ifndef MITOITIN_TESTS_TEST_SUPPORT_H_
#define MITOITIN_TESTS_TEST_SUPPORT_H_

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "imaging/bitmap.h"

namespace mitoitin::testing {

using Bytes = std::vector<std::uint8_t>;

// A fresh empty folder under the system's temporary folder, removed on exit.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Random pixels (padding zeroed), repeatable for a seed.
Bitmap RandomBitmap(int width, int height, std::uint32_t seed);
// One colour everywhere.
Bitmap SolidBitmap(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r);

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);

// Runs `action` on a thread and tells whether it ended within `limit`. A
// reader still waiting on the FIFO `fifo` then is let go (it sees an empty
// stream), so that the test itself always ends.
bool EndsWithin(const std::function<void()>& action, std::chrono::seconds limit,
                const std::string& fifo);

std::string SourceDir();
std::string SamplePath(const std::string& name);  // samples/<name>

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_TEST_SUPPORT_H_
