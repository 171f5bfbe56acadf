#ifndef MITOITIN_FUZZ_METADATA_FUZZ_H_
#define MITOITIN_FUZZ_METADATA_FUZZ_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace mitoitin::fuzz {

using Bytes = std::vector<std::uint8_t>;

// A small JPEG, RGB or Adobe CMYK, whose corners differ, so that a wrong turn
// or conversion would show.
inline Bytes SmallJpeg(bool cmyk) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = 24;
  cinfo.image_height = 16;
  cinfo.input_components = cmyk ? 4 : 3;
  cinfo.in_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  cinfo.write_Adobe_marker = cmyk;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(24 * static_cast<std::size_t>(cinfo.input_components));
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 24; ++x) {
      for (int k = 0; k < cinfo.input_components; ++k) {
        row[x * cinfo.input_components + k] = static_cast<JSAMPLE>((x * 10 + y * 15 + k * 60) & 255);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// `jpeg` with one segment per body inserted after its SOI marker; bodies
// longer than a segment holds are cut.
inline Bytes WithSegments(const Bytes& jpeg, const std::vector<std::pair<int, Bytes>>& segments) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  for (const auto& [marker, body] : segments) {
    const std::size_t n = std::min<std::size_t>(body.size(), 65533);
    out.push_back(0xFF);
    out.push_back(static_cast<std::uint8_t>(marker));
    out.push_back(static_cast<std::uint8_t>((n + 2) >> 8));
    out.push_back(static_cast<std::uint8_t>(n + 2));
    out.insert(out.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(n));
  }
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  // Past the end marker, where the decoder never looks: RunPicture's preset
  // byte, 6 for the picture's own size, so that the time goes to the
  // metadata rather than to resizing and rendering.
  out.push_back(6);
  return out;
}

inline Bytes Prefixed(const char* prefix, std::size_t prefixSize, const std::uint8_t* data,
                      std::size_t size) {
  Bytes out(prefix, prefix + prefixSize);
  out.insert(out.end(), data, data + size);
  return out;
}

}  // namespace mitoitin::fuzz

#endif  // MITOITIN_FUZZ_METADATA_FUZZ_H_
