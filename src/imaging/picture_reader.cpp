#include "imaging/picture_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "imaging/error.h"
#include "imaging/jpeg_reader.h"
#include "imaging/picture_formats.h"
#include "imaging/resample.h"

namespace mitoitin {

namespace {

// No picture the program is meant for comes near this; it keeps a stray huge
// file from being read into memory whole.
constexpr long long kMaxFileBytes = 1LL << 30;

using Reader = Bitmap (*)(const std::uint8_t*, std::size_t, const std::string&);

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t n) {
  return size >= n && std::memcmp(data, magic, n) == 0;
}

Reader ReaderForContent(const std::uint8_t* data, std::size_t size) {
  if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) return formats::ReadJpeg;
  if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return formats::ReadPng;
  if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) {
    return formats::ReadGif;
  }
  // Classic and BigTIFF, both byte orders.
  if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4) ||
      StartsWith(data, size, "II+\0", 4) || StartsWith(data, size, "MM\0+", 4)) {
    return formats::ReadTiff;
  }
  if (StartsWith(data, size, "BM", 2)) return formats::ReadBmp;
  return nullptr;
}

Reader ReaderForExtension(const std::string& name) {
  std::string ext = std::filesystem::path(name).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ext == ".jpg" || ext == ".jpeg") return formats::ReadJpeg;
  if (ext == ".png") return formats::ReadPng;
  if (ext == ".gif") return formats::ReadGif;
  if (ext == ".tif" || ext == ".tiff") return formats::ReadTiff;
  if (ext == ".bmp") return formats::ReadBmp;
  return nullptr;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string CannotOpen(int error) {
  return std::string("tiedostoa ei voi avata (") + std::strerror(error) + ")";
}

}  // namespace

namespace formats {

std::string Damaged(const std::string& detail) {
  std::string reason = "tiedosto on vaurioitunut tai katkennut";
  if (!detail.empty()) reason += " (" + detail + ")";
  return reason;
}

void CheckPictureSize(const std::string& file, long long width, long long height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) throw ReadError(file, Damaged("kuvan koko " + size));
  if (width > kMaxPictureSide || height > kMaxPictureSide || width * height > kMaxPicturePixels) {
    throw ReadError(file, "Kuva on liian suuri: " + size);
  }
}

Bitmap NewPicture(const std::string& file, long long width, long long height) {
  CheckPictureSize(file, width, height);
  try {
    return Bitmap(static_cast<int>(width), static_cast<int>(height));
  } catch (const std::bad_alloc&) {
    throw ReadError(
        file, "muisti ei riitä kuvalle " + std::to_string(width) + " x " + std::to_string(height));
  }
}

}  // namespace formats

namespace {

// The picture in sRGB, as stored: not yet turned upright.
Bitmap DecodeStored(const std::uint8_t* data, std::size_t size, const std::string& name,
                    PictureCorrection& correction) {
  if (size == 0) throw ReadError(name, "tiedosto on tyhjä");
  Reader reader = ReaderForContent(data, size);
  if (reader == nullptr) reader = ReaderForExtension(name);
  if (reader == nullptr) throw ReadError(name, "tuntematon kuvamuoto");
  Bitmap picture =
      reader == formats::ReadJpeg
          ? formats::ReadJpegPrepared(
                data, size, name, [&](JpegDecoder& decoder) { correction.PrepareJpeg(decoder); })
          : reader(data, size, name);
  correction.ApplyColour(picture);
  return picture;
}

std::pair<int, int> TurnedSize(int width, int height, Turn turn) {
  return turn.transpose ? std::pair<int, int>(height, width) : std::pair<int, int>(width, height);
}

}  // namespace

Bitmap DecodePicture(const std::uint8_t* data, std::size_t size, const std::string& name,
                     PictureInfo* info) {
  PictureCorrection correction(data, size);
  Bitmap picture = DecodeStored(data, size, name, correction);
  ApplyTurn(picture, correction.turn());
  if (info != nullptr) *info = correction.info();
  return picture;
}

namespace {

struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};

