// Writes the tests' fixture pictures as seeds for the picture fuzz targets:
// make_fuzz_corpus <folder> puts each into <folder>/<target>/.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/phone_encoders.h"
#include "fixtures/sample_pictures.h"

namespace {

using mitoitin::testing::EncodeHeif;
using mitoitin::testing::EncodeWebpLossless;
using mitoitin::testing::EncodeWebpLossy;
using mitoitin::testing::HeifSource;
using mitoitin::testing::PictureFixture;
using mitoitin::testing::Rgba;

// The fuzz target that reads files of the name's extension.
std::string TargetFor(const std::string& name) {
  // The extension keeps its leading dot. JPEG, TIFF, HEIC and AVIF map to fixed target names; any
  // other extension loses the dot and gains "_fuzz", so ".png" gives "png_fuzz".
  const std::string extension = std::filesystem::path(name).extension().string();
  if (extension == ".jpg") return "jpeg_fuzz";
  if (extension == ".tif") return "tiff_fuzz";
  if (extension == ".heic" || extension == ".avif") return "heif_fuzz";
  return extension.substr(1) + "_fuzz";
}

std::vector<PictureFixture> PhoneFixtures() {
  // A 16 by 16 pattern with red and green rising 8 per step (0 to 120) and blue fixed at 120. It
  // is opaque in the left half (x < 8) and partly transparent in the right, so lost alpha would
  // show.
  const auto pattern = [](int x, int y) {
    return Rgba{static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8), 120,
                static_cast<std::uint8_t>(x < 8 ? 255 : 102)};
  };
  HeifSource heif;
  heif.width = 16;
  heif.height = 16;
  heif.pixel = pattern;
  heif.alpha = true;
  std::vector<PictureFixture> fixtures = {
      {"alpha.heic", EncodeHeif(heif)},
      {"lossless-alpha.webp", EncodeWebpLossless(16, 16, pattern)},
      {"lossy.webp", EncodeWebpLossy(16, 16, pattern, 80)}};
  // The same source is encoded again as AV1, giving the AVIF seed.
  heif.codec = heif_compression_AV1;
  fixtures.push_back({"alpha.avif", EncodeHeif(heif)});
  return fixtures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_fuzz_corpus <folder>\n");
    return 2;
  }
  std::vector<PictureFixture> fixtures = mitoitin::testing::AllPictureFixtures();
  // The phone-format seeds follow the shared fixtures.
  for (PictureFixture& f : PhoneFixtures()) fixtures.push_back(std::move(f));
  for (const PictureFixture& f : fixtures) {
    // Each seed goes into its target's folder, created when missing, under its fixture name
    // prefixed with "fixture-".
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / TargetFor(f.name);
    std::filesystem::create_directories(folder);
    mitoitin::testing::WriteFileBytes((folder / ("fixture-" + f.name)).string(), f.bytes);
  }
  return 0;
}
