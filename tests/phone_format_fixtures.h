/*
 * Builds test pictures in phone formats. EncodeHeif fills a libheif image from a pixel callback
 * and writes it, with an optional colour profile and orientation. The two WebP encoders wrap
 * libwebp's one-call API. AnimatedWebp assembles a RIFF animation by hand from VP8L chunks cut out
 * of lossless stills. FindBoxes, FindBox and PutBigEndian32 find and overwrite bytes, and library
 * failures become std::runtime_error.
 */
#ifndef MITOITIN_TESTS_PHONE_FORMAT_FIXTURES_H_
#define MITOITIN_TESTS_PHONE_FORMAT_FIXTURES_H_

// Small HEIF/AVIF and WebP files made with libheif's and libwebp's own
// encoders, and the byte surgery the damaged-file cases need.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <libheif/heif.h>
#include <webp/encode.h>

#include "reader_fixtures.h"

namespace mitoitin::testing {

using PixelAt = std::function<Rgba(int x, int y)>;

// EncodeHeif calls pixel once per pixel, so it must be set and must cover width × height.
struct HeifSource {
  int width = 0;
  int height = 0;
  PixelAt pixel;
  bool alpha = false;
  // Any value above 8 switches to two-byte little-endian samples scaled to 10 bits.
  int bits = 8;  // 8 or 10
  heif_compression_format codec = heif_compression_HEVC;
  // An nclx box with these codes when primaries is not 0.
  int primaries = 0;
  int transfer = 0;
  Bytes icc;  // a 'prof' box when not empty
  // irot/imir boxes that turn the stored picture this way, numbered as the
  // Exif orientation.
  heif_orientation orientation = heif_orientation_normal;
};

// Turns any libheif error into an exception carrying libheif's message, so EncodeHeif can release
// its handles in one catch block.
inline void HeifCheck(heif_error error) {
  if (error.code != heif_error_Ok)
    throw std::runtime_error(std::string("libheif: ") + error.message);
}

// The steps run in order: encoder, then an image with one interleaved plane, then pixels, an
// optional ICC profile, encoding with orientation and nclx in the options, and finally writing
// through a callback into `out`. The handles start null, and the catch block and the normal path
// release the same three.
inline Bytes EncodeHeif(const HeifSource& source) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  Bytes out;
  try {
    HeifCheck(heif_context_get_encoder_for_format(context, source.codec, &encoder));
    HeifCheck(heif_encoder_set_lossy_quality(encoder, 95));
    // aom's 4:2:2 path asserts on deep colour.
    if (source.codec == heif_compression_AV1) {
      HeifCheck(heif_encoder_set_parameter_string(encoder, "chroma", "422"));
    }
    const bool deep = source.bits > 8;
    // Picks interleaved 8-bit RGB or RGBA, or their 16-bit little-endian forms for deep colour.
    const heif_chroma chroma =
        source.alpha ? (deep ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RGBA)
                     : (deep ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB);
    HeifCheck(heif_image_create(source.width, source.height, heif_colorspace_RGB, chroma, &image));
    HeifCheck(heif_image_add_plane(image, heif_channel_interleaved, source.width, source.height,
                                   source.bits));
    int stride = 0;
    // libheif reports the stride in bytes. It can exceed the row width, so rows are addressed as y
    // * stride.
    std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const int channels = source.alpha ? 4 : 3;
    for (int y = 0; y < source.height; ++y) {
      for (int x = 0; x < source.width; ++x) {
        const Rgba p = source.pixel(x, y);
        const std::uint8_t values[4] = {p.r, p.g, p.b, p.a};
        for (int c = 0; c < channels; ++c) {
          if (deep) {
            // The 8-bit value spread over 10 bits, little-endian.
            const int v = values[c] * 1023 / 255;
            // Each sample takes two bytes, hence the factor 2.
            std::uint8_t* at = plane + y * stride + (x * channels + c) * 2;
            at[0] = static_cast<std::uint8_t>(v & 0xFF);
            at[1] = static_cast<std::uint8_t>(v >> 8);
          } else {
            plane[y * stride + x * channels + c] = values[c];
          }
        }
      }
    }
    if (!source.icc.empty()) {
      HeifCheck(
          heif_image_set_raw_color_profile(image, "prof", source.icc.data(), source.icc.size()));
    }
    heif_encoding_options* options = heif_encoding_options_alloc();
    options->image_orientation = source.orientation;
    heif_color_profile_nclx* nclx = heif_nclx_color_profile_alloc();
    // Without primaries the nclx object is allocated and freed but never attached.
    if (source.primaries != 0) {
      heif_nclx_color_profile_set_color_primaries(nclx,
                                                  static_cast<std::uint16_t>(source.primaries));
      heif_nclx_color_profile_set_transfer_characteristics(
          nclx, static_cast<std::uint16_t>(source.transfer));
      heif_nclx_color_profile_set_matrix_coefficients(nclx,
                                                      heif_matrix_coefficients_ITU_R_BT_601_6);
      nclx->full_range_flag = 1;
      // The picture's own and the coded one: libheif takes primaries and
      // transfer from the first, the matrix from the second.
      HeifCheck(heif_image_set_nclx_color_profile(image, nclx));
      options->output_nclx_profile = nclx;
      options->macOS_compatibility_workaround_no_nclx_profile = 0;
    }
    const heif_error encoded = heif_context_encode_image(context, image, encoder, options, nullptr);
    // Both are freed before the result is checked, so an encoding error cannot skip freeing them.
    heif_nclx_color_profile_free(nclx);
    heif_encoding_options_free(options);
    HeifCheck(encoded);
    // Version 1 writer. The callback appends each block libheif hands it to the Bytes passed as
    // user data, which is &out.
    heif_writer writer{1, [](heif_context*, const void* data, std::size_t size, void* user) {
                         auto* bytes = static_cast<Bytes*>(user);
                         const auto* p = static_cast<const std::uint8_t*>(data);
                         bytes->insert(bytes->end(), p, p + size);
                         return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                       }};
    HeifCheck(heif_context_write(context, &writer, &out));
  } catch (...) {
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    throw;
  }
  heif_image_release(image);
  heif_encoder_release(encoder);
  heif_context_free(context);
  return out;
}

