// The decode floor: how long libjpeg takes to decode a 5120 x 2880 photo at
// quality 90, bare and through the codec, against which the whole pipeline is
// measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "imaging/bitmap.h"
#include "imaging/jpeg_codec.h"
#include "imaging/picture_reader.h"

namespace mitoitin {
namespace {

constexpr int kWidth = 5120;
constexpr int kHeight = 2880;

// Sky, hills and grain: smooth areas and texture in photo-like proportions.
Bitmap Photo() {
  Bitmap picture(kWidth, kHeight);
  picture.Fill(0, 0, 0);
  std::uint32_t seed = 12345;
  std::vector<double> hill(kWidth);
  for (int x = 0; x < kWidth; ++x) {
    // The horizon sits at 0.55 of the height, moved by two sine waves by at most 0.09 either way,
    // so between rows 1324 and 1843; pixels above it are sky.
    hill[x] = kHeight * (0.55 + 0.06 * std::sin(x * 0.0021) + 0.03 * std::sin(x * 0.0063 + 1.0));
  }
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* p = picture.row(y);
    for (int x = 0; x < kWidth; ++x, p += 3) {
      // A linear congruential step from a fixed seed, so every run encodes the same pixels; the
      // top three bits minus 4 give a grain from -4 to 3.
      seed = seed * 1664525u + 1013904223u;
      const int grain = static_cast<int>(seed >> 29) - 4;
      const bool sky = y < hill[x];
      const int shade =
          sky ? 255 * y / kHeight : 40 + 60 * (y - static_cast<int>(hill[x])) / kHeight;
      p[0] = static_cast<std::uint8_t>(
          std::clamp(sky ? 230 - shade / 3 + grain / 2 : 40 + grain * 3, 0, 255));
      p[1] = static_cast<std::uint8_t>(
          std::clamp(sky ? 150 + shade / 3 + grain / 2 : 160 - shade + grain * 3, 0, 255));
      p[2] = static_cast<std::uint8_t>(
          std::clamp(sky ? 70 + shade / 2 + grain / 2 : 60 + grain * 3, 0, 255));
    }
  }
  return picture;
}

const std::vector<std::uint8_t>& PhotoJpeg() {
  // Built and encoded once on first use, then shared by every decode benchmark, so only decoding
  // falls inside the timed loops.
  static const std::vector<std::uint8_t> jpeg = EncodeJpeg(Photo(), 90);
  return jpeg;
}

// libjpeg alone, default settings, straight into one preallocated buffer.
void BM_LibjpegDecode(benchmark::State& state) {
  const std::vector<std::uint8_t>& jpeg = PhotoJpeg();
  // Allocated once outside the timed loop; each iteration overwrites it row by row.
  std::vector<JSAMPLE> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3);
  for (auto _ : state) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    // The decompressor is created and destroyed inside the loop, so its setup and header parsing
    // are timed along with the decode.
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    // Asks for B, G, R samples, the same channel order Bitmap pixels use, so the bare decode
    // produces the same layout as the codec.
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);
    while (cinfo.output_scanline < cinfo.output_height) {
      // Each row lands at output_scanline times the 5120 x 3 byte stride, so the buffer holds the
      // whole picture once the loop ends.
      JSAMPROW row = pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * kWidth * 3;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
  }
  // The compressed size, reported next to the times.
  state.counters["bytes"] = static_cast<double>(jpeg.size());
}
BENCHMARK(BM_LibjpegDecode)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state) {
  const std::vector<std::uint8_t>& jpeg = PhotoJpeg();
  for (auto _ : state) {
    Bitmap picture = DecodeJpeg(jpeg.data(), jpeg.size());
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

// The loader's way in: format detection and the size guards on top.
void BM_DecodePictureJpeg(benchmark::State& state) {
  const std::vector<std::uint8_t>& jpeg = PhotoJpeg();
  for (auto _ : state) {
    Bitmap picture = DecodePicture(jpeg.data(), jpeg.size(), "kuva.jpg");
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_DecodePictureJpeg)->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg(benchmark::State& state) {
  const Bitmap picture = Photo();
  for (auto _ : state) {
    std::vector<std::uint8_t> jpeg = EncodeJpeg(picture, 90);
    benchmark::DoNotOptimize(jpeg.data());
  }
}
BENCHMARK(BM_EncodeJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mitoitin
