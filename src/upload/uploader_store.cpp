/*
 * Keeps uploader descriptions as .sxcu files in a folder under the settings folder, and remembers
 * the chosen uploader and link format in a small text file. Every read goes through ReadBounded,
 * which refuses anything but a regular file and stops once the limit is passed. Every file name
 * that comes from outside is checked by IsStoredName before a path is formed from it. Importing
 * reads and parses the source first and only then writes a copy under a cleaned name, so a
 * description that does not parse is not stored.
 */
#include "upload/uploader_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "base/atomic_write.h"
#include "base/error.h"

namespace mitoitin {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxChoiceBytes = 4096;

class FileHandle {
 public:
  // Owns the descriptor and closes it on every exit, including the throws that follow a successful
  // open.
  explicit FileHandle(int fd) : fd_(fd) {}
  ~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string SystemMessage(int error) { return std::system_category().message(error); }

// At most `limit` + 1 bytes of a regular file, so that an over-long one shows.
std::string ReadBounded(const fs::path& path, std::size_t limit) {
  // O_NONBLOCK keeps open from waiting on a FIFO or device, which the S_ISREG check then refuses.
  const FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.get() < 0) throw Error(SystemMessage(errno));
  struct stat st {};
  if (::fstat(file.get(), &st) != 0) throw Error(SystemMessage(errno));
  if (!S_ISREG(st.st_mode)) throw Error("ei ole tavallinen tiedosto");
  std::string text;
  char buffer[65536];
  // Reading stops once more than `limit` bytes are held, so a caller sees an over-long file as a
  // size above the limit without the whole file being read.
  while (text.size() <= limit) {
    const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
    // An interrupted read is retried rather than reported.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error(SystemMessage(errno));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

fs::path StoreFolder(const fs::path& settingsFolder) { return settingsFolder / kUploaderFolderName; }

std::string StoredName(const fs::path& source) {
  std::string name;
  for (char c : source.stem().string()) {
    // Every byte outside ASCII letters, digits, "-", "_" and "." becomes "_", so "My Host!.sxcu"
    // is stored as "My_Host_.sxcu"; leading dots are then removed, so the stored file is not
    // hidden.
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    name += plain ? c : '_';
  }
  while (!name.empty() && name.front() == '.') name.erase(0, 1);
  return (name.empty() ? "kuvapalvelin" : name) + ".sxcu";
}

// Only plain names made by StoredName reach the folder.
bool IsStoredName(const std::string& name) {
  // Refuses empty names, names with a leading dot or a slash, and names that do not end in ".sxcu"
  // after at least one other character, so "x.sxcu" passes while ".sxcu" and "../a.sxcu" do not.
  return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
         name.size() > 5 && name.compare(name.size() - 5, 5, ".sxcu") == 0;
}

}  // namespace

UploaderDescription LoadUploaderDescription(const fs::path& path) {
  try {
    const std::string text = ReadBounded(path, kMaxDescriptionBytes);
    // ReadBounded may return more than the limit; any text over it marks an over-long file.
    if (text.size() > kMaxDescriptionBytes) throw Error("tiedosto on suurempi kuin 1 Mt");
    UploaderDescription description = ParseUploaderDescription(text);
    // A description without Name is shown under its file's stem.
    if (description.name.empty()) description.name = path.stem().string();
    return description;
  } catch (const Error& e) {
    throw Error("Kuvapalvelimen kuvaus " + path.string() + " ei kelpaa: " + e.what());
  }
}

std::string ImportUploaderDescription(const fs::path& settingsFolder, const fs::path& source) {
  const std::string text = [&] {
    try {
      return ReadBounded(source, kMaxDescriptionBytes);
    } catch (const Error& e) {
      throw Error("Kuvapalvelimen kuvaus " + source.string() + " ei kelpaa: " + e.what());
    }
  }();
  try {
    // The source is parsed only to check it; the stored copy is the exact bytes that were read.
    if (text.size() > kMaxDescriptionBytes) throw Error("tiedosto on suurempi kuin 1 Mt");
    ParseUploaderDescription(text);
  } catch (const Error& e) {
    throw Error("Kuvapalvelimen kuvaus " + source.string() + " ei kelpaa: " + e.what());
  }
  const fs::path folder = StoreFolder(settingsFolder);
  const std::string name = StoredName(source);
  try {
    std::error_code error;
    if (!fs::create_directories(folder, error) && error) {
      throw Error(folder.string() + ": " + error.message());
    }
    // The folder is limited to its owner and the file is written as 0600, as headers and arguments
    // are marked secret.
    fs::permissions(folder, fs::perms::owner_all, error);
    WriteFileAtomically((folder / name).string(), reinterpret_cast<const std::uint8_t*>(text.data()),
                        text.size(), 0600);
  } catch (const Error& e) {
    throw Error(std::string("Kuvapalvelimen kuvausta ei voi tallentaa: ") + e.what());
  }
  return name;
}

std::vector<StoredUploader> ListStoredUploaders(const fs::path& settingsFolder) {
  std::vector<StoredUploader> list;
  std::error_code error;
  // A missing or unreadable folder ends the loop through the error code and gives an empty or
  // partial list instead of a throw.
  for (fs::directory_iterator it(StoreFolder(settingsFolder), error), end; !error && it != end;
       it.increment(error)) {
    const std::string fileName = it->path().filename().string();
    if (!IsStoredName(fileName)) continue;
    try {
      list.push_back({fileName, LoadUploaderDescription(it->path()).name});
    } catch (const Error&) {
      // A file that no longer reads as a description is not offered.
    }
  }
  // Sorted by file name, because directory order is unspecified.
  std::sort(list.begin(), list.end(),
            [](const StoredUploader& a, const StoredUploader& b) { return a.fileName < b.fileName; });
  return list;
}

UploaderDescription LoadStoredUploader(const fs::path& settingsFolder, const std::string& fileName) {
  // Checking the name first keeps a name from outside from forming a path beyond the store folder.
  if (!IsStoredName(fileName)) {
    throw Error("Kuvapalvelimen kuvausta \"" + fileName + "\" ei ole tallennettu.");
  }
  return LoadUploaderDescription(StoreFolder(settingsFolder) / fileName);
}

void RemoveStoredUploader(const fs::path& settingsFolder, const std::string& fileName) {
  // A name that could not have been stored is ignored; fs::remove with an error code reports no
  // error for a file that is already gone.
  if (!IsStoredName(fileName)) return;
  std::error_code error;
  fs::remove(StoreFolder(settingsFolder) / fileName, error);
  if (error) {
    throw Error("Kuvapalvelimen kuvausta " + fileName + " ei voi poistaa: " + error.message());
  }
}

UploadChoice ReadUploadChoice(const fs::path& settingsFolder) {
  UploadChoice choice;
  std::string text;
  try {
    text = ReadBounded(settingsFolder / kUploadChoiceFileName, kMaxChoiceBytes);
  } catch (const Error&) {
    // A missing or unreadable choice file gives the default choice.
    return choice;
  }
  const std::size_t lineEnd = text.find('\n');
  const std::string first = text.substr(0, lineEnd);
  // The second line runs up to the next newline or to the text's end: "a.sxcu\nlink\n" gives
  // "a.sxcu" and "link".
  const std::string second =
      lineEnd == std::string::npos ? "" : text.substr(lineEnd + 1, text.find('\n', lineEnd + 1) - lineEnd - 1);
  // Each line is checked on its own, so a bad uploader name leaves the default uploader while a
  // valid format is still taken.
  if (IsStoredName(first)) choice.uploader = first;
  if (const std::optional<LinkFormat> format = ParseLinkFormat(second)) choice.format = *format;
  return choice;
}

void WriteUploadChoice(const fs::path& settingsFolder, const UploadChoice& choice) {
  // Writes the same two-line layout that ReadUploadChoice splits.
  const std::string text = choice.uploader + "\n" + LinkFormatName(choice.format) + "\n";
  try {
    std::error_code error;
    if (!fs::create_directories(settingsFolder, error) && error) {
      throw Error(settingsFolder.string() + ": " + error.message());
    }
    WriteFileAtomically((settingsFolder / kUploadChoiceFileName).string(),
                        reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  } catch (const Error& e) {
    throw Error(std::string("Kuvapalvelimen valintaa ei voi tallentaa: ") + e.what());
  }
}

}  // namespace mitoitin
