// Writes the sample pictures of samples/: procedurally drawn, so that they
// can be made again at any time without anything from outside.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace {

// Channels are kept as doubles in 0 to 255 while drawing; Byte rounds them when writing.
struct Rgb {
  double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
  // t is clamped to 0 to 1, so callers may pass raw ratios: the sky's y / 700.0 stays fully pale
  // below row 700.
  t = std::fmin(1.0, std::fmax(0.0, t));
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

std::uint8_t Byte(double v) {
  // Clamps before rounding, so added grain never wraps: -3.2 gives 0 and 257.4 gives 255.
  return static_cast<std::uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
}

// Repeatable noise in -1..1.
double Noise(int x, int y) {
  std::uint32_t h =
      static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // The low 16 bits (0 to 65535) divided by 32767.5 give 0 to 2, shifted to -1 to 1.
  return ((h ^ (h >> 16)) & 0xFFFF) / 32767.5 - 1.0;
}

[[noreturn]] void Die(const std::string& what) {
  std::fprintf(stderr, "make-samples: %s\n", what.c_str());
  std::exit(1);
}

std::FILE* Create(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // Every writer exits with status 1 on a file it cannot open or finish; files written before it
  // are left in place.
  if (file == nullptr) Die("cannot write " + path);
  return file;
}

// A landscape: sky, sun, three ranges of hills, a red ball on the grass.
void Landscape(const std::string& path) {
  const int w = 1600, h = 1200;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w) * h * 3);
  const double sun_x = 1180, sun_y = 260, ball_x = 560, ball_y = 930, ball_r = 120;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The sky runs from deep blue at the top to pale at row 700.
      Rgb c = Mix({40, 90, 170}, {190, 215, 235}, y / 700.0);
      const double sun = std::hypot(x - sun_x, y - sun_y);
      // Inside 70 pixels of the sun's centre the pixel is the sun's colour. Outside, a glow fades
      // from 0.6 at the rim to about 0.22 120 pixels further out.
      c = Mix(c, {255, 245, 200}, sun < 70 ? 1.0 : 0.6 * std::exp(-(sun - 70) / 120));
      // Each range is base row, height, frequency and phase. Ranges are painted far to near, so a
      // later range covers an earlier one where both lie above the pixel.
      const double ranges[3][4] = {
          {560, 60, 0.004, 0.0}, {700, 45, 0.007, 1.3}, {850, 35, 0.011, 2.1}};
      const Rgb greens[3] = {{95, 120, 130}, {70, 130, 70}, {60, 150, 50}};
      double grain = 2.5;  // the grass has more texture than the sky
      for (int i = 0; i < 3; ++i) {
        const double top = ranges[i][0] + ranges[i][1] * std::sin(x * ranges[i][2] + ranges[i][3]) +
                           0.4 * ranges[i][1] * std::sin(x * ranges[i][2] * 2.7 + 1.0);
        if (y > top) {
          c = Mix(greens[i], {30, 70, 25}, (y - top) / 900.0);
          // Grain grows with nearness: 4, 6 and 8 for the three ranges.
          grain = 4.0 + 2.0 * i;
        }
      }
      const double ball = std::hypot(x - ball_x, y - ball_y);
      // An ellipse centred 60 pixels right of the ball and 110 below its centre, widened by 1.6
      // and flattened by 2.5, darkened by up to 35% at its middle.
      const double shadow = std::hypot((x - ball_x - 60) / 1.6, (y - ball_y - ball_r + 10) * 2.5);
      if (shadow < ball_r) c = Mix(c, {0, 0, 0}, 0.35 * (1 - shadow / ball_r));
      if (ball < ball_r) {
        // Shading darkens with distance from a point 45 left and 50 above the centre, as if lit
        // from the upper left; the ball is drawn over its shadow.
        const double light = std::hypot(x - ball_x + 45, y - ball_y + 50) / (1.6 * ball_r);
        c = Mix({250, 90, 70}, {110, 10, 10}, light);
      }
      // The same noise is added to all three channels, so it changes brightness, not hue.
      const double n = grain * Noise(x, y);
      std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      p[0] = Byte(c.r + n), p[1] = Byte(c.g + n), p[2] = Byte(c.b + n);
    }
  }
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  std::FILE* file = Create(path);
  jpeg_stdio_dest(&cinfo, file);
  cinfo.image_width = w;
  cinfo.image_height = h;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 80, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = &rgb[static_cast<std::size_t>(cinfo.next_scanline) * w * 3];
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The file is closed only after libjpeg has finished with it, and a failed close counts as a
  // failed write.
  if (std::fclose(file) != 0) Die("cannot write " + path);
}

