#ifndef MITOITIN_IMAGING_RESAMPLE_H_
#define MITOITIN_IMAGING_RESAMPLE_H_

#include <cstdint>
#include <memory>

#include "imaging/bitmap.h"

namespace mitoitin {

// In-place box-filter resize (support 0.5, corner-aligned, 8-bit fixed-point
// weights, truncating means). Any zero extent leaves a newWidth x newHeight
// bitmap without computed pixels.
void ResampleBitmap(int newWidth, int newHeight, Bitmap& bitmap);

// The same resize fed with the source a few rows at a time, top to bottom, so
// that a decoder never has to hold the whole picture: each row goes through
// the horizontal pass as it arrives. Finish() gives exactly the pixels
// ResampleBitmap gives. Throws Error for the sizes ResampleBitmap refuses.
class RowResampler {
 public:
  RowResampler(int sourceWidth, int sourceHeight, int newWidth, int newHeight);
  ~RowResampler();
  RowResampler(const RowResampler&) = delete;
  RowResampler& operator=(const RowResampler&) = delete;

  // The next `count` source rows, each 3 * sourceWidth bytes of B, G, R.
  void AddRows(const std::uint8_t* const* rows, int count);
  // After all source rows: the vertical pass.
  Bitmap Finish();

 private:
  struct Pass;
  std::unique_ptr<Pass> pass_;
};

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_RESAMPLE_H_
