// What turning a phone photo upright and converting it from its ICC profile
// add to decoding it: a 4000 x 3000 JPEG plain, tagged "rotate 90 CW", with
// a Display P3 profile, and with both. The goal is at most 15 % over the
// plain decode; the turn and the conversion are also timed alone, and the
// real photographs of bench/compare decoded and loaded with and without the
// profile.
#include <benchmark/benchmark.h>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <optional>
#include <vector>

#include "imaging/bitmap.h"
#include "imaging/colour_profile.h"
#include "imaging/jpeg_codec.h"
#include "imaging/orientation.h"
#include "imaging/picture_reader.h"
#include "pipeline/loader.h"

namespace mitoitin {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

// Gradients, shapes and grain in photo-like proportions.
Bitmap Photo() {
  Bitmap picture(kWidth, kHeight);
  std::uint32_t seed = 777;
  for (int y = 0; y < kHeight; ++y) {
    std::uint8_t* p = picture.row(y);
    for (int x = 0; x < kWidth; ++x, p += 3) {
      // The same fixed-seed grain from -4 to 3, added to a sine-cosine wave in the first channel
      // and to ramps down and across in the other two.
      seed = seed * 1664525u + 1013904223u;
      const int grain = static_cast<int>(seed >> 29) - 4;
      const double wave = std::sin(x * 0.004) * std::cos(y * 0.003);
      p[0] = static_cast<std::uint8_t>(std::clamp(120 + static_cast<int>(80 * wave) + grain, 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(60 + y * 150 / kHeight + grain, 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp(200 - x * 120 / kWidth + grain, 0, 255));
    }
  }
  return picture;
}

// The segment right after the SOI marker.
Bytes WithSegment(const Bytes& jpeg, int marker, const Bytes& body) {
  // A segment length counts its own two bytes but not the marker, so a 32-byte body gives length
  // 34, written big-endian as 0x00 0x22, and the output grows by 36 bytes; the input's first two
  // bytes, its SOI marker, stay in front.
  const std::size_t length = body.size() + 2;
  Bytes out(jpeg.size() + 2 + length);
  out[0] = jpeg[0];
  out[1] = jpeg[1];
  out[2] = 0xFF;
  out[3] = static_cast<std::uint8_t>(marker);
  out[4] = static_cast<std::uint8_t>(length >> 8);
  out[5] = static_cast<std::uint8_t>(length);
  std::copy(body.begin(), body.end(), out.begin() + 6);
  // The rest of the input, from its first original segment on, follows the new body unchanged.
  std::copy(jpeg.begin() + 2, jpeg.end(), out.begin() + 6 + static_cast<std::ptrdiff_t>(body.size()));
  return out;
}

// The JPEG without its APP2 ICC profile segments, if any.
Bytes WithoutProfile(const Bytes& jpeg) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  std::size_t at = 2;
  // Walks the marker segments after SOI and stops at start-of-scan (0xDA), at a byte that is not
  // 0xFF, or when fewer than four bytes remain; everything from there on is copied unchanged.
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
    const std::size_t end = at + 2 + ((std::size_t{jpeg[at + 2]} << 8) | jpeg[at + 3]);
    // A length running past the end stops the walk, and the remainder is copied as it is.
    if (end > jpeg.size()) break;
    // An ICC segment is an APP2 (0xE2) whose 12 bytes after the length field match "ICC_PROFILE"
    // with its terminating null; the length check keeps that comparison inside the segment.
    const bool icc = jpeg[at + 1] == 0xE2 && end - at >= 16 &&
                     std::equal(jpeg.begin() + static_cast<std::ptrdiff_t>(at) + 4,
                                jpeg.begin() + static_cast<std::ptrdiff_t>(at) + 16, "ICC_PROFILE");
    if (!icc) out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
  }
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(at), jpeg.end());
  return out;
}

