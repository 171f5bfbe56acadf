/*
 * Turns picture bytes into a 24-bit sRGB bitmap, choosing a decoder from the leading bytes and
 * falling back to the name's extension. The decoders share the helpers in formats for building
 * messages, checking sizes, allocating and storing BGRA rows. A PictureCorrection built from the
 * same bytes prepares the JPEG decoder, applies colour, and supplies the turn and the PictureInfo.
 * DecodeStored yields the picture as stored. The public entries read the file under a size cap,
 * then decode and turn it; ReadPictureResized can instead stream a JPEG through a RowResampler.
 */
#include "imaging/picture_reader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>

#include "base/error.h"
#include "base/picture_extensions.h"
#include "base/regular_file.h"
#include "imaging/jpeg_reader.h"
#include "imaging/picture_formats.h"
#include "imaging/resample.h"

namespace mitoitin {

namespace {

// No picture the program is meant for comes near this; it keeps a stray huge
// file from being read into memory whole.
constexpr long long kMaxFileBytes = 1LL << 30;

using Reader = Bitmap (*)(const std::uint8_t*, std::size_t, const std::string&);

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* magic, std::size_t n) {
  return size >= n && std::memcmp(data, magic, n) == 0;
}

Reader ReaderForContent(const std::uint8_t* data, std::size_t size) {
  // The first matching signature wins. StartsWith compares only when the input has at least n
  // bytes, so a short file is never read past its end.
  if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) return formats::ReadJpeg;
  if (StartsWith(data, size, "\x89PNG\r\n\x1A\n", 8)) return formats::ReadPng;
  if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) {
    return formats::ReadGif;
  }
  // Classic and BigTIFF, both byte orders.
  if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4) ||
      StartsWith(data, size, "II+\0", 4) || StartsWith(data, size, "MM\0+", 4)) {
    return formats::ReadTiff;
  }
  if (StartsWith(data, size, "BM", 2)) return formats::ReadBmp;
  if (formats::IsHeif(data, size)) return formats::ReadHeif;
  // The WEBP tag sits at offset 8, so the explicit size >= 12 check guards that second memcmp.
  if (size >= 12 && StartsWith(data, size, "RIFF", 4) && std::memcmp(data + 8, "WEBP", 4) == 0) {
    return formats::ReadWebp;
  }
  return nullptr;
}

// Only the extension text after the last dot reaches FormatForName; an unknown extension gives
// nullptr, as does any value outside the listed cases.
Reader ReaderForExtension(const std::string& name) {
  const std::optional<PictureFormat> format =
      FormatForName(std::filesystem::path(name).extension().string());
  if (!format) return nullptr;
  switch (*format) {
    case PictureFormat::kJpeg:
      return formats::ReadJpeg;
    case PictureFormat::kPng:
      return formats::ReadPng;
    case PictureFormat::kGif:
      return formats::ReadGif;
    case PictureFormat::kTiff:
      return formats::ReadTiff;
    case PictureFormat::kBmp:
      return formats::ReadBmp;
    case PictureFormat::kHeif:
      return formats::ReadHeif;
    case PictureFormat::kWebp:
      return formats::ReadWebp;
  }
  return nullptr;
}

}  // namespace

namespace formats {

// The detail is appended in parentheses only when it is non-empty: detail "x" gives the base text
// followed by " (x)".
std::string Damaged(const std::string& detail) {
  std::string reason = "tiedosto on vaurioitunut tai katkennut";
  if (!detail.empty()) reason += " (" + detail + ")";
  return reason;
}

// A zero or negative side is reported as damage before the limit test, so 0 x 99999 counts as
// damaged rather than too large.
void CheckPictureSize(const std::string& file, long long width, long long height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) throw ReadError(file, Damaged("kuvan koko " + size));
  if (!WithinPictureLimits(width, height)) {
    throw ReadError(file, "Kuva on liian suuri: " + size);
  }
}

// CheckPictureSize runs before the int casts. An allocation failure becomes a ReadError carrying
// the size instead of escaping as std::bad_alloc.
Bitmap NewPicture(const std::string& file, long long width, long long height) {
  CheckPictureSize(file, width, height);
  try {
    return Bitmap(static_cast<int>(width), static_cast<int>(height));
  } catch (const std::bad_alloc&) {
    throw ReadError(
        file, "muisti ei riitä kuvalle " + std::to_string(width) + " x " + std::to_string(height));
  }
}

