// Several workers of mitoitin-cli convert every kind of picture the readers
// take, with text and logo, exactly as one worker does. Under the
// ThreadSanitizer build this runs each decoder, colour conversion and the
// text path on two workers at once, each process starting afresh.
#include <string>

#include <gtest/gtest.h>

#include "fixtures/cli_run.h"
#include "fixtures/phone_encoders.h"
#include "fixtures/sample_pictures.h"
#include "metadata_fixtures.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Quote;
using testing::RunCli;
using testing::RunResult;
using testing::TempDir;

// Writes every shared picture fixture into the folder, plus five more: a JPEG carrying a Display
// P3 ICC profile, a PNG with an Adobe RGB iCCP chunk, and a HEIF, an AVIF and a lossy WebP of one
// gradient.
void WritePictures(const TempDir& folder) {
  for (const testing::PictureFixture& fixture : testing::AllPictureFixtures()) {
    testing::WriteFileBytes(folder.file(fixture.name), fixture.bytes);
  }
  const Bitmap busy = testing::RandomBitmap(90, 60, 7);
  testing::WriteFileBytes(folder.file("p3.jpg"),
                          testing::WithSegments(testing::JpegOf(busy),
                                                testing::IccSegments(testing::DisplayP3Profile(), 2)));
  testing::WriteFileBytes(folder.file("adobe.png"),
                          testing::WithPngChunk(testing::PngOf(busy), "iCCP",
                                                testing::IccpBody(testing::AdobeRgbProfile())));
  testing::HeifSource heif;
  heif.width = 64;
  heif.height = 48;
  // Both channels fit a byte over 64x48: 63*4 = 252 and 47*5 = 235.
  heif.pixel = [](int x, int y) {
    return testing::Rgba{static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5), 40,
                         255};
  };
  testing::WriteFileBytes(folder.file("e.heic"), testing::EncodeHeif(heif));
  heif.codec = heif_compression_AV1;
  testing::WriteFileBytes(folder.file("f.avif"), testing::EncodeHeif(heif));
  // The WebP reuses the HEIF's pixel function, so all three phone files show the same picture,
  // here lossy at quality 80.
  testing::WriteFileBytes(folder.file("g.webp"), testing::EncodeWebpLossy(64, 48, heif.pixel, 80));
}

TEST(CliJobs, EveryKindOfPictureConvertsOnSeveralWorkersAsOnOne) {
  const TempDir in, one, several;
  WritePictures(in);
  // The text holds non-ASCII characters, so the text path is run with multi-byte UTF-8 on every
  // worker.
  const std::string common = "convert --json --text " + Quote("Myydään 5 €") +
                             " --text-size 20 --logo " + Quote(testing::SamplePath("logo.png")) +
                             " --logo-width 120 --quality 80 ";
  // Each run writes to its own folder, and every occurrence of that folder's path in stdout is
  // replaced by "OUT". Only then can the two reports be compared as strings.
  auto run = [&](const TempDir& out, int jobs) {
    RunResult r = RunCli(common + "--jobs " + std::to_string(jobs) + " --out-dir " +
                             Quote(out.path().string()) + " " + Quote(in.path().string()),
                         in);
    for (std::size_t at; (at = r.out.find(out.path().string())) != std::string::npos;) {
      r.out.replace(at, out.path().string().size(), "OUT");
    }
    return r;
  };
  const RunResult first = run(one, 1);
  ASSERT_EQ(first.status, 0) << first.err;
  const RunResult second = run(several, 2);
  ASSERT_EQ(second.status, 0) << second.err;
  // The two-worker report must match the one-worker report line for line, order included.
  EXPECT_EQ(second.out, first.out);

  int files = 0;
  // Every file written by the single worker must exist with identical bytes in the several-worker
  // folder.
  for (const auto& entry : std::filesystem::directory_iterator(one.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(testing::ReadFileBytes(several.file(name)), testing::ReadFileBytes(entry.path()))
        << name;
    ++files;
  }
  // One output per input: the fixtures plus the five pictures added in WritePictures.
  EXPECT_EQ(files, static_cast<int>(testing::AllPictureFixtures().size()) + 5);
}

}  // namespace
}  // namespace mitoitin
