/*
 * Encodes a Bitmap to JPEG bytes and decodes JPEG bytes to a Bitmap with libjpeg. Encoding writes
 * into a growing std::vector through a custom destination manager. Library errors longjmp back to
 * Compress, which returns false, and EncodeJpeg then destroys the compressor and throws Error with
 * the library's message. Decoding hands the work to JpegDecoder and checks the header's size
 * against the picture limits before allocating the Bitmap.
 */
#include "imaging/jpeg_codec.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "base/error.h"
#include "base/picture_limits.h"
#include "imaging/jpeg_reader.h"

namespace mitoitin {

namespace {

// This is the number of row pointers handed to libjpeg per call.
constexpr JDIMENSION kRowBatch = 16;

// Everything libjpeg touches lives here, in the caller's frame, so that a jump
// back from the library leaves nothing indeterminate and nothing undestroyed.
struct Compressor {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  jpeg_destination_mgr destination;
  std::vector<std::uint8_t>* out;
};

// This recovers the enclosing Compressor from its cinfo member by subtracting the member's offset.
// It only works because cinfo is embedded in Compressor.
Compressor* Owner(j_common_ptr cinfo) {
  return reinterpret_cast<Compressor*>(reinterpret_cast<char*>(cinfo) -
                                       offsetof(Compressor, cinfo));
}

// The message is formatted into the Compressor before the jump, so it survives for EncodeJpeg to
// report.
[[noreturn]] void Fail(j_common_ptr cinfo) {
  (*cinfo->err->format_message)(cinfo, Owner(cinfo)->message);
  std::longjmp(Owner(cinfo)->jump, 1);
}

// Warnings and trace output are dropped; only error_exit stops compression.
void Silent(j_common_ptr, int) {}

void InitDestination(j_compress_ptr cinfo) {
  Compressor* c = Owner(reinterpret_cast<j_common_ptr>(cinfo));
  c->destination.next_output_byte = c->out->data();
  // The whole preallocated vector is offered as the first output buffer.
  c->destination.free_in_buffer = c->out->size();
}

// libjpeg calls this only when the whole buffer is full.
boolean GrowDestination(j_compress_ptr cinfo) {
  Compressor* c = Owner(reinterpret_cast<j_common_ptr>(cinfo));
  const std::size_t used = c->out->size();
  bool grown = true;
  try {
    // Doubling keeps the bytes already written. For example, a full 100000-byte buffer grows to
    // 200000 and output resumes at offset 100000.
    c->out->resize(used * 2);
  } catch (...) {
    grown = false;
  }
  if (!grown) {
    // An allocation failure is reported through the same jump as library errors.
    std::snprintf(c->message, JMSG_LENGTH_MAX, "muisti ei riitä");
    std::longjmp(c->jump, 1);
  }
  c->destination.next_output_byte = c->out->data() + used;
  c->destination.free_in_buffer = c->out->size() - used;
  return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
  Compressor* c = Owner(reinterpret_cast<j_common_ptr>(cinfo));
  // Only the bytes actually written are kept, which drops the unused tail.
  c->out->resize(c->out->size() - c->destination.free_in_buffer);
}

// No C++ object with a destructor lives in this frame.
bool Compress(Compressor* c, const Bitmap& bitmap, int quality) {
  if (setjmp(c->jump) != 0) return false;
  jpeg_compress_struct* cinfo = &c->cinfo;
  jpeg_create_compress(cinfo);
  cinfo->dest = &c->destination;
  cinfo->image_width = static_cast<JDIMENSION>(bitmap.width());
  cinfo->image_height = static_cast<JDIMENSION>(bitmap.height());
  cinfo->input_components = 3;
  // Bitmap rows are 3-byte BGR, which this libjpeg-turbo colour space reads directly.
  cinfo->in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(cinfo);
  // TRUE forces baseline-compatible quantisation tables.
  jpeg_set_quality(cinfo, quality, TRUE);
  jpeg_start_compress(cinfo, TRUE);
  JSAMPROW rows[kRowBatch];
  while (cinfo->next_scanline < cinfo->image_height) {
    // next_scanline is reread on each pass, so rows the library did not accept are offered again.
    const JDIMENSION first = cinfo->next_scanline;
    JDIMENSION n = cinfo->image_height - first;
    if (n > kRowBatch) n = kRowBatch;
    for (JDIMENSION i = 0; i < n; ++i) {
      rows[i] = const_cast<JSAMPLE*>(bitmap.row(static_cast<int>(first + i)));
    }
    jpeg_write_scanlines(cinfo, rows, n);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality) {
  // An empty bitmap is refused before libjpeg sees zero dimensions.
  if (bitmap.empty()) {
    throw Error("JPEG-pakkaus epäonnistui: kuva on tyhjä (" + std::to_string(bitmap.width()) +
                " x " + std::to_string(bitmap.height()) + ")");
  }
  // A first guess near the size of a photo at high quality; grown when short.
  std::vector<std::uint8_t> out(65536 + static_cast<std::size_t>(bitmap.width()) *
                                            static_cast<std::size_t>(bitmap.height()) / 2);
  // The error manager is set before Compress calls jpeg_create_compress, because creation errors
  // already go through it.
  Compressor c{};
  c.cinfo.err = jpeg_std_error(&c.errors);
  c.errors.error_exit = Fail;
  c.errors.emit_message = Silent;
  c.destination.init_destination = InitDestination;
  c.destination.empty_output_buffer = GrowDestination;
  c.destination.term_destination = TermDestination;
  c.out = &out;
  const bool ok = Compress(&c, bitmap, quality);
  // The compressor is destroyed on both success and failure, after the jump has returned here.
  jpeg_destroy_compress(&c.cinfo);
  if (!ok) throw Error(std::string("JPEG-pakkaus epäonnistui: ") + c.message);
  return out;
}

Bitmap DecodeJpeg(const std::uint8_t* data, std::size_t size) {
  JpegDecoder decoder(data, size);
  if (!decoder.ReadHeader()) throw Error("JPEG-purku epäonnistui: " + decoder.message());
  // The size is checked after the header and before the Bitmap is allocated, so an oversized
  // header never reaches allocation.
  if (!WithinPictureLimits(decoder.width(), decoder.height())) {
    throw Error("JPEG-purku epäonnistui: kuva on liian suuri: " + std::to_string(decoder.width()) +
                " x " + std::to_string(decoder.height()));
  }
  Bitmap picture(decoder.width(), decoder.height());
  if (!decoder.Decode(picture)) throw Error("JPEG-purku epäonnistui: " + decoder.message());
  return picture;
}

}  // namespace mitoitin