// The source row holds width * 4 bytes; the target gets 3 per pixel. With an alpha plane, colours
// are copied straight and alpha goes to the plane. Without one, each channel is composited onto
// white with the pixel's alpha.
void StoreBgraRow(const std::uint8_t* bgra, Bitmap& picture, int y) {
  std::uint8_t* d = picture.row(y);
  const int width = picture.width();
  if (picture.has_alpha()) {
    std::uint8_t* a = picture.alpha_row(y);
    for (int x = 0; x < width; ++x, bgra += 4, d += 3) {
      d[0] = bgra[0];
      d[1] = bgra[1];
      d[2] = bgra[2];
      a[x] = bgra[3];
    }
  } else {
    for (int x = 0; x < width; ++x, bgra += 4, d += 3) {
      d[0] = OnWhite(bgra[0], bgra[3]);
      d[1] = OnWhite(bgra[1], bgra[3]);
      d[2] = OnWhite(bgra[2], bgra[3]);
    }
  }
}

}  // namespace formats

namespace {

// The picture in sRGB, as stored: not yet turned upright.
Bitmap DecodeStored(const std::uint8_t* data, std::size_t size, const std::string& name,
                    PictureCorrection& correction) {
  // This check comes before sniffing so that an empty file gets its own message instead of
  // whatever reader its extension might pick.
  if (size == 0) throw ReadError(name, "tiedosto on tyhjä");
  Reader reader = ReaderForContent(data, size);
  if (reader == nullptr) reader = ReaderForExtension(name);
  if (reader == nullptr) throw ReadError(name, "tuntematon kuvamuoto");
  // A JPEG goes through ReadJpegPrepared so the correction can configure the decoder before any
  // pixels are decoded. ApplyColour then runs on every format's result.
  Bitmap picture =
      reader == formats::ReadJpeg
          ? formats::ReadJpegPrepared(
                data, size, name, [&](JpegDecoder& decoder) { correction.PrepareJpeg(decoder); })
          : reader(data, size, name);
  correction.ApplyColour(picture);
  return picture;
}

// Swaps the sides for a transposing turn. For example, 4000 x 3000 becomes 3000 x 4000. Because a
// swap undoes itself, the same call maps upright sizes back to stored ones.
std::pair<int, int> TurnedSize(int width, int height, Turn turn) {
  return turn.transpose ? std::pair<int, int>(height, width) : std::pair<int, int>(width, height);
}

}  // namespace

// The correction is read first, then the picture is decoded and only then turned. info is written
// only when given, and only after decoding succeeded.
Bitmap DecodePicture(const std::uint8_t* data, std::size_t size, const std::string& name,
                     PictureInfo* info) {
  PictureCorrection correction(data, size);
  Bitmap picture = DecodeStored(data, size, name, correction);
  ApplyTurn(picture, correction.turn());
  if (info != nullptr) *info = correction.info();
  return picture;
}

namespace {

// The function-try-block turns FileProblem into a ReadError carrying the path. kMaxFileBytes caps
// how much is read.
FileBytes ReadPictureFile(const std::string& path) try {
  return ReadWholeFile(path, kMaxFileBytes);
} catch (const FileProblem& problem) {
  throw ReadError(path, problem.what());
}

// This applies the same negative-size and WithinPictureLimits tests the resampler applies to a new
// size.
bool ResamplerTakes(std::pair<int, int> size) {
  return size.first >= 0 && size.second >= 0 && WithinPictureLimits(size.first, size.second);
}

}  // namespace

Bitmap ReadPicture(const std::string& path, PictureInfo* info) {
  const FileBytes file = ReadPictureFile(path);
  return DecodePicture(file.data.get(), file.size, path, info);
}

// This is the same as DecodePicture without ApplyTurn; the caller turns the picture using info.
Bitmap ReadStoredPicture(const std::string& path, PictureInfo& info) {
  const FileBytes file = ReadPictureFile(path);
  PictureCorrection correction(file.data.get(), file.size);
  Bitmap picture = DecodeStored(file.data.get(), file.size, path, correction);
  info = correction.info();
  return picture;
}

