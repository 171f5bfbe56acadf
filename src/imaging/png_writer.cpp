/*
 * Encodes a Bitmap as an 8-bit RGB PNG in memory, and WritePng stores that in a file. libpng
 * writes through Append into a byte vector. Its errors copy their text into a Failure and longjmp
 * back into Write, which then returns false. EncodePng prepares the row pointers outside Write, so
 * that the setjmp frame holds nothing with a destructor.
 */
#include "imaging/png_writer.h"

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <png.h>

#include "base/atomic_write.h"
#include "base/error.h"

namespace mitoitin {

namespace {

struct Failure {
  char message[256];
};

// Failure is zero-initialised and at most 255 bytes are copied, so the last byte stays a
// terminator.
void OnError(png_structp png, png_const_charp text) {
  Failure* failure = static_cast<Failure*>(png_get_error_ptr(png));
  std::strncpy(failure->message, text, sizeof failure->message - 1);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

class PngWriteHandle {
 public:
  explicit PngWriteHandle(Failure* failure)
      : png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, failure, OnError, OnWarning)) {
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~PngWriteHandle() { png_destroy_write_struct(&png_, info_ != nullptr ? &info_ : nullptr); }
  PngWriteHandle(const PngWriteHandle&) = delete;
  PngWriteHandle& operator=(const PngWriteHandle&) = delete;
  bool ok() const { return info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }

 private:
  png_structp png_;
  png_infop info_ = nullptr;
};

// A failed allocation is routed into png_error, so the failure takes libpng's own longjmp path
// rather than an exception through its C frames.
void Append(png_structp png, png_bytep data, png_size_t size) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  try {
    bytes->insert(bytes->end(), data, data + size);
  } catch (const std::bad_alloc&) {
    png_error(png, "muisti ei riitä");
  }
}

void Flush(png_structp) {}

// No C++ object with a destructor lives in this frame: libpng jumps back here.
bool Write(png_structp png, png_infop info, std::vector<std::uint8_t>* bytes, const Bitmap& bitmap,
           png_bytepp rows) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, bytes, Append, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width()),
               static_cast<png_uint_32>(bitmap.height()), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // The bitmap stores B,G,R, so libpng swaps each row back to RGB while writing.
  png_set_bgr(png);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap) {
  const std::string failed = "PNG-pakkaus epäonnistui";
  if (bitmap.empty()) throw Error(failed + ": kuva on tyhjä");
  Failure failure{};
  PngWriteHandle handle(&failure);
  if (!handle.ok()) throw Error(failed + ": muisti ei riitä");
  std::vector<png_bytep> rows(static_cast<std::size_t>(bitmap.height()));
  // The cast only satisfies libpng's pointer type; the rows are only read.
  for (int y = 0; y < bitmap.height(); ++y) rows[y] = const_cast<png_bytep>(bitmap.row(y));
  std::vector<std::uint8_t> bytes;
  if (!Write(handle.png(), handle.info(), &bytes, bitmap, rows.data())) {
    throw Error(failed + ": " + failure.message);
  }
  return bytes;
}

void WritePng(const Bitmap& bitmap, const std::string& path) {
  const std::string failed = "PNG-tiedoston kirjoitus epäonnistui: ";
  std::vector<std::uint8_t> bytes;
  // An encoding error gets the path added here. A write error relies on the text
  // WriteFileAtomically already gives.
  try {
    bytes = EncodePng(bitmap);
  } catch (const Error& e) {
    throw Error(failed + path + ": " + e.what());
  }
  try {
    WriteFileAtomically(path, bytes.data(), bytes.size());
  } catch (const Error& e) {
    throw Error(failed + e.what());
  }
}

}  // namespace mitoitin
