// A size preset chosen for the picture the window shows, on a large
// progressive photograph: the click's work without reading the file again.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/box_dialogs.h"
#include "app/full_view_window.h"
#include "app/main_window.h"
#include "base/atomic_write.h"
#include "imaging/memory_tuning.h"
#include "imaging/picture_reader.h"
#include "imaging/resample.h"
#include "photo_like.h"

namespace mitoitin {
namespace {

constexpr int kWidth = 5640;
constexpr int kHeight = 3172;

// As at the start of the window's main().
const bool kPictureMemoryKept = (KeepPictureMemory(), true);

// libjpeg's own progressive script at quality 90, as cameras and editors
// that save "progressive" write it.
std::vector<std::uint8_t> EncodeProgressive(const Bitmap& picture) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(picture.width());
  cinfo.image_height = static_cast<JDIMENSION>(picture.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(picture.row(static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<std::uint8_t> jpeg(buffer, buffer + size);
  std::free(buffer);
  return jpeg;
}

// The fetched photograph when bench/compare has fetched it, scaled by the
// project's resampler, with a camera's sensor grain back on it (scaling up
// smooths it, and a smooth file decodes faster than a camera's); a synthetic
// one otherwise.
Bitmap SourcePicture() {
  const std::string photo = MITOITIN_SOURCE_DIR "/bench/photos/set/Flow.jpg";
  if (!std::filesystem::exists(photo)) return PhotoLike(kWidth, kHeight);
  Bitmap picture = ReadPicture(photo);
  ResampleBitmap(kWidth, kHeight, picture);
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> grain(-6, 6);
  for (int y = 0; y < picture.height(); ++y) {
    std::uint8_t* p = picture.row(y);
    for (int x = 0; x < picture.width() * 3; ++x) {
      p[x] = static_cast<std::uint8_t>(std::clamp(p[x] + grain(rng), 0, 255));
    }
  }
  return picture;
}

QApplication& Application() {
  static int argc = 1;
  static char name[] = "window_preset_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

// The photograph, written once into a folder of its own, which also serves as
// the window's program folder.
const QTemporaryDir& PhotoFolder() {
  static const QTemporaryDir folder;
  static const bool written = [] {
    const std::string path = folder.filePath("valokuva.jpg").toStdString();
    const std::vector<std::uint8_t> jpeg = EncodeProgressive(SourcePicture());
    WriteFileAtomically(path, jpeg.data(), jpeg.size());
    return true;
  }();
  (void)written;
  return folder;
}

std::string PhotoPath() { return PhotoFolder().filePath("valokuva.jpg").toStdString(); }

// What each preset change cost before the window kept the decoded picture.
void BM_DecodeStoredPhoto(benchmark::State& state) {
  const std::string path = PhotoPath();
  for (auto _ : state) {
    PictureInfo info;
    Bitmap stored = ReadStoredPicture(path, info);
    benchmark::DoNotOptimize(stored.data());
  }
  state.counters["megabytes"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_DecodeStoredPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_PresetChangeOnLoadedPhoto(benchmark::State& state) {
  Application();
  const std::string path = PhotoPath();
  BoxDialogs dialogs;
  FullViewWindow fullView;
  MainWindow window(dialogs, &fullView, PhotoFolder().path());
  window.show();
  QApplication::processEvents();
  window.openPicture(QString::fromStdString(path));
  if (!window.pictureLoaded()) throw std::runtime_error("the photograph did not load");

  // Between two width presets, so that every pass resizes and renders; the
  // first change, with its one-time costs, is not timed.
  int preset = 1;
  window.setPreset(preset);
  for (auto _ : state) {
    preset = preset == 1 ? 2 : 1;
    window.setPreset(preset);
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.resultJpeg().data());
  }
  state.counters["kilobytes"] = static_cast<double>(window.resultJpeg().size()) / 1000;
}
BENCHMARK(BM_PresetChangeOnLoadedPhoto)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
}  // namespace mitoitin
