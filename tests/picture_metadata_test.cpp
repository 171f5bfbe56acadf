// The metadata scanner finds orientation and profile in every container it
// knows, and takes damaged metadata for absent.
#include <gtest/gtest.h>

#include <string>

#include "imaging/exif.h"
#include "imaging/picture_metadata.h"
#include "metadata_fixtures.h"
#include "test_support.h"

namespace mitoitin {
namespace {

using testing::Bytes;
using testing::IfdEntry;

// Scans the whole buffer; tests that need a shorter length call ReadPictureMetadata directly.
PictureMetadata Scan(const Bytes& bytes) { return ReadPictureMetadata(bytes.data(), bytes.size()); }

TEST(ExifTest, OrientationFromWellFormedAndDamagedBlocks) {
  // A directory entry whose value lies at `offset`, 8 bytes of it.
  const auto valueAt = [](std::uint32_t offset) {
    return testing::TiffBlock({{{274, 3, 4, offset}}});
  };
  Bytes loop = testing::OrientationBlock(3);
  // The last four bytes hold the next-directory offset; pointing it back at 8 makes the chain a
  // loop, and the scan must stop yet keep the 3 it already found.
  testing::Put32(loop, loop.size() - 4, 8, false);  // the next directory is itself
  Bytes manyEntries = testing::OrientationBlock(6);
  // Offset 8 holds the first directory's entry count, raised here to 65535.
  testing::Put16(manyEntries, 8, 0xFFFF, false);
  Bytes directoryOutside = testing::OrientationBlock(6);
  // Bytes 4 to 7 hold the first-directory offset, set far past the end.
  testing::Put32(directoryOutside, 4, 0xFFFFFFF0, false);
  const struct {
    const char* what;
    Bytes block;
    int want;
  } kCases[] = {
      {"little-endian", testing::OrientationBlock(6), 6},
      {"big-endian", testing::OrientationBlock(8, true), 8},
      {"with Exif header", testing::WithExifHeader(testing::OrientationBlock(5)), 5},
      {"after other tags", testing::TiffBlock({{{271, 2, 3, 0x00414141}, {274, 3, 1, 7}}}), 7},
      {"only in the second directory", testing::TiffBlock({{{271, 2, 1, 0}}, {{274, 3, 1, 6}}}), 1},
      {"zero", testing::OrientationBlock(0), 1},
      {"nine", testing::OrientationBlock(9), 1},
      {"LONG instead of SHORT", testing::TiffBlock({{{274, 4, 1, 6}}}), 1},
      {"two values", testing::TiffBlock({{{274, 3, 2, 6}}}), 1},
      {"value outside the block", valueAt(0x7FFFFFF0), 1},
      {"value past the end", valueAt(22), 1},
      {"unknown type", testing::TiffBlock({{{274, 99, 1, 6}}}), 1},
      {"directory loops onto itself", loop, 3},
      // The entries that are inside the block are still read.
      {"entry count beyond the block", manyEntries, 6},
      {"directory outside the block", directoryOutside, 1},
      {"not TIFF", Bytes{'X', 'X', 42, 0, 8, 0, 0, 0, 0, 0}, 1},
      {"header only", Bytes{'I', 'I', 42, 0}, 1},
      {"empty", Bytes{}, 1},
  };
  // Out-of-range values, a wrong type or count and any unreadable layout all fall back to 1. Only
  // the first directory is searched, so an orientation found only in the second gives 1.
  for (const auto& c : kCases) EXPECT_EQ(ExifOrientation(c.block), c.want) << c.what;
}

TEST(ExifTest, BigTiffDirectory) {
  // Header: II, 43, offset size 8, 0, first directory at 16; one 20-byte entry.
  Bytes big = {'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
  // A BigTIFF directory opens with an 8-byte entry count and closes with an 8-byte next offset.
  // Each 20-byte entry has the tag at 8, the type at 10, an 8-byte count at 12 and an 8-byte value
  // at 20.
  Bytes directory(8 + 20 + 8, 0);
  directory[0] = 1;
  directory[8] = 274 & 0xFF, directory[9] = 274 >> 8, directory[10] = 3, directory[12] = 1;
  directory[20] = 8;
  testing::Append(big, directory.begin(), directory.end());
  EXPECT_EQ(ExifOrientation(big), 8);
}

TEST(PictureMetadataTest, JpegTakesTheFirstExifAndTheWholeProfile) {
  const Bytes jpeg = testing::JpegOf(testing::SolidBitmap(8, 8, 1, 2, 3));
  const Bytes profile = testing::AdobeRgbProfile();
  // Two Exif segments carry 6 and 3; the first one must win.
  std::vector<std::pair<int, Bytes>> segments = {testing::ExifSegment(testing::OrientationBlock(6)),
                                                 testing::ExifSegment(testing::OrientationBlock(3))};
  // The profile is added as the segments the helper builds for the order {4, 2, 1, 3}, and it must
  // come back byte for byte.
  for (auto& s : testing::IccSegments(profile, 4, {4, 2, 1, 3})) segments.push_back(s);
  const PictureMetadata meta = Scan(testing::WithSegments(jpeg, segments));
  EXPECT_EQ(meta.orientation, 6);
  EXPECT_EQ(meta.iccProfile, profile);

  const PictureMetadata none = Scan(jpeg);
  EXPECT_EQ(none.orientation, 1);
  EXPECT_TRUE(none.iccProfile.empty());
  // An APP1 that is XMP, not Exif.
  EXPECT_EQ(Scan(testing::WithSegments(jpeg, {{0xE1, Bytes{'h', 't', 't', 'p', ':', 0}}})).orientation, 1);
}

TEST(PictureMetadataTest, CutJpegSegmentsEndTheScan) {
  Bytes jpeg = testing::WithSegments(testing::JpegOf(testing::SolidBitmap(8, 8, 1, 2, 3)),
                                     {testing::ExifSegment(testing::OrientationBlock(6))});
  // The first segment starts at 2, after SOI. Its big-endian length at bytes 4 and 5 counts itself
  // but not the marker, so the segment ends at 4 + length.
  const std::size_t exifEnd = 4 + ((std::size_t{jpeg[4]} << 8) | jpeg[5]);
  EXPECT_EQ(ReadPictureMetadata(jpeg.data(), exifEnd).orientation, 6);
  // Every shorter buffer cuts the Exif segment and must give the default 1.
  for (std::size_t size = 0; size < exifEnd; ++size) {
    EXPECT_EQ(ReadPictureMetadata(jpeg.data(), size).orientation, 1) << size;
  }
}

TEST(PictureMetadataTest, PngChunks) {
  const Bytes png = testing::PngOf(testing::SolidBitmap(4, 3, 1, 2, 3));
  const Bytes profile = testing::DisplayP3Profile();
  const Bytes both = testing::WithPngChunk(
      testing::WithPngChunk(png, "iCCP", testing::IccpBody(profile)), "eXIf",
      testing::OrientationBlock(8));
  const PictureMetadata meta = Scan(both);
  EXPECT_EQ(meta.orientation, 8);
  EXPECT_EQ(meta.iccProfile, profile);

  Bytes cutStream = testing::IccpBody(profile);
  // Dropping the last 20 bytes truncates the compressed profile, and a truncated profile must be
  // discarded rather than returned.
  cutStream.resize(cutStream.size() - 20);
  EXPECT_TRUE(Scan(testing::WithPngChunk(png, "iCCP", cutStream)).iccProfile.empty());
  EXPECT_TRUE(Scan(testing::WithPngChunk(png, "iCCP", Bytes{'x'})).iccProfile.empty());
}

TEST(PictureMetadataTest, TiffTags) {
  const Bytes profile = testing::GreyProfile();
  // Header 8, entry count 2, two 12-byte entries and a 4-byte next offset put the profile at 38,
  // right after the directory.
  const std::uint32_t at = 8 + 2 + 2 * 12 + 4;
  const Bytes tiff = testing::TiffBlock(
      {{{274, 3, 1, 5}, {34675, 7, static_cast<std::uint32_t>(profile.size()), at}}}, true, profile);
  const PictureMetadata meta = Scan(tiff);
  EXPECT_EQ(meta.orientation, 5);
  EXPECT_EQ(meta.iccProfile, profile);
  // The tag claims 1000 bytes but only 999 follow, so no profile is returned.
  const Bytes outside = testing::TiffBlock({{{34675, 7, 1000, at}}}, false, Bytes(999, 0));
  EXPECT_TRUE(Scan(outside).iccProfile.empty());
}

// RIFF chunk: a four-character type, a little-endian body size, the body, and a pad byte when the
// size is odd; the size excludes the pad.
Bytes RiffChunk(const char* type, const Bytes& body) {
  Bytes out(type, type + 4);
  out.resize(8);
  testing::Put32(out, 4, static_cast<std::uint32_t>(body.size()), false);
  testing::Append(out, body.begin(), body.end());
  if (body.size() % 2) out.push_back(0);
  return out;
}

TEST(PictureMetadataTest, WebpChunks) {
  const Bytes profile = testing::DisplayP3Profile();
  // The VP8X body is ten zero bytes, so all its flags are clear, yet the ICCP and EXIF chunks must
  // still be read.
  Bytes chunks = RiffChunk("VP8X", Bytes(10, 0));
  for (const Bytes& c : {RiffChunk("ICCP", profile), RiffChunk("VP8 ", Bytes(7, 0)),
                         RiffChunk("EXIF", testing::OrientationBlock(6))}) {
    testing::Append(chunks, c.begin(), c.end());
  }
  Bytes webp = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'};
  // The RIFF size counts the WEBP tag plus all the chunks.
  testing::Put32(webp, 4, static_cast<std::uint32_t>(chunks.size() + 4), false);
  testing::Append(webp, chunks.begin(), chunks.end());
  const PictureMetadata meta = Scan(webp);
  EXPECT_EQ(meta.orientation, 6);
  EXPECT_EQ(meta.iccProfile, profile);
  // A chunk longer than the file ends the scan before it.
  Bytes cut = webp;
  // Dropping 3 bytes leaves the EXIF chunk's declared size reaching past the end of the file.
  cut.resize(cut.size() - 3);
  EXPECT_EQ(Scan(cut).orientation, 1);
}

}  // namespace
}  // namespace mitoitin
