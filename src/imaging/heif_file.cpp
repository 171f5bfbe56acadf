#include "imaging/heif_file.h"

#include <algorithm>

#include "imaging/picture_formats.h"

namespace mitoitin::formats {

namespace {

// Brands of still pictures and picture sequences, HEVC and AV1 alike.
constexpr const char* kHeifBrands[] = {"heic", "heix", "hevc", "heim", "heis",
                                       "mif1", "msf1", "avif", "avis"};

bool IsHeifBrand(const std::uint8_t* brand) {
  for (const char* known : kHeifBrands) {
    if (std::equal(known, known + 4, brand)) return true;
  }
  return false;
}

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

}  // namespace

// libheif may quote the file's own bytes (box types) in its words.
std::string HeifMessage(const heif_error& error) {
  std::string text = error.message != nullptr ? error.message : "";
  for (char& c : text) {
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return text;
}

bool IsHeif(const std::uint8_t* data, std::size_t size) {
  if (size < 16 || !std::equal(data + 4, data + 8, "ftyp")) return false;
  // The major brand, then the compatible brands after the minor version,
  // within the box and the file.
  const std::size_t box = std::min<std::size_t>(BigEndian32(data), size);
  if (IsHeifBrand(data + 8)) return true;
  for (std::size_t at = 16; at + 4 <= box; at += 4) {
    if (IsHeifBrand(data + at)) return true;
  }
  return false;
}

HeifPrimary OpenHeifPrimary(const std::uint8_t* data, std::size_t size) {
  HeifPrimary file;
  file.context.reset(heif_context_alloc());
  if (!file.context) {
    file.error = "muisti ei riitä";
    return file;
  }
  heif_error error =
      heif_context_read_from_memory_without_copy(file.context.get(), data, size, nullptr);
  if (error.code != heif_error_Ok) {
    file.error = HeifMessage(error);
    return file;
  }
  heif_image_handle* handle = nullptr;
  error = heif_context_get_primary_image_handle(file.context.get(), &handle);
  file.handle.reset(handle);
  if (error.code != heif_error_Ok || !file.handle) {
    file.handle.reset();
    file.error = HeifMessage(error);
  }
  return file;
}

}  // namespace mitoitin::formats
