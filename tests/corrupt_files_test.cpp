// Damaged pictures through the whole pipeline: each gives a picture or an
// Error, never a crash, a hang or a leak (the sanitizer build checks the
// last two kinds).

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/sample_pictures.h"
#include "base/error.h"
#include "pipeline/edit_settings.h"
#include "pipeline/picture_job.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::AllPictureFixtures;
using testing::Bytes;
using testing::PictureFixture;
using testing::TempDir;

struct Damaged {
  std::string label;
  Bytes bytes;
};

std::uint32_t SeedOf(const std::string& name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
  return hash;
}

// Cuts spread over the whole file, the first bytes (where the headers are)
// most densely.
std::vector<Damaged> Truncations(const Bytes& original, int count) {
  std::vector<Damaged> out;
  const std::size_t size = original.size();
  for (int i = 0; i < count; ++i) {
    const double share = static_cast<double>(i) / count;
    const auto cut = static_cast<std::size_t>(share * share * static_cast<double>(size));
    out.push_back({"cut at " + std::to_string(cut), Bytes(original.begin(), original.begin() + cut)});
  }
  out.push_back({"last byte missing", Bytes(original.begin(), original.end() - 1)});
  return out;
}

// One to four flipped bits per copy, in every other copy within the headers.
std::vector<Damaged> BitFlips(const Bytes& original, int count, std::uint32_t seed) {
  std::vector<Damaged> out;
  std::mt19937 rng(seed);
  for (int i = 0; i < count; ++i) {
    Damaged d{"flips", original};
    const std::size_t span = i % 2 == 0 ? original.size() : std::min<std::size_t>(original.size(), 128);
    const int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) {
      const std::size_t at = rng() % span;
      const int bit = static_cast<int>(rng() % 8);
      d.bytes[at] ^= static_cast<std::uint8_t>(1u << bit);
      d.label += " " + std::to_string(at) + ":" + std::to_string(bit);
    }
    out.push_back(std::move(d));
  }
  return out;
}

struct Tally {
  int loaded = 0;
  int refused = 0;
};

// Every fourth copy is also resized; the others keep their size, which keeps
// the run short without leaving the resampler out.
void RunDamaged(const std::string& name, const std::vector<Damaged>& copies, Tally& tally) {
  TempDir dir;
  const std::string path = dir.file(name);
  for (std::size_t i = 0; i < copies.size(); ++i) {
    testing::WriteFileBytes(path, copies[i].bytes);
    EditSettings settings;
    settings.preset = i % 4 == 0 ? 1 : 6;
    try {
      const ProcessedPicture p = ProcessPicture(path, settings, nullptr, {});
      EXPECT_FALSE(p.result.jpeg.empty()) << name << ", " << copies[i].label;
      ++tally.loaded;
    } catch (const Error&) {
      ++tally.refused;
    } catch (const std::exception& e) {
      ADD_FAILURE() << name << ", " << copies[i].label << ": not an Error: " << e.what();
    }
  }
}

std::vector<PictureFixture> Samples() {
  std::vector<PictureFixture> samples;
  const std::filesystem::path folder = testing::SourceDir() + "/samples";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file()) continue;
    samples.push_back({entry.path().filename().string(), testing::ReadFileBytes(entry.path().string())});
  }
  return samples;
}

TEST(CorruptFilesTest, FixturesLoadWhole) {
  TempDir dir;
  for (const PictureFixture& f : AllPictureFixtures()) {
    testing::WriteFileBytes(dir.file(f.name), f.bytes);
    EditSettings settings;
    settings.preset = 6;
    EXPECT_NO_THROW(ProcessPicture(dir.file(f.name), settings, nullptr, {})) << f.name;
  }
}

TEST(CorruptFilesTest, TruncatedFixturesAreRefusedOrLoaded) {
  for (const PictureFixture& f : AllPictureFixtures()) {
    Tally tally;
    RunDamaged(f.name, Truncations(f.bytes, 40), tally);
    EXPECT_GT(tally.refused, 0) << f.name;
  }
}

TEST(CorruptFilesTest, BitFlippedFixturesAreRefusedOrLoaded) {
  for (const PictureFixture& f : AllPictureFixtures()) {
    Tally tally;
    RunDamaged(f.name, BitFlips(f.bytes, 40, SeedOf(f.name)), tally);
  }
}

TEST(CorruptFilesTest, DamagedSamplesAreRefusedOrLoaded) {
  const std::vector<PictureFixture> samples = Samples();
  if (samples.empty()) GTEST_SKIP() << "no files in samples/";
  for (const PictureFixture& s : samples) {
    Tally tally;
    RunDamaged(s.name, Truncations(s.bytes, 8), tally);
    RunDamaged(s.name, BitFlips(s.bytes, 8, SeedOf(s.name)), tally);
  }
}

// One policy for every format: a picture whose data ends before its last
// pixel is refused as damaged, never shown with made-up rows.
TEST(CorruptFilesTest, TruncatedPixelDataIsRefusedInEveryFormat) {
  TempDir dir;
  for (const PictureFixture& f : AllPictureFixtures()) {
    for (const int quarter : {1, 2, 3}) {
      const std::string path = dir.file(f.name);
      testing::WriteFileBytes(path, Bytes(f.bytes.begin(), f.bytes.begin() + f.bytes.size() * quarter / 4));
      EditSettings settings;
      settings.preset = 6;
      try {
        ProcessPicture(path, settings, nullptr, {});
        ADD_FAILURE() << f.name << " cut to " << quarter << "/4 was loaded";
      } catch (const ReadError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
      }
    }
  }
}

// A thin picture is small, but a preset may blow it up far past what can be
// encoded; that is refused before the memory is taken, the sizes named.
TEST(HostilePicturesTest, PresetThatBlowsAThinPictureUpIsRefused) {
  TempDir dir;
  const std::string path = dir.file("ohut.bmp");
  testing::WriteFileBytes(path, testing::WriteBmpBytes({16, 11016, 8, 1, 40, testing::GreyPalette(16), 16, {}, {0, 1}}));
  EditSettings settings;
  settings.preset = 1;
  try {
    ProcessPicture(path, settings, nullptr, {});
    ADD_FAILURE() << "600 x 413100 was made";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Kuva on liian suuri: 600 x 413100");
  }
  settings.preset = 0;
  EXPECT_EQ(ProcessPicture(path, settings, nullptr, {}).loaded.working.height(), 600);
}

}  // namespace
}  // namespace mitoitin
