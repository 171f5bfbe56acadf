/*
 * Helpers shared by the tests. TempDir makes a uniquely named folder and, on destruction, makes
 * every entry writable before deleting it. EndsWithin bounds how long an action may run and
 * releases a reader blocked on a FIFO. The bitmap helpers give solid or seed-repeatable random
 * pictures, and the file and path helpers read and write whole files and locate samples under the
 * source tree.
 */
#include "test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <thread>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mitoitin::testing {

TempDir::TempDir() {
  // mkdtemp fills in the trailing XXXXXX in place, so after the call the pattern buffer holds the
  // created folder's name.
  std::string pattern = (std::filesystem::temp_directory_path() / "mitoitin-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Every filesystem call takes ec, so the destructor never throws and its failures are ignored.
  std::error_code ec;
  // Tests may leave read-only folders behind; open them up before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  // The recursive iterator visits only entries below path_, so the root needs the same owner rwx
  // bits added separately.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

bool EndsWithin(const std::function<void()>& action, std::chrono::seconds limit,
                const std::string& fifo) {
  // The returned future waits for the action when it is destroyed, so the function cannot return
  // while the action still runs; the loop below keeps working until it ends.
  std::future<void> done = std::async(std::launch::async, action);
  if (done.wait_for(limit) == std::future_status::ready) return true;
  while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    // A non-blocking open for writing fails while no reader has the FIFO open. Once it succeeds,
    // closing it at once lets a blocked reader see an empty stream. The loop retries this every 10
    // ms until the action ends.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  // Reached only after the action has ended, late.
  return false;
}

Bitmap RandomBitmap(int width, int height, std::uint32_t seed) {
  Bitmap bitmap(width, height);
  // Only the first width*3 bytes of each row are then randomised, so any other bytes keep the zero
  // from this fill.
  bitmap.Fill(0, 0, 0);
  std::mt19937 rng(seed);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = bitmap.row(y);
    // Each byte is the low 8 bits of one mt19937 draw, so equal seeds give byte-equal pictures.
    for (int i = 0; i < width * 3; ++i) p[i] = static_cast<std::uint8_t>(rng());
  }
  return bitmap;
}

Bitmap SolidBitmap(int width, int height, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  Bitmap bitmap(width, height);
  bitmap.Fill(b, g, r);
  return bitmap;
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  // istreambuf_iterator copies raw bytes without skipping whitespace.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked after writing, so a failed open and a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The value comes from a build-time macro.
std::string SourceDir() { return MITOITIN_SOURCE_DIR; }

std::string SamplePath(const std::string& name) { return SourceDir() + "/samples/" + name; }

}  // namespace mitoitin::testing
