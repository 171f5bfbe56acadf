#include "imaging/jpeg_reader.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include "base/error.h"
#include "imaging/picture_formats.h"

namespace mitoitin {

namespace {

// Only progressive files with tiny scans come near this; each scan walks the
// whole coefficient buffer, so thousands of them stall the window.
constexpr int kMaxScans = 1000;
// libjpeg's coefficient buffer for multi-scan files is its only big
// allocation; past this the library refuses instead of growing.
constexpr long kMaxJpegMemory = 1L << 30;
constexpr JDIMENSION kRowBatch = 16;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  // Set while libjpeg absorbs all scans of a multi-scan file: running out of
  // data there leaves scans or components missing.
  bool eof_is_fatal;
  char message[JMSG_LENGTH_MAX];
};

ErrorManager* Errors(j_common_ptr cinfo) { return reinterpret_cast<ErrorManager*>(cinfo->err); }

[[noreturn]] void Fail(j_common_ptr cinfo) {
  (*cinfo->err->format_message)(cinfo, Errors(cinfo)->message);
  std::longjmp(Errors(cinfo)->jump, 1);
}

void OnMessage(j_common_ptr cinfo, int level) {
  if (level != -1) return;  // trace output
  const int code = cinfo->err->msg_code;
  if (code == JWRN_HIT_MARKER || (code == JWRN_JPEG_EOF && Errors(cinfo)->eof_is_fatal)) {
    Fail(cinfo);
  }
  cinfo->err->num_warnings++;
}

void OnProgress(j_common_ptr cinfo) {
  if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
    std::snprintf(Errors(cinfo)->message, JMSG_LENGTH_MAX, "yli %d progressiivista kierrosta",
                  kMaxScans);
    std::longjmp(Errors(cinfo)->jump, 1);
  }
}

// Photoshop writes Adobe-marked CMYK inverted (255 = no ink); others write ink.
void CmykToBgr(const JSAMPLE* cmyk, std::uint8_t* bgr, JDIMENSION width, bool inverted) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    bgr[0] = static_cast<std::uint8_t>((y * k + 127) / 255);
    bgr[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
    bgr[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
  }
}

}  // namespace

struct JpegDecoder::State {
  jpeg_decompress_struct cinfo;
  ErrorManager errors;
  jpeg_progress_mgr progress;
  const std::uint8_t* data;
  std::size_t size;
  bool cmyk;
};

// Value-initialised, so that destroying a never-created decompressor is a no-op.
JpegDecoder::JpegDecoder(const std::uint8_t* data, std::size_t size)
    : state_(std::make_unique<State>()) {
  state_->data = data;
  state_->size = size;
}

JpegDecoder::~JpegDecoder() { jpeg_destroy_decompress(&state_->cinfo); }

int JpegDecoder::width() const { return static_cast<int>(state_->cinfo.image_width); }
int JpegDecoder::height() const { return static_cast<int>(state_->cinfo.image_height); }
bool JpegDecoder::cmyk() const { return state_->cmyk; }
bool JpegDecoder::invertedCmyk() const { return state_->cmyk && state_->cinfo.saw_Adobe_marker; }

// ReadHeader and ReadRows hold no C++ object with a destructor between setjmp and
// the libjpeg code that may jump back.
bool JpegDecoder::ReadHeader() {
  State* s = state_.get();
  if (setjmp(s->errors.jump) != 0) {
    message_ = s->errors.message;
    return false;
  }
  jpeg_decompress_struct* cinfo = &s->cinfo;
  cinfo->err = jpeg_std_error(&s->errors.pub);
  s->errors.pub.error_exit = Fail;
  s->errors.pub.emit_message = OnMessage;
  jpeg_create_decompress(cinfo);
  cinfo->mem->max_memory_to_use = kMaxJpegMemory;
  s->progress.progress_monitor = OnProgress;
  cinfo->progress = &s->progress;
  jpeg_mem_src(cinfo, s->data, static_cast<unsigned long>(s->size));
  jpeg_read_header(cinfo, TRUE);
  s->cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = s->cmyk ? JCS_CMYK : JCS_EXT_BGR;
  return true;
}

