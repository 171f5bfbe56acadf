// The whole convert of a large photo against the decode alone, which is the
// floor of an exact full-resolution box filter; and the re-render after a
// slider release.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "imaging/jpeg_codec.h"
#include "imaging/memory_tuning.h"
#include "imaging/picture_reader.h"
#include "photo_like.h"
#include "pipeline/loader.h"
#include "pipeline/picture_job.h"
#include "pipeline/renderer.h"

namespace mitoitin {
namespace {

// As at the start of both programs' main().
const bool kPictureMemoryKept = (KeepPictureMemory(), true);

const std::string& LargeJpegPath() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "mitoitin-bench-5120x2880.jpg").string();
    const std::vector<std::uint8_t> jpeg = EncodeJpeg(PhotoLike(5120, 2880), 90);
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    return p;
  }();
  return path;
}

void BM_DecodeOnly(benchmark::State& state) {
  const std::string& path = LargeJpegPath();
  for (auto _ : state) {
    Bitmap b = ReadPicture(path);
    benchmark::DoNotOptimize(b.data());
  }
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeConvert(benchmark::State& state) {
  const std::string& path = LargeJpegPath();
  EditSettings settings;  // preset 0, quality 90
  for (auto _ : state) {
    ProcessedPicture p = ProcessPicture(path, settings, nullptr, {});
    benchmark::DoNotOptimize(p.result.jpeg.data());
  }
}
BENCHMARK(BM_WholeConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window's click: load and resize, the uncompressed preview, placement and
// render, then the compressed result decoded into the preview.
void BM_ClickToPreview(benchmark::State& state) {
  const std::string& path = LargeJpegPath();
  EditSettings settings;
  for (auto _ : state) {
    ProcessedPicture p = ProcessPicture(path, settings, nullptr, {});
    Bitmap uncompressed = MakePreview(p.loaded.working, p.loaded.aspectRatio);
    Bitmap decoded = DecodeJpeg(p.result.jpeg.data(), p.result.jpeg.size());
    Bitmap preview = MakePreview(decoded, p.loaded.aspectRatio);
    benchmark::DoNotOptimize(uncompressed.data());
    benchmark::DoNotOptimize(preview.data());
  }
}
BENCHMARK(BM_ClickToPreview)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReRender800x600(benchmark::State& state) {
  const Bitmap working = PhotoLike(800, 600);
  EditSettings settings;
  settings.text = "Myydään";
  settings.textX = 500;
  settings.textY = 540;
  settings.textTransparency = 100;
  settings.contrast = 40;
  for (auto _ : state) {
    RenderResult r = Render(working, settings, nullptr);
    Bitmap decoded = DecodeJpeg(r.jpeg.data(), r.jpeg.size());
    Bitmap preview = MakePreview(decoded, AspectRatio({800, 600}));
    benchmark::DoNotOptimize(preview.data());
  }
}
BENCHMARK(BM_ReRender800x600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mitoitin
