#ifndef MITOITIN_PIPELINE_TEXT_STAGE_H_
#define MITOITIN_PIPELINE_TEXT_STAGE_H_

#include "imaging/bitmap.h"
#include "imaging/colour.h"
#include "pipeline/edit_settings.h"

namespace mitoitin {

// The text stage of a render: stamps settings.text on `stage` at (textX,
// textY), negatives taken as 0; drawn straight at transparency 0, otherwise
// drawn on a key-colour overlay of the measured size and blended. An empty
// text draws nothing.
void DrawTextStage(Bitmap& stage, const EditSettings& settings);

// The text overlay's background: OverlayKeyColour, except for colours so light
// that it would equal the text colour and hide the text in the blend.
Rgb TextKeyColour(Rgb colour);

}  // namespace mitoitin

#endif  // MITOITIN_PIPELINE_TEXT_STAGE_H_
