/*
 * Decodes the primary image of a HEIF file into an 8-bit BGR Bitmap, optionally keeping its alpha.
 * The file is opened through OpenHeifPrimary, and its size is checked before any decoding. libheif
 * converts the image to interleaved RGB or RGBA, and each row is then swapped into BGR order. Rows
 * with alpha go through StoreBgraRow.
 */
#include <memory>
#include <vector>

#include <libheif/heif.h>

#include "base/error.h"
#include "imaging/heif_file.h"
#include "imaging/picture_formats.h"

namespace mitoitin::formats {

namespace {

struct ImageRelease {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

Bitmap ReadHeifPicture(const std::uint8_t* data, std::size_t size, const std::string& file,
                       bool keepAlpha) {
  const HeifPrimary primary = OpenHeifPrimary(data, size);
  // The primary's error text is libheif's message, so it becomes the damage reason.
  if (!primary.handle) throw ReadError(file, Damaged(primary.error));
  heif_image_handle* handle = primary.handle.get();
  // The handle's size is the picture's after its own turns and crops.
  CheckPictureSize(file, heif_image_handle_get_width(handle), heif_image_handle_get_height(handle));

  const bool alpha = heif_image_handle_has_alpha_channel(handle) != 0;
  std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  if (!options) throw ReadError(file, "muisti ei riitä");
  // Deeper samples are reduced to 8 bits, and the check after decoding requires exactly 8.
  options->convert_hdr_to_8bit = 1;
  heif_image* decoded = nullptr;
  const heif_error error = heif_decode_image(
      handle, &decoded, heif_colorspace_RGB,
      alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.get());
  // The image is owned before the error test, so a partly made image is still released.
  const std::unique_ptr<heif_image, ImageRelease> image(decoded);
  if (error.code != heif_error_Ok || !image) throw ReadError(file, Damaged(HeifMessage(error)));

  const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
  int stride = 0;
  const std::uint8_t* plane =
      heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  if (plane == nullptr ||
      heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) != 8) {
    throw ReadError(file, Damaged());
  }
  Bitmap picture = NewPicture(file, width, height);
  if (keepAlpha && alpha) picture.AddAlpha();
  // The scratch BGRA row is only allocated when there is alpha, at 4 bytes per pixel.
  std::vector<std::uint8_t> bgra(alpha ? static_cast<std::size_t>(width) * 4 : 0);
  for (int y = 0; y < height; ++y) {
    // Planes may pad their rows, so each row starts at a multiple of stride rather than width
    // times the pixel size.
    const std::uint8_t* s = plane + static_cast<std::size_t>(stride) * y;
    std::uint8_t* d = picture.row(y);
    if (alpha) {
      for (int x = 0; x < width; ++x, s += 4) {
        // RGBA becomes BGRA: R and B trade places, while G and A stay put.
        bgra[4 * x] = s[2];
        bgra[4 * x + 1] = s[1];
        bgra[4 * x + 2] = s[0];
        bgra[4 * x + 3] = s[3];
      }
      StoreBgraRow(bgra.data(), picture, y);
    } else {
      // Without alpha, the row is written straight into the picture with R and B swapped.
      for (int x = 0; x < width; ++x, s += 3, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
    }
  }
  return picture;
}

}  // namespace

Bitmap ReadHeif(const std::uint8_t* data, std::size_t size, const std::string& file) {
  return ReadHeifPicture(data, size, file, false);
}

Bitmap ReadHeifKeepingAlpha(const std::uint8_t* data, std::size_t size, const std::string& file) {
  return ReadHeifPicture(data, size, file, true);
}

}  // namespace mitoitin::formats