Bitmap ReadPictureWithAlpha(const std::string& path) {
  const FileBytes file = ReadPictureFile(path);
  // An empty file goes through DecodePicture only to raise its usual error.
  if (file.size == 0) return DecodePicture(file.data.get(), file.size, path);
  Reader reader = ReaderForContent(file.data.get(), file.size);
  if (reader == nullptr) reader = ReaderForExtension(path);
  if (reader == formats::ReadPng) reader = formats::ReadPngKeepingAlpha;
  if (reader == formats::ReadGif) reader = formats::ReadGifKeepingAlpha;
  if (reader == formats::ReadHeif) reader = formats::ReadHeifKeepingAlpha;
  if (reader == formats::ReadWebp) reader = formats::ReadWebpKeepingAlpha;
  // With no reader at all, DecodePicture raises the unknown-format error.
  if (reader == nullptr) return DecodePicture(file.data.get(), file.size, path);
  Bitmap picture = reader(file.data.get(), file.size, path);
  // Opaque everywhere: the same picture as ReadPicture gives.
  if (picture.has_alpha()) {
    bool opaque = true;
    // The scan stops at the first row holding any alpha other than 255.
    for (int y = 0; opaque && y < picture.height(); ++y) {
      const std::uint8_t* a = picture.alpha_row(y);
      opaque = std::all_of(a, a + picture.width(), [](std::uint8_t v) { return v == 255; });
    }
    if (opaque) picture.DropAlpha();
  }
  return picture;
}

// The automatic turn is composed with handTurn first. Example: a stored 4000 x 3000 picture with a
// transposing turn is 3000 x 4000 upright. If newSize gives 600 x 800, the resampler targets 800 x
// 600 as stored, and ApplyTurn then yields 600 x 800.
ResizedPicture ReadPictureResized(const std::string& path, const NewSizeRule& newSize,
                                  Turn handTurn) {
  const FileBytes file = ReadPictureFile(path);
  ResizedPicture picture;
  PictureCorrection correction(file.data.get(), file.size);
  const Turn turn = Then(correction.turn(), handTurn);
  // Only content sniffing picks the streaming path; a JPEG found by extension alone is decoded
  // whole.
  if (ReaderForContent(file.data.get(), file.size) == formats::ReadJpeg) {
    JpegDecoder decoder(file.data.get(), file.size);
    if (!decoder.ReadHeader()) throw ReadError(path, formats::Damaged(decoder.message()));
    formats::CheckPictureSize(path, decoder.width(), decoder.height());
    const std::pair<int, int> upright = TurnedSize(decoder.width(), decoder.height(), turn);
    const std::pair<int, int> size = newSize(upright.first, upright.second);
    // A size the resampler refuses is refused after the whole picture is
    // read, as ReadPicture and ResampleBitmap would do it.
    if (ResamplerTakes(size)) {
      // PrepareJpeg must come before DecodeRows so the rows reach the resampler already prepared.
      correction.PrepareJpeg(decoder);
      const std::pair<int, int> stored = TurnedSize(size.first, size.second, turn);
      RowResampler resampler(decoder.width(), decoder.height(), stored.first, stored.second);
      if (!decoder.DecodeRows([&](const std::uint8_t* const* rows, int count) {
            resampler.AddRows(rows, count);
          })) {
        throw ReadError(path, formats::Damaged(decoder.message()));
      }
      picture.bitmap = resampler.Finish();
      ApplyTurn(picture.bitmap, turn);
      picture.originalWidth = upright.first;
      picture.originalHeight = upright.second;
      picture.info = correction.info();
      return picture;
    }
  }
  // This fallback also serves a JPEG whose new size the resampler rejects: ResampleBitmap then
  // raises the same error after the full decode.
  picture.bitmap = DecodeStored(file.data.get(), file.size, path, correction);
  picture.info = correction.info();
  const std::pair<int, int> upright =
      TurnedSize(picture.bitmap.width(), picture.bitmap.height(), turn);
  picture.originalWidth = upright.first;
  picture.originalHeight = upright.second;
  const std::pair<int, int> size = newSize(upright.first, upright.second);
  const std::pair<int, int> stored = TurnedSize(size.first, size.second, turn);
  ResampleBitmap(stored.first, stored.second, picture.bitmap);
  ApplyTurn(picture.bitmap, turn);
  return picture;
}

}  // namespace mitoitin
