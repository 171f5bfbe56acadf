#ifndef MITOITIN_IMAGING_PICTURE_FORMATS_H_
#define MITOITIN_IMAGING_PICTURE_FORMATS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/bitmap.h"

// The per-format readers behind DecodePicture. Each takes the whole file in
// memory, names `file` in its ReadError and returns a 24-bit picture with
// transparency dropped onto white.
namespace mitoitin::formats {

Bitmap ReadJpeg(const std::uint8_t* data, std::size_t size, const std::string& file);
Bitmap ReadPng(const std::uint8_t* data, std::size_t size, const std::string& file);
Bitmap ReadGif(const std::uint8_t* data, std::size_t size, const std::string& file);
Bitmap ReadTiff(const std::uint8_t* data, std::size_t size, const std::string& file);
Bitmap ReadBmp(const std::uint8_t* data, std::size_t size, const std::string& file);
// HEIC/HEIF and AVIF: the primary image, turned and mirrored as the file says.
Bitmap ReadHeif(const std::uint8_t* data, std::size_t size, const std::string& file);
// WebP, still or animated (the first frame).
Bitmap ReadWebp(const std::uint8_t* data, std::size_t size, const std::string& file);

// The same readers keeping the picture's transparency, for a logo: straight
// colours and an alpha plane (Bitmap::has_alpha) when the file has an alpha
// channel or a transparent colour; otherwise exactly what the reader above
// gives.
Bitmap ReadPngKeepingAlpha(const std::uint8_t* data, std::size_t size, const std::string& file);
Bitmap ReadGifKeepingAlpha(const std::uint8_t* data, std::size_t size, const std::string& file);
Bitmap ReadHeifKeepingAlpha(const std::uint8_t* data, std::size_t size, const std::string& file);
Bitmap ReadWebpKeepingAlpha(const std::uint8_t* data, std::size_t size, const std::string& file);

// An ISO base media file whose 'ftyp' names a HEIF or AVIF still-image brand.
bool IsHeif(const std::uint8_t* data, std::size_t size);

// The colour profile of a HEIF/AVIF file's primary image as ICC bytes, for
// converting its pixels to sRGB: the embedded ICC profile ('prof' or 'rICC')
// when there is one, else a matrix/curve profile made from the 'nclx'
// primaries, white point and transfer function. Empty when the picture is
// sRGB already (BT.709 or unspecified primaries with the sRGB or an
// unspecified transfer), when its transfer has no ICC curve (PQ, HLG,
// logarithmic), and for anything libheif cannot read.
std::vector<std::uint8_t> HeifColourProfile(const std::uint8_t* data, std::size_t size);

// "tiedosto on vaurioitunut tai katkennut", with the decoder's own words in
// parentheses when it has any.
std::string Damaged(const std::string& detail = "");

// Refuses sizes of 0 and above kMaxPictureSide / kMaxPicturePixels:
// "Kuva on liian suuri: W x H".
void CheckPictureSize(const std::string& file, long long width, long long height);

// CheckPictureSize, then the picture's memory; runs out of it as ReadError.
Bitmap NewPicture(const std::string& file, long long width, long long height);

// A colour composited over white: `alpha` 0 is white, 255 is `colour`.
inline std::uint8_t OnWhite(unsigned colour, unsigned alpha) {
  return static_cast<std::uint8_t>((colour * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Row y of `picture` from B,G,R,A pixels: onto white, or as they are with
// the alpha into the plane of a picture that has one.
void StoreBgraRow(const std::uint8_t* bgra, Bitmap& picture, int y);

}  // namespace mitoitin::formats

#endif  // MITOITIN_IMAGING_PICTURE_FORMATS_H_
