#ifndef MITOITIN_IMAGING_ORIENTATION_H_
#define MITOITIN_IMAGING_ORIENTATION_H_

#include "imaging/bitmap.h"

namespace mitoitin {

// One of the eight ways to turn and mirror a picture: first swap its axes
// (transpose), then mirror it left-right, then top-bottom.
struct Turn {
  bool transpose = false;
  bool mirrorX = false;
  bool mirrorY = false;
  friend bool operator==(const Turn&, const Turn&) = default;
};

inline constexpr Turn kNoTurn{};
inline constexpr Turn kTurnRight{true, true, false};   // 90 degrees clockwise
inline constexpr Turn kTurnLeft{true, false, true};    // 90 degrees anticlockwise
inline constexpr Turn kTurnHalf{false, true, true};    // 180 degrees
inline constexpr Turn kMirrorHorizontal{false, true, false};
inline constexpr Turn kMirrorVertical{false, false, true};

// What turns a picture stored with Exif orientation `orientation` upright;
// values outside 1..8 leave it as it is.
Turn UprightTurn(int orientation);

// `first` and then `second` as one turn.
Turn Then(Turn first, Turn second);

// The picture turned; a transposing turn swaps its width and height.
Bitmap Turned(const Bitmap& picture, Turn turn);
void ApplyTurn(Bitmap& picture, Turn turn);

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_ORIENTATION_H_
