// Click to preview of a 12-megapixel HEIC and WebP against the format
// library's own decode of the same file, the floor of any reader.
#include <benchmark/benchmark.h>
#include <libheif/heif.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/jpeg_codec.h"
#include "imaging/memory_tuning.h"
#include "photo_like.h"
#include "pipeline/loader.h"
#include "pipeline/picture_job.h"
#include "pipeline/renderer.h"

namespace mitoitin {
namespace {

// The comma expression calls KeepPictureMemory during static initialisation, before any benchmark
// runs; the bool only gives the call a place to live.
const bool kPictureMemoryKept = (KeepPictureMemory(), true);

constexpr int kWidth = 4032;  // a phone's 12 megapixels, 4:3
constexpr int kHeight = 3024;

using Bytes = std::vector<std::uint8_t>;

// The pixels as R, G, B rows without padding.
Bytes Rgb(const Bitmap& picture) {
  Bytes rgb;
  // Reserved for width × height × 3 bytes, 4032 × 3024 × 3 = 36,578,304 here, so the per-pixel
  // inserts never reallocate.
  rgb.reserve(static_cast<std::size_t>(picture.width()) * picture.height() * 3);
  for (int y = 0; y < picture.height(); ++y) {
    const std::uint8_t* p = picture.row(y);
    // Bitmap pixels are stored B, G, R, so each one is written out in reverse.
    for (int x = 0; x < picture.width(); ++x, p += 3) rgb.insert(rgb.end(), {p[2], p[1], p[0]});
  }
  return rgb;
}

void Check(heif_error error) {
  // Turns any libheif failure into an exception carrying the library's message, which ends the
  // encode or the benchmark.
  if (error.code != heif_error_Ok) throw std::runtime_error(error.message);
}

Bytes EncodeHeic(const Bitmap& picture) {
  const Bytes rgb = Rgb(picture);
  // Each libheif object is held by a unique_ptr with its release function, so a Check that throws
  // still frees what was made.
  std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                      heif_context_free);
  heif_encoder* raw_encoder = nullptr;
  Check(heif_context_get_encoder_for_format(context.get(), heif_compression_HEVC, &raw_encoder));
  std::unique_ptr<heif_encoder, decltype(&heif_encoder_release)> encoder(raw_encoder,
                                                                         heif_encoder_release);
  Check(heif_encoder_set_lossy_quality(encoder.get(), 80));
  // As phones store them.
  Check(heif_encoder_set_parameter_string(encoder.get(), "chroma", "420"));
  heif_image* raw_image = nullptr;
  Check(heif_image_create(picture.width(), picture.height(), heif_colorspace_RGB,
                          heif_chroma_interleaved_RGB, &raw_image));
  std::unique_ptr<heif_image, decltype(&heif_image_release)> image(raw_image, heif_image_release);
  Check(heif_image_add_plane(image.get(), heif_channel_interleaved, picture.width(),
                             picture.height(), 8));
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
  // Copied row by row because the plane's stride may be wider than width × 3 bytes.
  for (int y = 0; y < picture.height(); ++y) {
    std::copy_n(rgb.data() + static_cast<std::size_t>(y) * picture.width() * 3, picture.width() * 3,
                plane + static_cast<std::size_t>(y) * stride);
  }
  Check(heif_context_encode_image(context.get(), image.get(), encoder.get(), nullptr, nullptr));
  Bytes out;
  // Writer API version 1 with a callback that appends each chunk to the Bytes passed as user data,
  // so the whole file collects in out.
  heif_writer writer{1, [](heif_context*, const void* data, std::size_t size, void* user) {
                       auto* bytes = static_cast<Bytes*>(user);
                       bytes->insert(bytes->end(), static_cast<const std::uint8_t*>(data),
                                     static_cast<const std::uint8_t*>(data) + size);
                       return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                     }};
  Check(heif_context_write(context.get(), &writer, &out));
  return out;
}

Bytes EncodeWebp(const Bitmap& picture) {
  const Bytes rgb = Rgb(picture);
  std::uint8_t* out = nullptr;
  const std::size_t size =
      WebPEncodeRGB(rgb.data(), picture.width(), picture.height(), picture.width() * 3, 80, &out);
  // WebPEncodeRGB returns 0 when encoding fails; otherwise out points to a libwebp buffer, which
  // is copied and then released with WebPFree.
  if (size == 0) throw std::runtime_error("WebPEncodeRGB failed");
  Bytes bytes(out, out + size);
  WebPFree(out);
  return bytes;
}

// Encoding 12 megapixels takes a while, so the files stay between runs.
const std::string& BenchFile(const char* extension, Bytes (*encode)(const Bitmap&)) {
  // Maps extension to path, so each format is resolved once per process, and the returned
  // reference stays valid because std::map entries do not move.
  static std::map<std::string, std::string> paths;
  std::string& path = paths[extension];
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() /
            ("mitoitin-bench-4032x3024" + std::string(extension)))
               .string();
    // A file left by an earlier run is reused as it is; a new one is written under .part and
    // renamed, so an interrupted write never leaves a partial file under the final name.
    if (!std::filesystem::exists(path)) {
      const Bytes bytes = encode(PhotoLike(kWidth, kHeight));
      const std::string part = path + ".part";
      std::ofstream(part, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
      std::filesystem::rename(part, path);
    }
  }
  return path;
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// As the window's click: load and resize, the uncompressed preview,
// placement and render, then the compressed result decoded into the preview.
void ClickToPreview(benchmark::State& state, const std::string& path) {
  EditSettings settings;
  for (auto _ : state) {
    // Each iteration starts again from the file path, so reading and decoding the HEIC or WebP are
    // part of the timed click.
    ProcessedPicture p = ProcessPicture(path, settings, nullptr, {});
    Bitmap uncompressed = MakePreview(p.loaded.working, p.loaded.aspectRatio);
    // The compressed result is decoded again so that the second preview shows the JPEG as it was
    // written.
    Bitmap decoded = DecodeJpeg(p.result.jpeg.data(), p.result.jpeg.size());
    Bitmap preview = MakePreview(decoded, p.loaded.aspectRatio);
    benchmark::DoNotOptimize(uncompressed.data());
    benchmark::DoNotOptimize(preview.data());
  }
}

void BM_HeicLibheifDecodeAlone(benchmark::State& state) {
  const Bytes bytes = ReadAll(BenchFile(".heic", EncodeHeic));
  for (auto _ : state) {
    // A fresh context each iteration, so parsing the container is timed along with the decode.
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                        heif_context_free);
    // The without-copy read leaves the data in bytes, which outlives every context made in the
    // loop.
    Check(heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(),
                                                     nullptr));
    heif_image_handle* handle = nullptr;
    Check(heif_context_get_primary_image_handle(context.get(), &handle));
    heif_image* image = nullptr;
    // Decoded to interleaved RGB, the same layout the encoder was given.
    Check(heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                            nullptr));
    int stride = 0;
    benchmark::DoNotOptimize(
        heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride));
    heif_image_release(image);
    heif_image_handle_release(handle);
  }
}
// Real time is reported while CPU time is summed over all threads of the process, so work on
// decoder threads counts too.
BENCHMARK(BM_HeicLibheifDecodeAlone)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_HeicClickToPreview(benchmark::State& state) {
  ClickToPreview(state, BenchFile(".heic", EncodeHeic));
}
BENCHMARK(BM_HeicClickToPreview)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_WebpLibwebpDecodeAlone(benchmark::State& state) {
  const Bytes bytes = ReadAll(BenchFile(".webp", EncodeWebp));
  for (auto _ : state) {
    int width = 0, height = 0;
    // Returns a libwebp buffer and the dimensions; the buffer is freed every iteration so memory
    // does not grow.
    std::uint8_t* rgb = WebPDecodeRGB(bytes.data(), bytes.size(), &width, &height);
    benchmark::DoNotOptimize(rgb);
    WebPFree(rgb);
  }
}
BENCHMARK(BM_WebpLibwebpDecodeAlone)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_WebpClickToPreview(benchmark::State& state) {
  ClickToPreview(state, BenchFile(".webp", EncodeWebp));
}
BENCHMARK(BM_WebpClickToPreview)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
}  // namespace mitoitin
