/*
 * Decodes a WebP picture into a B, G, R bitmap that can optionally keep alpha. The header features
 * decide the size and the path. An animation gives its first frame composed on the canvas. An
 * opaque still is decoded straight into the bitmap's memory. A still with alpha goes through a
 * temporary BGRA buffer and is stored row by row. ReadWebp and ReadWebpKeepingAlpha differ only in
 * whether alpha is kept.
 */
#include <memory>
#include <new>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "base/error.h"
#include "imaging/picture_formats.h"

namespace mitoitin::formats {

namespace {

struct AnimDecoderDelete {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// The source rows lie bgraStride bytes apart, and each row is converted by StoreBgraRow.
void StoreBgra(const std::uint8_t* bgra, std::size_t bgraStride, Bitmap& picture) {
  for (int y = 0; y < picture.height(); ++y) {
    StoreBgraRow(bgra + bgraStride * static_cast<std::size_t>(y), picture, y);
  }
}

// A still picture into `out`. libwebp's own thread filters rows while the
// next are decoded, which shortens the wait for a large photo.
bool DecodeStill(const std::uint8_t* data, std::size_t size, WEBP_CSP_MODE mode, std::uint8_t* out,
                 std::size_t outSize, std::size_t stride) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) return false;
  config.options.use_threads = 1;
  config.output.colorspace = mode;
  // libwebp writes into the caller's buffer with the caller's stride. WebPFreeDecBuffer then frees
  // only what libwebp allocated itself.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = out;
  config.output.u.RGBA.stride = static_cast<int>(stride);
  config.output.u.RGBA.size = outSize;
  const bool ok = WebPDecode(data, size, &config) == VP8_STATUS_OK;
  WebPFreeDecBuffer(&config.output);
  return ok;
}

// The first frame as the animation shows it: composed on its canvas, where
// no frame has drawn is transparent.
void ReadFirstFrame(const std::uint8_t* data, std::size_t size, const std::string& file,
                    Bitmap& picture) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) throw ReadError(file, Damaged());
  options.color_mode = MODE_BGRA;
  // This decoder does not use libwebp's threads.
  options.use_threads = 0;
  const WebPData bytes{data, size};
  const std::unique_ptr<WebPAnimDecoder, AnimDecoderDelete> decoder(
      WebPAnimDecoderNew(&bytes, &options));
  if (!decoder) throw ReadError(file, Damaged());
  WebPAnimInfo info;
  // The frame is stored with canvas_width * 4 bytes per row over the picture's rows, so the canvas
  // must match the size the picture was made with.
  if (!WebPAnimDecoderGetInfo(decoder.get(), &info) ||
      info.canvas_width != static_cast<std::uint32_t>(picture.width()) ||
      info.canvas_height != static_cast<std::uint32_t>(picture.height())) {
    throw ReadError(file, Damaged());
  }
  std::uint8_t* frame = nullptr;
  int timestamp = 0;
  // The frame belongs to the decoder, so it is copied before the decoder is deleted on return.
  if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp) || frame == nullptr) {
    throw ReadError(file, Damaged());
  }
  StoreBgra(frame, std::size_t{info.canvas_width} * 4, picture);
}

Bitmap ReadWebpPicture(const std::uint8_t* data, std::size_t size, const std::string& file,
                       bool keepAlpha) {
  WebPBitstreamFeatures features;
  if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) throw ReadError(file, Damaged());
  // For an animation this is its canvas.
  Bitmap picture = NewPicture(file, features.width, features.height);
  // An animation's canvas can be transparent where no frame drew, so it gets alpha too.
  if (keepAlpha && (features.has_alpha || features.has_animation)) picture.AddAlpha();
  if (features.has_animation) {
    ReadFirstFrame(data, size, file, picture);
  } else if (!features.has_alpha) {
    // The output goes straight into the picture's own 3-byte rows and stride, with no extra
    // buffer.
    if (!DecodeStill(data, size, MODE_BGR, picture.data(), picture.byte_size(), picture.stride())) {
      throw ReadError(file, Damaged());
    }
  } else {
    // The BGRA rows are packed with no padding, 4 bytes per pixel.
    const std::size_t stride = static_cast<std::size_t>(picture.width()) * 4;
    std::vector<std::uint8_t> bgra;
    try {
      bgra.resize(stride * static_cast<std::size_t>(picture.height()));
    } catch (const std::bad_alloc&) {
      throw ReadError(file, "muisti ei riitä kuvalle " + std::to_string(picture.width()) + " x " +
                                std::to_string(picture.height()));
    }
    if (!DecodeStill(data, size, MODE_BGRA, bgra.data(), bgra.size(), stride)) {
      throw ReadError(file, Damaged());
    }
    StoreBgra(bgra.data(), stride, picture);
  }
  return picture;
}

}  // namespace

Bitmap ReadWebp(const std::uint8_t* data, std::size_t size, const std::string& file) {
  return ReadWebpPicture(data, size, file, false);
}

Bitmap ReadWebpKeepingAlpha(const std::uint8_t* data, std::size_t size, const std::string& file) {
  return ReadWebpPicture(data, size, file, true);
}

}  // namespace mitoitin::formats
