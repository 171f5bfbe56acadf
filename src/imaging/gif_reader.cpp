#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "base/error.h"
#include "imaging/picture_formats.h"

namespace mitoitin::formats {

namespace {

struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int count) {
  Source* source = static_cast<Source*>(gif->UserData);
  const std::size_t n = std::min(static_cast<std::size_t>(count), source->size - source->position);
  std::memcpy(out, source->data + source->position, n);
  source->position += n;
  return static_cast<int>(n);
}

class GifHandle {
 public:
  GifHandle(Source* source, int* error) : gif_(DGifOpen(source, ReadBytes, error)) {}
  ~GifHandle() {
    int ignored;
    if (gif_ != nullptr) DGifCloseFile(gif_, &ignored);
  }
  GifHandle(const GifHandle&) = delete;
  GifHandle& operator=(const GifHandle&) = delete;
  GifFileType* get() const { return gif_; }

 private:
  GifFileType* gif_;
};

[[noreturn]] void Fail(const std::string& file, int error) {
  const char* text = GifErrorString(error);
  throw ReadError(file, Damaged(text != nullptr ? text : ""));
}

// Skips extensions up to the first image descriptor, keeping the transparent
// index of the last graphic control block met on the way.
int TransparentIndexOfFirstImage(GifFileType* gif, const std::string& file) {
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) Fail(file, gif->Error);
    if (type == IMAGE_DESC_RECORD_TYPE) return transparent;
    if (type == TERMINATE_RECORD_TYPE) throw ReadError(file, Damaged("ei kuvaa"));
    if (type != EXTENSION_RECORD_TYPE) continue;
    int code;
    GifByteType* block;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) Fail(file, gif->Error);
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
      GraphicsControlBlock gcb;
      if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
        transparent = gcb.TransparentColor;
      }
    }
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) Fail(file, gif->Error);
    }
  }
}

// The first image on a white canvas the size of the logical screen. Broken
// files whose image reaches past the screen get a canvas grown to hold it, as
// browsers do, rather than losing part of the picture. Keeping the alpha of a
// GIF with a transparent colour, that colour and the canvas around the image
// are clear.
Bitmap ReadGifPicture(const std::uint8_t* data, std::size_t size, const std::string& file,
                      bool keepAlpha) {
  Source source{data, size, 0};
  int error = 0;
  GifHandle handle(&source, &error);
  GifFileType* gif = handle.get();
  if (gif == nullptr) Fail(file, error);

  const int transparent = TransparentIndexOfFirstImage(gif, file);
  if (DGifGetImageDesc(gif) == GIF_ERROR) Fail(file, gif->Error);
  const GifImageDesc& image = gif->Image;
  const ColorMapObject* colours = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
  if (colours == nullptr) throw ReadError(file, Damaged("ei väripalettia"));

  Bitmap picture = NewPicture(file, std::max<long long>(gif->SWidth, image.Left + image.Width),
                              std::max<long long>(gif->SHeight, image.Top + image.Height));
  picture.Fill(255, 255, 255);
  const bool hasTransparent = transparent >= 0 && transparent < 256;
  if (keepAlpha && hasTransparent) {
    picture.AddAlpha();
    std::memset(picture.alpha_row(0), 0,
                static_cast<std::size_t>(picture.width()) *
                    static_cast<std::size_t>(picture.height()));
  }

  // Indexes past the palette show black; the transparent one shows white.
  std::uint8_t bgr[256][3] = {};
  for (int i = 0; i < colours->ColorCount && i < 256; ++i) {
    bgr[i][0] = colours->Colors[i].Blue;
    bgr[i][1] = colours->Colors[i].Green;
    bgr[i][2] = colours->Colors[i].Red;
  }
  if (hasTransparent) std::memset(bgr[transparent], 255, 3);

  // Interlaced images arrive in four passes over the rows.
  static constexpr int kStart[] = {0, 4, 2, 1};
  static constexpr int kStep[] = {8, 8, 4, 2};
  const int passes = image.Interlace ? 4 : 1;
  std::vector<GifPixelType> line(static_cast<std::size_t>(std::max(image.Width, 1)));
  for (int pass = 0; pass < passes && image.Width > 0; ++pass) {
    const int start = image.Interlace ? kStart[pass] : 0;
    const int step = image.Interlace ? kStep[pass] : 1;
    for (int y = start; y < image.Height; y += step) {
      if (DGifGetLine(gif, line.data(), image.Width) == GIF_ERROR) Fail(file, gif->Error);
      std::uint8_t* out = picture.row(image.Top + y) + 3 * static_cast<std::size_t>(image.Left);
      for (int x = 0; x < image.Width; ++x, out += 3) std::memcpy(out, bgr[line[x]], 3);
      if (picture.has_alpha()) {
        std::uint8_t* alpha = picture.alpha_row(image.Top + y) + image.Left;
        for (int x = 0; x < image.Width; ++x) alpha[x] = line[x] == transparent ? 0 : 255;
      }
    }
  }
  return picture;
}

}  // namespace

Bitmap ReadGif(const std::uint8_t* data, std::size_t size, const std::string& file) {
  return ReadGifPicture(data, size, file, false);
}

Bitmap ReadGifKeepingAlpha(const std::uint8_t* data, std::size_t size, const std::string& file) {
  return ReadGifPicture(data, size, file, true);
}

}  // namespace mitoitin::formats
