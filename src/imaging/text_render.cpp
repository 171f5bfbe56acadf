/*
 * Turns UTF-8 text into pixels in Arial or a font with Arial's metrics. Fontconfig finds the font
 * file once for the whole program. Each thread opens its own FreeType face and HarfBuzz font and
 * resizes them to each call's point size. HarfBuzz shapes the text. MeasureText adds up the glyph
 * advances, and DrawText renders each glyph hinted in grey and blends it into a BGR bitmap. Get
 * the font from FontAt immediately before using it, because the next FontAt call on the same
 * thread may resize it.
 */
#include "imaging/text_render.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/error.h"
#include "imaging/rounding.h"

namespace mitoitin {

namespace {

// FreeType refuses absurd sizes and a glyph bitmap grows with the square of
// the size; an unvalidated size field must not take the program down.
constexpr int kMinPixels = 1;
// FontAt clamps pixel sizes to this range. For example, 12 points is 16 pixels.
constexpr int kMaxPixels = 2000;

struct FcPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

struct FtLibraryDeleter {
  void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
using FtLibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, FtLibraryDeleter>;

struct FtFaceDeleter {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using FtFacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FtFaceDeleter>;

struct HbFontDeleter {
  void operator()(hb_font_t* f) const { hb_font_destroy(f); }
};
using HbFontPtr = std::unique_ptr<hb_font_t, HbFontDeleter>;

struct HbBufferDeleter {
  void operator()(hb_buffer_t* b) const { hb_buffer_destroy(b); }
};
using HbBufferPtr = std::unique_ptr<hb_buffer_t, HbBufferDeleter>;

struct Match {
  std::string file;
  std::string family;
};

// Fontconfig returns its closest font even when the family differs, so the caller checks the
// family. A field missing from the match stays empty, and an empty file means no font.
Match MatchFont(const char* family) {
  FcPatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(family)));
  if (!pattern) return {};
  FcPatternAddString(pattern.get(), FC_STYLE, reinterpret_cast<const FcChar8*>("Regular"));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  FcPatternPtr found(FcFontMatch(nullptr, pattern.get(), &result));
  if (!found) return {};
  Match match;
  FcChar8* value = nullptr;
  if (FcPatternGetString(found.get(), FC_FILE, 0, &value) == FcResultMatch) {
    match.file = reinterpret_cast<const char*>(value);
  }
  if (FcPatternGetString(found.get(), FC_FAMILY, 0, &value) == FcResultMatch) {
    match.family = reinterpret_cast<const char*>(value);
  }
  return match;
}

// Families drawn to Arial's metrics, so texts measure as they would in Arial.
bool IsArialCompatible(std::string_view family) {
  return family == "Arial" || family == "Liberation Sans" || family == "Arimo";
}

std::string ResolveFontFile() {
  Match match = MatchFont("Arial");
  if (!match.file.empty() && IsArialCompatible(match.family)) return match.file;
  match = MatchFont("sans-serif");
  // This is reached only when even the generic family yields no file. Otherwise the fallback is
  // used, with a warning on stderr.
  if (match.file.empty()) throw Error("Tekstin fonttia ei löydy (Arial tai sans-serif)");
  std::fprintf(stderr,
               "mitoitin: Arial-yhteensopivaa fonttia ei löydy, käytetään fonttia %s (%s)\n",
               match.family.c_str(), match.file.c_str());
  return match.file;
}

const std::string& FontFile() {
  // If ResolveFontFile throws, the static stays uninitialised and the next call tries again.
  static const std::string file = ResolveFontFile();  // resolved and warned about once
  return file;
}

// One face per thread: FreeType faces and HarfBuzz fonts are not safe to share.
class ThreadFont {
 public:
  // The library is made first because the face is opened from it.
  ThreadFont() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) throw Error("FreeType-kirjaston alustus epäonnistui");
    library_.reset(library);
    FT_Face face = nullptr;
    if (FT_New_Face(library_.get(), FontFile().c_str(), 0, &face) != 0) {
      throw Error("Fonttia ei voi avata: " + FontFile());
    }
    face_.reset(face);
  }

  FT_Face face() const { return face_.get(); }
  hb_font_t* font() const { return font_.get(); }

  // pixels_ starts at 0 and sizes are at least kMinPixels, so the first call always sets the size.
  // The HarfBuzz font is created only after the face has a size. On later changes,
  // hb_ft_font_changed makes it read the new size from the face.
  void SetPixelSize(int pixels) {
    if (pixels == pixels_) return;
    if (FT_Set_Pixel_Sizes(face_.get(), 0, static_cast<FT_UInt>(pixels)) != 0) {
      throw Error("Fonttikokoa ei voi asettaa: " + std::to_string(pixels));
    }
    if (!font_) {
      font_.reset(hb_ft_font_create_referenced(face_.get()));
      // Hinted, whole-pixel advances: the glyphs are drawn hinted as well.
      hb_ft_font_set_load_flags(font_.get(), FT_LOAD_DEFAULT);
    } else {
      hb_ft_font_changed(font_.get());
    }
    pixels_ = pixels;
  }

  // Baseline offset from the top of the line box, and the line height.
  int ascent() const { return static_cast<int>((face_->size->metrics.ascender + 63) >> 6); }
  // Ascender and descender are in 26.6 units and are rounded up to whole pixels. The descender is
  // negative, so it is negated. For example, -224 becomes (224 + 63) >> 6 = 4.
  int descent() const { return static_cast<int>((-face_->size->metrics.descender + 63) >> 6); }

 private:
  FtLibraryPtr library_;
  FtFacePtr face_;
  // Members are destroyed in reverse order. The HarfBuzz font goes first, then the face, then the
  // library it belongs to.
  HbFontPtr font_;
  int pixels_ = 0;
};

