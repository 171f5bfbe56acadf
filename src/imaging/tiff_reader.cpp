/*
 * Decodes a TIFF held in memory through libtiff's client interface. Source is the read cursor over
 * the caller's bytes and also collects the first error message. The first directory is read as an
 * RGBA raster in stored row order. Each pixel is then flattened over white into a 3-byte B, G, R
 * picture. The caller's buffer must outlive the TIFF handle, because reads and the mapping both
 * point into it.
 */
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <tiffio.h>

#include "base/error.h"
#include "imaging/picture_formats.h"

namespace mitoitin::formats {

namespace {

// Caps every single allocation libtiff makes for strips, tiles and tag arrays,
// whatever sizes the file's tags announce.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{512} << 20;

// position may be set beyond size by SeekProc, and reads then return 0. message stays empty until
// the first error.
struct Source {
  const std::uint8_t* data;
  toff_t size;
  toff_t position;
  char message[512];
};

Source* From(thandle_t handle) { return static_cast<Source*>(handle); }

tmsize_t ReadProc(thandle_t handle, void* out, tmsize_t count) {
  Source* source = From(handle);
  if (count <= 0 || source->position >= source->size) return 0;
  toff_t n = source->size - source->position;
  // Copies whichever is smaller, the request or the bytes left.
  if (static_cast<toff_t>(count) < n) n = static_cast<toff_t>(count);
  std::memcpy(out, source->data + source->position, n);
  source->position += n;
  return static_cast<tmsize_t>(n);
}

// The handle is opened read-only, so any write reports failure.
tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  Source* source = From(handle);
  if (whence == SEEK_CUR) offset += source->position;
  if (whence == SEEK_END) offset += source->size;
  // A SEEK_SET offset is taken as is.
  source->position = offset;
  return offset;
}

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) { return From(handle)->size; }

// The whole buffer is offered as a mapping, so libtiff can read from it directly. UnmapProc does
// nothing because the caller owns the bytes.
int MapProc(thandle_t handle, void** base, toff_t* size) {
  *base = const_cast<std::uint8_t*>(From(handle)->data);
  *size = From(handle)->size;
  return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// Keeps the first error, which names the cause; later ones are consequences.
int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
  Source* source = static_cast<Source*>(user);
  if (source->message[0] == '\0')
    std::vsnprintf(source->message, sizeof source->message, format, args);
  // Returning nonzero keeps libtiff from also calling its global error handler.
  return 1;
}

// Warnings are dropped.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct OptionsDeleter {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TiffDeleter {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

}  // namespace

// The first directory through libtiff's RGBA interface, which covers every
// photometric and bit depth it knows; alpha comes back premultiplied.
Bitmap ReadTiff(const std::uint8_t* data, std::size_t size, const std::string& file) {
  // The zeroed message lets OnError recognise the first error.
  Source source{data, size, 0, {}};
  std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
  if (!options) throw ReadError(file, "muisti ei riitä");
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnError, &source);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnWarning, nullptr);
  std::unique_ptr<TIFF, TiffDeleter> tiff(
      TIFFClientOpenExt(file.c_str(), "r", &source, ReadProc, WriteProc, SeekProc, CloseProc,
                        SizeProc, MapProc, UnmapProc, options.get()));
  if (!tiff) throw ReadError(file, Damaged(source.message));

  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // A missing tag leaves the size at 0 for CheckPictureSize to judge.
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  CheckPictureSize(file, width, height);
  char why[1024] = {};
  // why receives libtiff's reason when it cannot give this image as RGBA.
  if (!TIFFRGBAImageOK(tiff.get(), why)) {
    throw ReadError(file, std::string("TIFF-muotoa ei tueta (") + why + ")");
  }

  Bitmap picture = NewPicture(file, width, height);
  std::vector<std::uint32_t> raster;
  try {
    // The multiplication is done in size_t, so a large image does not overflow 32 bits. A failed
    // allocation becomes a ReadError instead of an escaping bad_alloc.
    raster.resize(std::size_t{width} * height);
  } catch (const std::bad_alloc&) {
    throw ReadError(file, "muisti ei riitä");
  }
  // Rows as stored: the orientation tag is applied after reading, like every
  // other format's, and libtiff would only apply its mirroring half.
  std::uint16_t stored = ORIENTATION_TOPLEFT;
  TIFFGetField(tiff.get(), TIFFTAG_ORIENTATION, &stored);
  // Values outside the eight defined orientations are treated as top-left.
  if (stored < ORIENTATION_TOPLEFT || stored > ORIENTATION_LEFTBOT) stored = ORIENTATION_TOPLEFT;
  // The final argument makes the read stop at the first error, and that error is then in
  // source.message.
  if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), stored, 1)) {
    throw ReadError(file, Damaged(source.message));
  }
  const std::uint32_t* pixel = raster.data();
  for (std::uint32_t y = 0; y < height; ++y) {
    std::uint8_t* out = picture.row(static_cast<int>(y));
    for (std::uint32_t x = 0; x < width; ++x, ++pixel, out += 3) {
      // Premultiplied colour over white: c + (255 - a).
      const unsigned uncovered = 255 - TIFFGetA(*pixel);
      out[0] = static_cast<std::uint8_t>(std::min(255u, TIFFGetB(*pixel) + uncovered));
      out[1] = static_cast<std::uint8_t>(std::min(255u, TIFFGetG(*pixel) + uncovered));
      out[2] = static_cast<std::uint8_t>(std::min(255u, TIFFGetR(*pixel) + uncovered));
    }
  }
  return picture;
}

}  // namespace mitoitin::formats