// The offsets of the boxes of type `type` (the 4 letters after its size).
inline std::vector<std::size_t> FindBoxes(const Bytes& file, const char* type) {
  std::vector<std::size_t> found;
  for (std::size_t at = 4; at + 4 <= file.size(); ++at) {
    if (std::memcmp(file.data() + at, type, 4) == 0) found.push_back(at - 4);
  }
  return found;
}

// The first of them; throws when there is none.
inline std::size_t FindBox(const Bytes& file, const char* type) {
  const std::vector<std::size_t> found = FindBoxes(file, type);
  if (found.empty()) throw std::runtime_error(std::string("no box ") + type);
  return found.front();
}

// Writes v big-endian at `at`, for example over a box size. The four bytes there must already
// exist.
inline void PutBigEndian32(Bytes& file, std::size_t at, std::uint32_t v) {
  file[at] = static_cast<std::uint8_t>(v >> 24);
  file[at + 1] = static_cast<std::uint8_t>(v >> 16);
  file[at + 2] = static_cast<std::uint8_t>(v >> 8);
  file[at + 3] = static_cast<std::uint8_t>(v);
}

// The pixels of `pixel` as RGBA rows, for libwebp.
inline Bytes RgbaPixels(int width, int height, const PixelAt& pixel) {
  Bytes rgba;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba p = pixel(x, y);
      rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
    }
  }
  return rgba;
}

// A lossless still WebP: the pixels come back exactly.
inline Bytes EncodeWebpLossless(int width, int height, const PixelAt& pixel) {
  const Bytes rgba = RgbaPixels(width, height, pixel);
  std::uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out);
  if (size == 0) throw std::runtime_error("WebPEncodeLosslessRGBA failed");
  Bytes bytes(out, out + size);
  WebPFree(out);
  return bytes;
}

// Drops alpha and encodes RGB at the given quality.
inline Bytes EncodeWebpLossy(int width, int height, const PixelAt& pixel, float quality) {
  Bytes rgb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgba p = pixel(x, y);
      rgb.insert(rgb.end(), {p.r, p.g, p.b});
    }
  }
  std::uint8_t* out = nullptr;
  const std::size_t size = WebPEncodeRGB(rgb.data(), width, height, width * 3, quality, &out);
  if (size == 0) throw std::runtime_error("WebPEncodeRGB failed");
  Bytes bytes(out, out + size);
  WebPFree(out);
  return bytes;
}