Bytes Rotate90Exif() {
  return {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0,
          0x12, 0x01, 3, 0, 1, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
}

Bytes DisplayP3Segment() {
  // Builds the profile with lcms from a D65 white point, the three primaries given as xyY, and one
  // tone curve shared by all channels.
  cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries = {{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};
  // Parameters of lcms parametric curve type 4, (a·X + b)^γ for X ≥ d and c·X below, in the order
  // γ = 2.4, a = 1/1.055, b = 0.055/1.055, c = 1/12.92, d = 0.04045.
  const cmsFloat64Number parameters[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* curve = cmsBuildParametricToneCurve(nullptr, 4, parameters);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
  cmsFreeToneCurve(curve);
  cmsUInt32Number size = 0;
  // The first call, with no buffer, only reports the serialised size; the second writes the
  // profile into the space after the header.
  cmsSaveProfileToMem(profile, nullptr, &size);
  // The ICC-in-JPEG header, the null-terminated identifier followed by chunk 1 of 1, which is why
  // the profile data starts at offset 14.
  Bytes segment = {'I', 'C', 'C', '_', 'P', 'R', 'O', 'F', 'I', 'L', 'E', 0, 1, 1};
  segment.resize(14 + size);
  cmsSaveProfileToMem(profile, segment.data() + 14, &size);
  cmsCloseProfile(profile);
  return segment;
}

enum Kind { kPlain, kTagged, kProfiled, kBoth };

const Bytes& PhotoJpeg(Kind kind) {
  // All four variants are built together on the first call, whatever kind is asked for, and reused
  // by every later benchmark.
  static const Bytes plain = EncodeJpeg(Photo(), 90);
  static const Bytes tagged = WithSegment(plain, 0xE1, Rotate90Exif());
  static const Bytes profiled = WithSegment(plain, 0xE2, DisplayP3Segment());
  // WithSegment inserts right after SOI, so here the profile segment ends up in front of the
  // tagged JPEG's Exif segment.
  static const Bytes both = WithSegment(tagged, 0xE2, DisplayP3Segment());
  // Indexed by kind, so the enum order must match this array and the DenseRange 0 to 3 arguments.
  const Bytes* all[] = {&plain, &tagged, &profiled, &both};
  return *all[kind];
}

void BM_DecodePicture(benchmark::State& state) {
  const Bytes& jpeg = PhotoJpeg(static_cast<Kind>(state.range(0)));
  for (auto _ : state) {
    Bitmap picture = DecodePicture(jpeg.data(), jpeg.size(), "kuva.jpg");
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_DecodePicture)
    ->ArgName("plain0_tagged1_profiled2_both3")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

// What a click does: read, correct and resize to the first preset. All four
// stream into the resampler, the profiled ones converted row by row.
void BM_LoadPicture(benchmark::State& state) {
  const Bytes& jpeg = PhotoJpeg(static_cast<Kind>(state.range(0)));
  // LoadPicture takes a path, so each variant is written to its own temporary file before the
  // timed loop and removed after it.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("mitoitin-phone-bench-" + std::to_string(state.range(0)) + ".jpg"))
          .string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                              static_cast<std::streamsize>(jpeg.size()));
  for (auto _ : state) {
    LoadedPicture picture = LoadPicture(path, EditSettings{});
    benchmark::DoNotOptimize(picture.working.data());
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadPicture)
    ->ArgName("plain0_tagged1_profiled2_both3")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMillisecond);

// Turns the synthetic bitmap directly, with no decode, so the turn's own cost can be set against
// the tagged decode.
void BM_TurnRight(benchmark::State& state) {
  const Bitmap picture = Photo();
  for (auto _ : state) {
    Bitmap turned = Turned(picture, kTurnRight);
    benchmark::DoNotOptimize(turned.data());
  }
}
BENCHMARK(BM_TurnRight)->Unit(benchmark::kMillisecond);

void BM_ConvertDisplayP3(benchmark::State& state) {
  const Bytes segment = DisplayP3Segment();
  // Open is given the profile data past the 14-byte header that DisplayP3Segment put in front.
  const std::optional<ColourProfile> profile =
      ColourProfile::Open({segment.data() + 14, segment.size() - 14});
  const std::optional<ColourTransform> transform = ColourTransform::ToSrgb(*profile, PixelLayout::kBgr);
  Bitmap picture = Photo();
  for (auto _ : state) {
    transform->ConvertPicture(picture);
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_ConvertDisplayP3)->Unit(benchmark::kMillisecond);

// The same on bench/compare's photographs (bench/photos/set/, fetched by it),
// each as it is and with the Display P3 profile: what the profile adds to
// the load is to stay within 15 % of the photo's bare decode. Without the
// photographs the synthetic photo stands in, named in the label.
struct PhotoFile {
  std::string name;
  Bytes plain;
  std::string plainPath;
  std::string profiledPath;
};

const std::vector<PhotoFile>& PhotoFiles() {
  // Runs once: reads the photographs, writes each as it is and with the profile into a temporary
  // folder, and falls back to the synthetic JPEG when none are found.
  static const std::vector<PhotoFile> files = [] {
    const std::filesystem::path folder = std::filesystem::path(MITOITIN_SOURCE_DIR) / "bench/photos/set";
    const std::filesystem::path temp =
        std::filesystem::temp_directory_path() / "mitoitin-phone-bench-photos";
    std::filesystem::create_directories(temp);
    std::vector<std::filesystem::path> paths;
    std::error_code ec;
    // With the error_code overload a missing folder yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      if (entry.path().extension() == ".jpg") paths.push_back(entry.path());
    }
    // Sorted so that a photograph's index, the benchmark argument, stays the same from run to run.
    std::sort(paths.begin(), paths.end());
    std::vector<PhotoFile> made;
    const auto add = [&](const std::string& name, Bytes plain) {
      // The plain copy keeps the photograph's file name and the profiled one gets the same name
      // with a "p3-" prefix, both in the temporary folder.
      PhotoFile file{name, std::move(plain), (temp / name).string(), (temp / ("p3-" + name)).string()};
      // In place of an sRGB profile the photograph may carry.
      const Bytes profiled = WithSegment(WithoutProfile(file.plain), 0xE2, DisplayP3Segment());
      std::ofstream(file.plainPath, std::ios::binary)
          .write(reinterpret_cast<const char*>(file.plain.data()), static_cast<std::streamsize>(file.plain.size()));
      std::ofstream(file.profiledPath, std::ios::binary)
          .write(reinterpret_cast<const char*>(profiled.data()), static_cast<std::streamsize>(profiled.size()));
      made.push_back(std::move(file));
    };
    for (const auto& path : paths) {
      std::ifstream in(path, std::ios::binary);
      add(path.filename().string(), Bytes(std::istreambuf_iterator<char>(in), {}));
    }
    if (made.empty()) add("synthetic.jpg", PhotoJpeg(kPlain));
    return made;
  }();
  return files;
}

const PhotoFile* PhotoFor(benchmark::State& state) {
  // The argument ranges fix ten photo slots, 0 to 9; slots past the photographs found are skipped
  // with an error rather than timed.
  const auto index = static_cast<std::size_t>(state.range(0));
  if (index >= PhotoFiles().size()) {
    state.SkipWithError("no such photograph");
    return nullptr;
  }
  state.SetLabel(PhotoFiles()[index].name);
  return &PhotoFiles()[index];
}

void BM_PhotoDecode(benchmark::State& state) {
  const PhotoFile* photo = PhotoFor(state);
  if (photo == nullptr) return;
  for (auto _ : state) {
    Bitmap picture = DecodePicture(photo->plain.data(), photo->plain.size(), photo->name);
    benchmark::DoNotOptimize(picture.data());
  }
}
BENCHMARK(BM_PhotoDecode)->ArgName("photo")->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

void BM_PhotoLoad(benchmark::State& state) {
  const PhotoFile* photo = PhotoFor(state);
  if (photo == nullptr) return;
  // The second argument picks the file: 0 the photograph as it is, 1 the copy carrying the Display
  // P3 profile.
  const std::string& path = state.range(1) != 0 ? photo->profiledPath : photo->plainPath;
  for (auto _ : state) {
    LoadedPicture picture = LoadPicture(path, EditSettings{});
    benchmark::DoNotOptimize(picture.working.data());
  }
}
// Twenty runs: each of the ten photo slots, plain and profiled.
BENCHMARK(BM_PhotoLoad)
    ->ArgNames({"photo", "profiled"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, 9, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mitoitin