// Each thread builds its font on its first call. The reference stays valid for the thread's life,
// but its size belongs to the latest call.
ThreadFont& FontAt(int points) {
  thread_local ThreadFont font;
  font.SetPixelSize(std::clamp(PointsToPixels(points), kMinPixels, kMaxPixels));
  return font;
}

// The locale's language, as HarfBuzz would guess it, made once. HarfBuzz makes
// its default language on first use from setlocale() and asks for that to
// happen before threads shape; left to the guess, the first texts of two
// workers made it at once.
hb_language_t ShapingLanguage() {
  static const hb_language_t language = hb_language_get_default();
  return language;
}

// The whole string is one shaping item, so clusters are byte offsets into the whole text.
HbBufferPtr Shape(hb_font_t* font, const std::string& text) {
  HbBufferPtr buffer(hb_buffer_create());
  hb_buffer_add_utf8(buffer.get(), text.data(), static_cast<int>(text.size()), 0,
                     static_cast<int>(text.size()));
  hb_buffer_set_language(buffer.get(), ShapingLanguage());
  // Script and direction come from the text itself.
  hb_buffer_guess_segment_properties(buffer.get());
  hb_shape(font, buffer.get(), nullptr, 0);
  return buffer;
}

// Nearest whole pixel of a 26.6 value.
long long Pixels26(long long value) { return (value + 32) >> 6; }

// bg + (fg - bg) * coverage / 255, to the nearest step.
std::uint8_t Mix(std::uint8_t bg, std::uint8_t fg, unsigned coverage) {
  const int scaled = (static_cast<int>(fg) - bg) * static_cast<int>(coverage);
  const int twice = 2 * scaled + 255;
  // This is floor division for both signs, so exact halves round up. For bg 255, fg 0 and coverage
  // 128: twice = -65025, and -((65025 + 509) / 510) = -128, which gives 127.
  const int step = twice >= 0 ? twice / 510 : -((-twice + 509) / 510);
  return static_cast<std::uint8_t>(bg + step);
}

// Rows above the bitmap and columns left of it are skipped. The loops stop at the first row or
// column past the far edge. Pixels are written B, G, R. The caller guarantees a grey bitmap with a
// non-negative pitch.
void BlendGlyph(Bitmap& target, const FT_Bitmap& glyph, long long left, long long top, Rgb colour) {
  for (unsigned gy = 0; gy < glyph.rows; ++gy) {
    const long long py = top + gy;
    if (py < 0) continue;
    if (py >= target.height()) break;
    const unsigned char* coverage = glyph.buffer + static_cast<long long>(gy) * glyph.pitch;
    std::uint8_t* row = target.row(static_cast<int>(py));
    for (unsigned gx = 0; gx < glyph.width; ++gx) {
      const long long px = left + gx;
      if (px < 0 || coverage[gx] == 0) continue;
      if (px >= target.width()) break;
      std::uint8_t* pixel = row + px * 3;
      pixel[0] = Mix(pixel[0], colour.b, coverage[gx]);
      pixel[1] = Mix(pixel[1], colour.g, coverage[gx]);
      pixel[2] = Mix(pixel[2], colour.r, coverage[gx]);
    }
  }
}

}  // namespace

int PointsToPixels(int points) {
  // Examples: 12 points is exactly 16 pixels, and 10 points is 13.33, which becomes 13.
  return RoundHalfEven(static_cast<long double>(points) * 96 / 72);
}

TextExtent MeasureText(const std::string& text, int points) {
  ThreadFont& font = FontAt(points);
  TextExtent extent;
  // The height is the line height even for empty text.
  extent.height = font.ascent() + font.descent();
  if (text.empty()) return extent;
  HbBufferPtr buffer = Shape(font.font(), text);
  unsigned count = 0;
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
  long long advance = 0;
  for (unsigned i = 0; i < count; ++i) advance += positions[i].x_advance;
  // The advances are summed in 26.6 units and rounded once, so per-glyph rounding does not
  // accumulate. A negative total counts as zero.
  extent.width = static_cast<int>(std::max(0LL, Pixels26(advance)));
  return extent;
}

void DrawText(Bitmap& target, int x, int y, const std::string& text, int points, Rgb colour) {
  if (text.empty() || target.empty()) return;
  ThreadFont& font = FontAt(points);
  HbBufferPtr buffer = Shape(font.font(), text);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer.get(), &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer.get(), &count);
  // y is the top of the line box, and the baseline lies ascent pixels below it.
  const long long baseline = static_cast<long long>(y) + font.ascent();
  long long pen = 0;  // 26.6
  FT_Face face = font.face();
  for (unsigned i = 0; i < count; ++i) {
    // The pen keeps full 26.6 precision. Only each glyph's origin is rounded. HarfBuzz's y_offset
    // points up, so it is subtracted.
    const long long originX = x + Pixels26(pen + positions[i].x_offset);
    const long long originY = baseline - Pixels26(positions[i].y_offset);
    pen += positions[i].x_advance;
    // These are the same load flags the HarfBuzz font uses, so glyphs are drawn at the hinted
    // advances that placed them. A glyph that fails to load or render is skipped, and the pen
    // still moves past it.
    if (FT_Load_Glyph(face, infos[i].codepoint, FT_LOAD_DEFAULT) != 0) continue;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || slot->bitmap.pitch < 0) continue;
    // bitmap_left and bitmap_top place the glyph's top-left pixel relative to its origin, with top
    // counted upward.
    BlendGlyph(target, slot->bitmap, originX + slot->bitmap_left, originY - slot->bitmap_top,
               colour);
  }
}

// The first call in the program may still throw while resolving the font.
std::string ResolvedFontFile() { return FontFile(); }

}  // namespace mitoitin