// Writes a 24-bit little-endian value, as the VP8X and ANMF fields hold. Bits above 23 are
// dropped.
inline void PutLittle24(Bytes& b, std::uint32_t v) {
  b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v >> 16)});
}

// Writes a RIFF chunk: fourcc, 32-bit little-endian payload size, payload, then one pad byte when
// the size is odd. The size excludes the pad. A 5-byte payload therefore takes 4 + 4 + 5 + 1 = 14
// bytes.
inline void PutChunk(Bytes& file, const char* type, const Bytes& payload) {
  file.insert(file.end(), type, type + 4);
  const auto size = static_cast<std::uint32_t>(payload.size());
  file.insert(file.end(),
              {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
               static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)});
  file.insert(file.end(), payload.begin(), payload.end());
  if (payload.size() % 2 != 0) file.push_back(0);
}

struct WebpFrame {
  // ANMF stores the offset halved, so an odd value would lose its last bit.
  int x = 0;    // even
  int y = 0;    // even
  Bytes still;  // a lossless still WebP: its VP8L chunk becomes the frame
};

// An animated WebP on a `width` x `height` canvas, frames in order.
inline Bytes AnimatedWebp(int width, int height, const std::vector<WebpFrame>& frames) {
  // The body holds "WEBP", VP8X, ANIM and one ANMF per frame. The RIFF header with the body size
  // goes in front at the end.
  Bytes body = {'W', 'E', 'B', 'P'};
  // 0x12 sets the VP8X animation (0x02) and alpha (0x10) flags. Canvas width−1 and height−1 follow
  // in 24 bits each.
  Bytes vp8x = {0x12, 0, 0, 0};  // animation and alpha
  PutLittle24(vp8x, static_cast<std::uint32_t>(width - 1));
  PutLittle24(vp8x, static_cast<std::uint32_t>(height - 1));
  PutChunk(body, "VP8X", vp8x);
  // Background colour 0xFFFFFFFF, then a 16-bit loop count of 0.
  PutChunk(body, "ANIM", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0});
  for (const WebpFrame& frame : frames) {
    // FindBox returns the letters' offset minus 4, so adding 4 lands on "VP8L". The chunk size is
    // the little-endian word after it.
    const std::size_t vp8l = FindBox(frame.still, "VP8L") + 4;  // RIFF chunks: type, then size
    const std::uint32_t size = frame.still[vp8l + 4] | (frame.still[vp8l + 5] << 8) |
                               (frame.still[vp8l + 6] << 16) |
                               (static_cast<std::uint32_t>(frame.still[vp8l + 7]) << 24);
    // The frame's own size is in its VP8L header: 14 bits each after the signature.
    const std::uint8_t* h = frame.still.data() + vp8l + 9;
    const std::uint32_t bits =
        h[0] | (h[1] << 8) | (h[2] << 16) | (static_cast<std::uint32_t>(h[3]) << 24);
    const std::uint32_t frameWidth = (bits & 0x3FFF) + 1;
    const std::uint32_t frameHeight = ((bits >> 14) & 0x3FFF) + 1;
    Bytes anmf;
    // The ANMF payload holds X/2, Y/2, width−1, height−1, the duration and the flags, then the
    // VP8L chunk whole.
    PutLittle24(anmf, static_cast<std::uint32_t>(frame.x / 2));
    PutLittle24(anmf, static_cast<std::uint32_t>(frame.y / 2));
    PutLittle24(anmf, frameWidth - 1);
    PutLittle24(anmf, frameHeight - 1);
    PutLittle24(anmf, 100);  // duration, ms
    anmf.push_back(0x02);    // no blending
    anmf.insert(anmf.end(), frame.still.begin() + static_cast<std::ptrdiff_t>(vp8l),
                frame.still.begin() + static_cast<std::ptrdiff_t>(vp8l + 8 + size + size % 2));
    PutChunk(body, "ANMF", anmf);
  }
  Bytes file = {'R', 'I', 'F', 'F'};
  // The RIFF size counts everything after the size field: "WEBP" plus all chunks.
  const auto size = static_cast<std::uint32_t>(body.size());
  file.insert(file.end(),
              {static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
               static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)});
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_PHONE_FORMAT_FIXTURES_H_