FileBytes ReadWholeFile(const std::string& path) {
  FileDescriptor fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) throw ReadError(path, "tiedostoa ei löydy");
    throw ReadError(path, CannotOpen(errno));
  }
  struct stat info;
  if (fstat(fd.get(), &info) != 0) throw ReadError(path, CannotOpen(errno));
  if (!S_ISREG(info.st_mode)) throw ReadError(path, "ei ole tavallinen tiedosto");
  if (info.st_size > kMaxFileBytes) throw ReadError(path, "tiedosto on liian suuri");

  const auto size = static_cast<std::size_t>(info.st_size);
  FileBytes file;
  try {
    file.data = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(size, 1));
  } catch (const std::bad_alloc&) {
    throw ReadError(path, "muisti ei riitä tiedostolle");
  }
  while (file.size < size) {
    const ssize_t n = read(fd.get(), file.data.get() + file.size, size - file.size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ReadError(path, CannotOpen(errno));
    if (n == 0) break;  // shrank while being read: decode what is there
    file.size += static_cast<std::size_t>(n);
  }
  return file;
}

bool ResamplerTakes(std::pair<int, int> size) {
  return size.first >= 0 && size.second >= 0 && size.first <= kMaxPictureSide &&
         size.second <= kMaxPictureSide &&
         static_cast<long long>(size.first) * size.second <= kMaxPicturePixels;
}

}  // namespace

Bitmap ReadPicture(const std::string& path, PictureInfo* info) {
  const FileBytes file = ReadWholeFile(path);
  return DecodePicture(file.data.get(), file.size, path, info);
}

Bitmap ReadStoredPicture(const std::string& path, PictureInfo& info) {
  const FileBytes file = ReadWholeFile(path);
  PictureCorrection correction(file.data.get(), file.size);
  Bitmap picture = DecodeStored(file.data.get(), file.size, path, correction);
  info = correction.info();
  return picture;
}

ResizedPicture ReadPictureResized(const std::string& path, const NewSizeRule& newSize,
                                  Turn handTurn) {
  const FileBytes file = ReadWholeFile(path);
  ResizedPicture picture;
  PictureCorrection correction(file.data.get(), file.size);
  const Turn turn = Then(correction.turn(), handTurn);
  if (ReaderForContent(file.data.get(), file.size) == formats::ReadJpeg) {
    JpegDecoder decoder(file.data.get(), file.size);
    if (!decoder.ReadHeader()) throw ReadError(path, formats::Damaged(decoder.message()));
    formats::CheckPictureSize(path, decoder.width(), decoder.height());
    const std::pair<int, int> upright = TurnedSize(decoder.width(), decoder.height(), turn);
    const std::pair<int, int> size = newSize(upright.first, upright.second);
    // A size the resampler refuses is refused after the whole picture is
    // read, as ReadPicture and ResampleBitmap would do it.
    if (ResamplerTakes(size)) {
      correction.PrepareJpeg(decoder);
      const std::pair<int, int> stored = TurnedSize(size.first, size.second, turn);
      RowResampler resampler(decoder.width(), decoder.height(), stored.first, stored.second);
      if (!decoder.DecodeRows([&](const std::uint8_t* const* rows, int count) {
            resampler.AddRows(rows, count);
          })) {
        throw ReadError(path, formats::Damaged(decoder.message()));
      }
      picture.bitmap = resampler.Finish();
      ApplyTurn(picture.bitmap, turn);
      picture.originalWidth = upright.first;
      picture.originalHeight = upright.second;
      picture.info = correction.info();
      return picture;
    }
  }
  picture.bitmap = DecodeStored(file.data.get(), file.size, path, correction);
  picture.info = correction.info();
  const std::pair<int, int> upright =
      TurnedSize(picture.bitmap.width(), picture.bitmap.height(), turn);
  picture.originalWidth = upright.first;
  picture.originalHeight = upright.second;
  const std::pair<int, int> size = newSize(upright.first, upright.second);
  const std::pair<int, int> stored = TurnedSize(size.first, size.second, turn);
  ResampleBitmap(stored.first, stored.second, picture.bitmap);
  ApplyTurn(picture.bitmap, turn);
  return picture;
}

}  // namespace mitoitin
