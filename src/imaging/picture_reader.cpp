#include "imaging/picture_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>

#include "imaging/error.h"
#include "imaging/jpeg_reader.h"
#include "imaging/picture_formats.h"
#include "imaging/regular_file.h"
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

Bitmap DecodePicture(const std::uint8_t* data, std::size_t size, const std::string& name) {
  if (size == 0) throw ReadError(name, "tiedosto on tyhjä");
  Reader reader = ReaderForContent(data, size);
  if (reader == nullptr) reader = ReaderForExtension(name);
  if (reader == nullptr) throw ReadError(name, "tuntematon kuvamuoto");
  return reader(data, size, name);
}

namespace {

struct FileBytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;
};

FileBytes ReadWholeFile(const std::string& path) try {
  RegularFile regular(path);
  if (regular.size() > kMaxFileBytes) throw ReadError(path, "tiedosto on liian suuri");
  const auto size = static_cast<std::size_t>(regular.size());
  FileBytes file;
  try {
    file.data = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(size, 1));
  } catch (const std::bad_alloc&) {
    throw ReadError(path, "muisti ei riitä tiedostolle");
  }
  // A file that shrank while being read is decoded as far as it is there.
  file.size = regular.Read(file.data.get(), size);
  return file;
} catch (const FileProblem& problem) {
  throw ReadError(path, problem.what());
}

bool ResamplerTakes(std::pair<int, int> size) {
  return size.first >= 0 && size.second >= 0 && size.first <= kMaxPictureSide &&
         size.second <= kMaxPictureSide &&
         static_cast<long long>(size.first) * size.second <= kMaxPicturePixels;
}

}  // namespace

Bitmap ReadPicture(const std::string& path) {
  const FileBytes file = ReadWholeFile(path);
  return DecodePicture(file.data.get(), file.size, path);
}

ResizedPicture ReadPictureResized(const std::string& path, const NewSizeRule& newSize) {
  const FileBytes file = ReadWholeFile(path);
  ResizedPicture picture;
  if (ReaderForContent(file.data.get(), file.size) == formats::ReadJpeg) {
    JpegDecoder decoder(file.data.get(), file.size);
    if (!decoder.ReadHeader()) throw ReadError(path, formats::Damaged(decoder.message()));
    formats::CheckPictureSize(path, decoder.width(), decoder.height());
    const std::pair<int, int> size = newSize(decoder.width(), decoder.height());
    // A size the resampler refuses is refused after the whole picture is
    // read, as ReadPicture and ResampleBitmap would do it.
    if (ResamplerTakes(size)) {
      RowResampler resampler(decoder.width(), decoder.height(), size.first, size.second);
      if (!decoder.DecodeRows([&](const std::uint8_t* const* rows, int count) {
            resampler.AddRows(rows, count);
          })) {
        throw ReadError(path, formats::Damaged(decoder.message()));
      }
      picture.bitmap = resampler.Finish();
      picture.originalWidth = decoder.width();
      picture.originalHeight = decoder.height();
      return picture;
    }
  }
  picture.bitmap = DecodePicture(file.data.get(), file.size, path);
  picture.originalWidth = picture.bitmap.width();
  picture.originalHeight = picture.bitmap.height();
  const std::pair<int, int> size = newSize(picture.originalWidth, picture.originalHeight);
  ResampleBitmap(size.first, size.second, picture.bitmap);
  return picture;
}

}  // namespace mitoitin
