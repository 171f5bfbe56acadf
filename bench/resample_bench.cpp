/*
 * Times ResampleBitmap on two downscales and AdjustColours on an 800 x 600 picture, both fed
 * random bytes from a fixed-seed generator. Each resample iteration copies the source with the
 * timer paused, so every call starts from the full-size source and only the resampling is timed.
 * The throughput counters count source megapixels: 5120 x 2880 is 14.7456 per iteration, and 0.48
 * is 800 x 600 / 1e6.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "imaging/bitmap.h"
#include "imaging/colour_adjust.h"
#include "imaging/resample.h"

namespace mitoitin {
namespace {

Bitmap Noise(int width, int height) {
  Bitmap bitmap(width, height);
  bitmap.Fill(0, 0, 0);
  std::mt19937 rng(1);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* p = bitmap.row(y);
    for (int i = 0; i < 3 * width; ++i) p[i] = static_cast<std::uint8_t>(rng());
  }
  return bitmap;
}

// Counts source megapixels per second.
void BM_Resample(benchmark::State& state) {
  const int sw = static_cast<int>(state.range(0)), sh = static_cast<int>(state.range(1));
  const int tw = static_cast<int>(state.range(2)), th = static_cast<int>(state.range(3));
  const Bitmap source = Noise(sw, sh);
  for (auto _ : state) {
    state.PauseTiming();
    Bitmap bitmap = source;
    state.ResumeTiming();
    ResampleBitmap(tw, th, bitmap);
    benchmark::DoNotOptimize(bitmap.data());
  }
  state.counters["MP/s"] = benchmark::Counter(static_cast<double>(sw) * sh / 1e6 * state.iterations(),
                                              benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Resample)->Args({5120, 2880, 800, 450})->Args({2560, 1600, 800, 500})
    ->Unit(benchmark::kMillisecond);

void BM_ColourAdjust(benchmark::State& state) {
  const Bitmap input = Noise(800, 600);
  Bitmap output = input;
  for (auto _ : state) {
    AdjustColours(input, output, 10, 100, -50);
    benchmark::DoNotOptimize(output.data());
  }
  state.counters["MP/s"] = benchmark::Counter(0.48 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ColourAdjust)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mitoitin
