// The render with a size limit against the render at one quality and a bare
// encode, at 800 x 600 (preset 0) on bench/compare's photographs, and how
// many encodes the quality search needs per picture. Every iteration goes
// through all the pictures; the time per picture is the iteration's time
// divided by "pictures".
//
// bench/compare fetches the photographs into bench/photos/set/; without them
// the benchmark uses synthetic photo-like pictures and says so in its label.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "imaging/jpeg_codec.h"
#include "imaging/memory_tuning.h"
#include "pipeline/loader.h"
#include "pipeline/quality_search.h"
#include "pipeline/renderer.h"

namespace mitoitin {
namespace {

const bool kPictureMemoryKept = (KeepPictureMemory(), true);

// Smooth shapes with fine noise, in several variations.
Bitmap PhotoLike(int width, int height, std::uint32_t seed) {
  Bitmap b(width, height);
  std::mt19937 rng(seed);
  const int grain = 4 + static_cast<int>(seed % 12);
  std::uniform_int_distribution<int> noise(-grain, grain);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = b.row(y);
    for (int x = 0; x < width; ++x, p += 3) {
      const double u = static_cast<double>(x) / width;
      const double v = static_cast<double>(y) / height;
      const double hill = 0.5 + 0.1 * std::sin(u * (5.0 + seed)) + 0.05 * std::sin(u * 31.0);
      const int n = noise(rng);
      const bool sky = v < hill;
      const int r = static_cast<int>(sky ? 90 + 100 * v : 60 + 60 * std::sin(u * 50.0 + v * 20.0));
      const int g = static_cast<int>(sky ? 140 + 90 * v : 120 + 50 * std::sin(u * 13.0 * v * seed));
      const int bl = static_cast<int>(sky ? 235 : 50 + 30 * v);
      p[0] = static_cast<std::uint8_t>(std::clamp(bl + n, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(g + n, 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp(r + n, 0, 255));
    }
  }
  return b;
}

struct PictureSet {
  std::vector<Bitmap> pictures;  // resized by preset 0
  std::string label;
};

const PictureSet& Pictures() {
  static const PictureSet set = [] {
    PictureSet s;
    const std::filesystem::path folder =
        std::filesystem::path(MITOITIN_SOURCE_DIR) / "bench/photos/set";
    std::vector<std::string> paths;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      if (entry.path().extension() == ".jpg") paths.push_back(entry.path().string());
    }
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
      s.pictures.push_back(LoadPicture(path, EditSettings{}).working);
    }
    if (s.pictures.empty()) {
      for (std::uint32_t seed = 1; seed <= 10; ++seed) s.pictures.push_back(PhotoLike(800, 600, seed));
      s.label = "synthetic";
    } else {
      s.label = "bench/photos/set";
    }
    return s;
  }();
  return set;
}

void Finish(benchmark::State& state) {
  const PictureSet& set = Pictures();
  state.SetLabel(set.label);
  state.counters["pictures"] = static_cast<double>(set.pictures.size());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(set.pictures.size()));
}

void BM_OneEncodeAt90(benchmark::State& state) {
  Pictures();  // loaded before the timing
  for (auto _ : state) {
    for (const Bitmap& picture : Pictures().pictures) {
      std::vector<std::uint8_t> jpeg = EncodeJpeg(picture, 90);
      benchmark::DoNotOptimize(jpeg.data());
    }
  }
  Finish(state);
}
BENCHMARK(BM_OneEncodeAt90)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderAt90(benchmark::State& state) {
  const EditSettings settings;
  Pictures();
  for (auto _ : state) {
    for (const Bitmap& picture : Pictures().pictures) {
      RenderResult r = Render(picture, settings, nullptr);
      benchmark::DoNotOptimize(r.jpeg.data());
    }
  }
  Finish(state);
}
BENCHMARK(BM_RenderAt90)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: the limit in kt. Counters, outside the timing: the average
// encodes per picture, the average quality chosen and the share that fit.
void BM_RenderWithLimit(benchmark::State& state) {
  EditSettings settings;
  settings.maxKilobytes = static_cast<int>(state.range(0));
  Pictures();
  for (auto _ : state) {
    for (const Bitmap& picture : Pictures().pictures) {
      RenderResult r = Render(picture, settings, nullptr);
      benchmark::DoNotOptimize(r.jpeg.data());
    }
  }
  Finish(state);
  double encodes = 0, quality = 0, fits = 0;
  const std::vector<Bitmap>& pictures = Pictures().pictures;
  for (const Bitmap& picture : pictures) {
    const QualityChoice choice =
        ChooseQuality(picture, static_cast<std::size_t>(settings.maxKilobytes) * 1000);
    encodes += choice.encodes;
    quality += choice.quality;
    fits += choice.fits ? 1 : 0;
  }
  const double n = static_cast<double>(pictures.size());
  state.counters["encodes"] = encodes / n;
  state.counters["quality"] = quality / n;
  state.counters["fit"] = fits / n;
}
BENCHMARK(BM_RenderWithLimit)
    ->Arg(20)->Arg(50)->Arg(100)->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace mitoitin
