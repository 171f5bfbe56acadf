#ifndef MITOITIN_IMAGING_BITMAP_H_
#define MITOITIN_IMAGING_BITMAP_H_

#include <cstddef>
#include <cstdint>
#include <memory>

namespace mitoitin {

// A 24-bit picture: rows from the top, each pixel blue, green, red; rows are
// padded to a multiple of 4 bytes, so walk them by stride(). Copies are deep.
class Bitmap {
 public:
  Bitmap() = default;
  // Pixels are left uninitialised: every producer overwrites them.
  Bitmap(int width, int height);

  Bitmap(const Bitmap& other);
  Bitmap& operator=(const Bitmap& other);
  Bitmap(Bitmap&& other) noexcept;
  Bitmap& operator=(Bitmap&& other) noexcept;

  int width() const { return width_; }
  int height() const { return height_; }
  std::size_t stride() const { return stride_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  std::uint8_t* row(int y) { return pixels_.get() + stride_ * static_cast<std::size_t>(y); }
  const std::uint8_t* row(int y) const {
    return pixels_.get() + stride_ * static_cast<std::size_t>(y);
  }
  std::uint8_t* data() { return pixels_.get(); }
  const std::uint8_t* data() const { return pixels_.get(); }
  std::size_t byte_size() const { return stride_ * static_cast<std::size_t>(height_); }

  // An overlay marked transparent leaves out pixels of its bottom-left colour.
  bool transparent() const { return transparent_; }
  void set_transparent(bool on) { transparent_ = on; }

  // A logo read with its transparency carries an alpha plane beside its
  // straight (not premultiplied) colours: one byte a pixel, rows of width()
  // bytes, 0 clear, 255 opaque. Other bitmaps have none.
  bool has_alpha() const { return alpha_ != nullptr; }
  // Adds the plane with every pixel opaque.
  void AddAlpha();
  void DropAlpha() { alpha_.reset(); }
  std::uint8_t* alpha_row(int y) {
    return alpha_.get() + static_cast<std::size_t>(width_) * static_cast<std::size_t>(y);
  }
  const std::uint8_t* alpha_row(int y) const {
    return alpha_.get() + static_cast<std::size_t>(width_) * static_cast<std::size_t>(y);
  }

  void Fill(std::uint8_t blue, std::uint8_t green, std::uint8_t red);

  static std::size_t StrideFor(int width) {
    return (static_cast<std::size_t>(width) * 3 + 3) & ~static_cast<std::size_t>(3);
  }

 private:
  std::size_t AlphaBytes() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  }

  int width_ = 0;
  int height_ = 0;
  std::size_t stride_ = 0;
  bool transparent_ = false;
  std::unique_ptr<std::uint8_t[]> pixels_;
  std::unique_ptr<std::uint8_t[]> alpha_;
};

// Same size and same pixel bytes (padding ignored).
bool SamePixels(const Bitmap& a, const Bitmap& b);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_BITMAP_H_
