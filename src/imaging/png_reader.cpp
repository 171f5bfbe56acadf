/*
 * Decodes a PNG held in memory through libpng. The picture comes out as 24-bit BGR, or with an
 * alpha plane when the caller asks for alpha and the file has it. Source feeds libpng its bytes
 * and keeps the last error text. Every libpng error longjmps back into one of the small setjmp
 * functions, which return false, and the caller throws a ReadError with that text. ReadHeader sets
 * the transforms that reduce every PNG type to 8-bit BGR or BGRA. Then one of three row paths
 * fills the bitmap.
 */
#include <cstring>
#include <vector>

#include <png.h>

#include "base/error.h"
#include "base/picture_limits.h"
#include "imaging/picture_formats.h"

namespace mitoitin::formats {

namespace {

// Ancillary chunks (profiles, text) larger than this are refused by libpng.
constexpr png_alloc_size_t kMaxChunkBytes = 8 << 20;

// position only advances through ReadBytes, which never lets it pass size.
struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
  char message[256];
};

// The text is truncated to 255 bytes and terminated, then control jumps to the setjmp currently
// armed.
void OnError(png_structp png, png_const_charp text) {
  Source* source = static_cast<Source*>(png_get_error_ptr(png));
  std::strncpy(source->message, text, sizeof source->message - 1);
  source->message[sizeof source->message - 1] = '\0';
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Writing size - position keeps the comparison free of overflow. png_error never returns, so the
// copy runs only when enough bytes remain.
void ReadBytes(png_structp png, png_bytep out, std::size_t count) {
  Source* source = static_cast<Source*>(png_get_io_ptr(png));
  if (source->size - source->position < count) png_error(png, "unexpected end of file");
  std::memcpy(out, source->data + source->position, count);
  source->position += count;
}

// ok() is false when either struct could not be created. The destructor passes null for a missing
// info struct.
class PngHandle {
 public:
  explicit PngHandle(Source* source)
      : png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, source, OnError, OnWarning)) {
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~PngHandle() { png_destroy_read_struct(&png_, info_ != nullptr ? &info_ : nullptr, nullptr); }
  PngHandle(const PngHandle&) = delete;
  PngHandle& operator=(const PngHandle&) = delete;
  bool ok() const { return info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_ = nullptr;
};

struct Layout {
  png_uint_32 width;
  png_uint_32 height;
  int channels;  // 3: B,G,R; 4: B,G,R,A
  bool interlaced;
};

// The functions that call setjmp keep no C++ object with a destructor in
// their frames: libpng jumps back into them on every error.
bool ReadHeader(png_structp png, png_infop info, Layout* layout) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  // These limits are set before png_read_info so that they apply to the header being read.
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_read_info(png, info);
  // After these transforms every image is 8 bits per channel, in colour, in B,G,R order, with a
  // fourth channel only when it has alpha.
  png_set_expand(png);  // palette, grey below 8 bits and tRNS
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  png_set_bgr(png);
  // The number of passes is greater than 1 only for an interlaced file, and it makes
  // png_read_image handle the passes.
  layout->interlaced = png_set_interlace_handling(png) > 1;
  // This refreshes info so that the width, height and channel count below reflect the transforms.
  png_read_update_info(png, info);
  layout->width = png_get_image_width(png, info);
  layout->height = png_get_image_height(png, info);
  layout->channels = png_get_channels(png, info);
  return true;
}

bool ReadImage(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_read_image(png, rows);
  return true;
}

bool ReadRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_read_row(png, row, nullptr);
  return true;
}

// For example, the bytes 00 00 01 00 give 256.
std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

Bitmap ReadPngPicture(const std::uint8_t* data, std::size_t size, const std::string& file,
                      bool keepAlpha) {
  // The size comes first so that a giant picture gets its own message rather
  // than libpng's limit error.
  if (size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0) {
    CheckPictureSize(file, BigEndian32(data + 16), BigEndian32(data + 20));
  }
  Source source{data, size, 0, {}};
  PngHandle handle(&source);
  if (!handle.ok()) throw ReadError(file, "muisti ei riitä");
  png_set_read_fn(handle.png(), &source, ReadBytes);

  Layout layout{};
  if (!ReadHeader(handle.png(), handle.info(), &layout)) {
    throw ReadError(file, Damaged(source.message));
  }
  Bitmap picture = NewPicture(file, layout.width, layout.height);
  if (keepAlpha && layout.channels == 4) picture.AddAlpha();
  bool ok = true;
  // Three-channel output matches the bitmap's layout, so libpng writes straight into its rows.
  if (layout.channels == 3) {
    std::vector<png_bytep> rows(layout.height);
    for (png_uint_32 y = 0; y < layout.height; ++y) rows[y] = picture.row(static_cast<int>(y));
    ok = ReadImage(handle.png(), rows.data());
  } else if (!layout.interlaced) {
    std::vector<std::uint8_t> bgra(std::size_t{layout.width} * 4);
    for (png_uint_32 y = 0; ok && y < layout.height; ++y) {
      ok = ReadRow(handle.png(), bgra.data());
      if (ok) StoreBgraRow(bgra.data(), picture, static_cast<int>(y));
    }
  } else {
    // Interlaced passes revisit every row, so the whole picture waits in BGRA.
    const std::size_t row_bytes = std::size_t{layout.width} * 4;
    std::vector<std::uint8_t> bgra(row_bytes * layout.height);
    std::vector<png_bytep> rows(layout.height);
    for (png_uint_32 y = 0; y < layout.height; ++y) rows[y] = bgra.data() + row_bytes * y;
    ok = ReadImage(handle.png(), rows.data());
    for (png_uint_32 y = 0; ok && y < layout.height; ++y) {
      StoreBgraRow(rows[y], picture, static_cast<int>(y));
    }
  }
  if (!ok) throw ReadError(file, Damaged(source.message));
  return picture;
}

}  // namespace

Bitmap ReadPng(const std::uint8_t* data, std::size_t size, const std::string& file) {
  return ReadPngPicture(data, size, file, false);
}

Bitmap ReadPngKeepingAlpha(const std::uint8_t* data, std::size_t size, const std::string& file) {
  return ReadPngPicture(data, size, file, true);
}

}  // namespace mitoitin::formats