bool JpegDecoder::Decode(Bitmap& out) {
  return ReadRows([&](int y) { return out.row(y); }, nullptr);
}

bool JpegDecoder::DecodeRows(const RowSink& sink) {
  Bitmap batch(width(), static_cast<int>(kRowBatch));
  const std::uint8_t* rows[kRowBatch];
  return ReadRows([&](int y) { return batch.row(y % static_cast<int>(kRowBatch)); },
                  [&](int first, int count) {
                    const int offset = first % static_cast<int>(kRowBatch);
                    for (int i = 0; i < count; ++i) rows[i] = batch.row(offset + i);
                    sink(rows, count);
                  });
}

// Batches never straddle a multiple of kRowBatch, so that DecodeRows' buffer
// holds each batch whole.
bool JpegDecoder::ReadRows(const RowPlace& place, const RowsDone& done) {
  State* s = state_.get();
  jpeg_decompress_struct* cinfo = &s->cinfo;
  if (setjmp(s->errors.jump) != 0) {
    message_ = s->errors.message;
    return false;
  }
  s->errors.eof_is_fatal = jpeg_has_multiple_scans(cinfo);
  jpeg_start_decompress(cinfo);
  s->errors.eof_is_fatal = false;

  JSAMPARRAY cmyk_row = nullptr;
  if (s->cmyk) {
    cmyk_row = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                           cinfo->output_width * 4, 1);
  }
  JSAMPROW rows[kRowBatch];
  while (cinfo->output_scanline < cinfo->output_height) {
    const JDIMENSION first = cinfo->output_scanline;
    JDIMENSION n = kRowBatch - first % kRowBatch;
    if (n > cinfo->output_height - first) n = cinfo->output_height - first;
    if (s->cmyk) {
      for (JDIMENSION i = 0; i < n; ++i) {
        jpeg_read_scanlines(cinfo, cmyk_row, 1);
        std::uint8_t* bgr = place(static_cast<int>(first + i));
        if (cmykConverter_) {
          cmykConverter_(cmyk_row[0], bgr, static_cast<int>(cinfo->output_width));
        } else {
          CmykToBgr(cmyk_row[0], bgr, cinfo->output_width, cinfo->saw_Adobe_marker);
        }
      }
    } else {
      for (JDIMENSION i = 0; i < n; ++i) rows[i] = place(static_cast<int>(first + i));
      // libjpeg may hand out fewer rows than asked for.
      n = jpeg_read_scanlines(cinfo, rows, n);
      if (rowFilter_) {
        for (JDIMENSION i = 0; i < n; ++i) rowFilter_(rows[i], static_cast<int>(cinfo->output_width));
      }
    }
    if (done) done(static_cast<int>(first), static_cast<int>(n));
  }
  // Whatever follows the last row (EOI, trailing bytes) is not needed; a
  // missing EOI marker is no reason to refuse a complete picture.
  jpeg_abort_decompress(cinfo);
  return true;
}

namespace formats {

Bitmap ReadJpeg(const std::uint8_t* data, std::size_t size, const std::string& file) {
  return ReadJpegPrepared(data, size, file, nullptr);
}

Bitmap ReadJpegPrepared(const std::uint8_t* data, std::size_t size, const std::string& file,
                        const std::function<void(JpegDecoder&)>& afterHeader) {
  JpegDecoder decoder(data, size);
  if (!decoder.ReadHeader()) throw ReadError(file, Damaged(decoder.message()));
  if (afterHeader) afterHeader(decoder);
  Bitmap picture = NewPicture(file, decoder.width(), decoder.height());
  if (!decoder.Decode(picture)) throw ReadError(file, Damaged(decoder.message()));
  return picture;
}

}  // namespace formats

}  // namespace mitoitin
