/*
 * Holds a 24-bit picture with an optional one-byte-per-pixel alpha plane, and keeps its size,
 * stride and buffers consistent across copying and moving. Copies are deep: the pixel rows are
 * duplicated byte for byte, and so is the alpha plane when there is one. A moved-from bitmap keeps
 * no buffers and has zero extents. Fill writes a solid colour and zeroes each row's padding, and
 * SamePixels compares only the pixel bytes of each row.
 */
#include "imaging/bitmap.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace mitoitin {

Bitmap::Bitmap(int width, int height) {
  if (width < 0 || height < 0) throw std::invalid_argument("negative bitmap size");
  width_ = width;
  height_ = height;
  // Rows are rounded up to a multiple of 4 bytes, e.g. width 5 gives (15 + 3) & ~3 = 16 bytes a
  // row.
  stride_ = StrideFor(width);
  // A zero width or height leaves pixels_ null, so row() and data() must not be read for an empty
  // bitmap.
  if (byte_size() > 0) pixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(byte_size());
}

Bitmap::Bitmap(const Bitmap& other)
    : width_(other.width_),
      height_(other.height_),
      stride_(other.stride_),
      transparent_(other.transparent_) {
  if (byte_size() > 0) {
    pixels_ = std::make_unique_for_overwrite<std::uint8_t[]>(byte_size());
    std::memcpy(pixels_.get(), other.pixels_.get(), byte_size());
  }
  // AddAlpha sizes the plane from the width and height already copied above, and the memcpy then
  // overwrites its opaque fill.
  if (other.alpha_ != nullptr) {
    AddAlpha();
    std::memcpy(alpha_.get(), other.alpha_.get(), AlphaBytes());
  }
}

Bitmap& Bitmap::operator=(const Bitmap& other) {
  if (this != &other) {
    // The copy is made first, so if an allocation throws, *this keeps its old contents.
    Bitmap copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Bitmap::Bitmap(Bitmap&& other) noexcept
    : width_(other.width_),
      height_(other.height_),
      stride_(other.stride_),
      transparent_(other.transparent_),
      pixels_(std::move(other.pixels_)),
      alpha_(std::move(other.alpha_)) {
  // The source ends with zero extents, so its byte_size() is 0 and empty() is true, matching its
  // null buffers.
  other.width_ = other.height_ = 0;
  other.stride_ = 0;
}

Bitmap& Bitmap::operator=(Bitmap&& other) noexcept {
  if (this != &other) {
    width_ = other.width_;
    height_ = other.height_;
    stride_ = other.stride_;
    transparent_ = other.transparent_;
    pixels_ = std::move(other.pixels_);
    alpha_ = std::move(other.alpha_);
    other.width_ = other.height_ = 0;
    other.stride_ = 0;
  }
  return *this;
}

void Bitmap::AddAlpha() {
  // At least one byte, so that even an empty bitmap shows that it has alpha.
  alpha_ = std::make_unique_for_overwrite<std::uint8_t[]>(std::max<std::size_t>(AlphaBytes(), 1));
  // Only width × height bytes are set to opaque; for an empty bitmap this sets nothing.
  std::memset(alpha_.get(), 255, AlphaBytes());
}

void Bitmap::Fill(std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  if (byte_size() == 0) return;
  for (int y = 0; y < height_; ++y) {
    std::uint8_t* p = row(y);
    for (int x = 0; x < width_; ++x, p += 3) {
      p[0] = blue;
      p[1] = green;
      p[2] = red;
    }
    // Padding is zeroed so that equal pictures have equal bytes.
    std::memset(row(y) + 3 * static_cast<std::size_t>(width_), 0,
                stride_ - 3 * static_cast<std::size_t>(width_));
  }
}

bool SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.width() != b.width() || a.height() != b.height()) return false;
  const std::size_t n = 3 * static_cast<std::size_t>(a.width());
  // A zero width means there are no pixel bytes to compare, and the rows may be null, so this
  // returns before memcmp is called.
  if (n == 0) return true;
  for (int y = 0; y < a.height(); ++y) {
    if (std::memcmp(a.row(y), b.row(y), n) != 0) return false;
  }
  return true;
}

}  // namespace mitoitin