// A logo-like badge with soft, partly transparent edges and a drop shadow.
void Logo(const std::string& path) {
  const int w = 640, h = 480;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double dx = (x - 320.0) / 250, dy = (y - 230.0) / 170;
      // A superellipse with exponent 4, a rounded rectangle that is 1 on its edge. Alpha reaches
      // full just 1/40 inside it: at d = 0.99 alpha is 0.4.
      const double d = std::pow(std::pow(std::fabs(dx), 4) + std::pow(std::fabs(dy), 4), 0.25);
      const double sx = (x - 335.0) / 250, sy = (y - 250.0) / 170;
      // The same shape moved 15 pixels right and 20 down for the shadow.
      const double shadow_d =
          std::pow(std::pow(std::fabs(sx), 4) + std::pow(std::fabs(sy), 4), 0.25);
      Rgb c = Mix({255, 200, 40}, {220, 60, 20}, (y - 60) / 340.0);
      const double ring = std::fabs(std::hypot(x - 320.0, y - 230.0) - 110);
      // A white ring of radius 110 that blends into the gradient within 14 pixels on either side.
      if (ring < 14) c = Mix({255, 255, 255}, c, ring / 14);
      double alpha = std::fmin(1.0, std::fmax(0.0, (1.0 - d) * 40));
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      if (alpha <= 0) {
        // Pixels outside the badge are black with the shadow's alpha alone, at most 0.45 and
        // fading to nothing at shadow_d 1.08.
        const double a = 0.45 * std::fmin(1.0, std::fmax(0.0, (1.08 - shadow_d) * 8));
        p[0] = p[1] = p[2] = 0, p[3] = Byte(255 * a);
        continue;
      }
      p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(255 * alpha);
    }
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::FILE* file = Create(path);
  png_init_io(png, file);
  png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, &rgba[static_cast<std::size_t>(y) * w * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  if (std::fclose(file) != 0) Die("cannot write " + path);
}

// A 16-colour pattern of stripes and rings.
void Pattern(const std::string& path) {
  const int w = 400, h = 300;
  GifColorType colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i] = {Byte(128 + 127 * std::sin(i * 0.4)), Byte(128 + 127 * std::sin(i * 0.4 + 2.1)),
                  Byte(128 + 127 * std::sin(i * 0.4 + 4.2))};
  }
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (gif == nullptr) Die("cannot write " + path);
  ColorMapObject* map = GifMakeMapObject(16, colours);
  // Colour resolution 4 matches the 16-entry map, set as the global colour map with background
  // index 0.
  EGifPutScreenDesc(gif, w, h, 4, 0, map);
  EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr);
  std::vector<GifPixelType> line(w);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int ring = static_cast<int>(std::hypot(x - 200, y - 150) / 18);
      const int stripe = (x + y) / 25;
      // Within 6 rings (108 pixels of the centre), a ring's index is doubled, giving 0, 2 and up
      // to 10. Farther out, diagonal stripes 25 pixels wide cycle through all 16 colours.
      line[x] = static_cast<GifPixelType>((ring < 6 ? ring * 2 : stripe) % 16);
    }
    if (EGifPutLine(gif, line.data(), w) == GIF_ERROR) Die("cannot write " + path);
  }
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &error) == GIF_ERROR) Die("cannot write " + path);
}

// A test card: colour bars over a grey ramp, stored as a 24-bit BMP.
void TestCard(const std::string& path) {
  const int w = 320, h = 240;
  // BMP rows are padded to a multiple of 4 bytes. At 320 pixels a row is 960 bytes, already
  // aligned, so stride is 960 and the data 230400 bytes.
  const std::uint32_t stride = (w * 3 + 3) & ~3u;
  const std::uint32_t data_size = stride * h;
  std::vector<std::uint8_t> out = {'B', 'M'};
  auto put16 = [&](std::uint32_t v) { out.push_back(v & 0xFF), out.push_back((v >> 8) & 0xFF); };
  auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  // The file header gives the total size and puts the pixel data at 54, after this 14-byte header
  // and the 40-byte info header that follows.
  put32(54 + data_size), put32(0), put32(54);
  // Info header: positive height (rows stored bottom up), 1 plane, 24 bits, no compression, data
  // size, two resolution fields and no palette.
  put32(40), put32(w), put32(h), put16(1), put16(24), put32(0), put32(data_size), put32(2835),
      put32(2835), put32(0), put32(0);
  const Rgb bars[7] = {{192, 192, 192}, {192, 192, 0}, {0, 192, 192}, {0, 192, 0},
                       {192, 0, 192},   {192, 0, 0},   {0, 0, 192}};
  for (int row = 0; row < h; ++row) {
    // Since the bottom row is written first, y is measured from the top of the picture: bars fill
    // its top 160 rows and the ramp the bottom 80.
    const int y = h - 1 - row;  // bottom row first
    for (int x = 0; x < w; ++x) {
      // Seven equal bars by x * 7 / w, with x = 319 giving bar 6. The ramp runs from 0 at the left
      // to 255 at the right.
      const Rgb c = y < 160 ? bars[x * 7 / w]
                            : Rgb{x * 255.0 / (w - 1), x * 255.0 / (w - 1), x * 255.0 / (w - 1)};
      // Pixels are stored blue, green, red, as BMP requires.
      out.push_back(Byte(c.b)), out.push_back(Byte(c.g)), out.push_back(Byte(c.r));
    }
    out.resize(out.size() + stride - w * 3, 0);
  }
  std::FILE* file = Create(path);
  if (std::fwrite(out.data(), 1, out.size(), file) != out.size() || std::fclose(file) != 0) {
    Die("cannot write " + path);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exits with status 1 unless exactly one folder is given; the folder must already exist.
  if (argc != 2) Die("usage: make_samples <folder>");
  const std::string folder = argv[1];
  Landscape(folder + "/maisema.jpg");
  Logo(folder + "/logo.png");
  Pattern(folder + "/kuvio.gif");
  TestCard(folder + "/ruutu.bmp");
  return 0;
}
