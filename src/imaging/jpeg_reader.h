#ifndef MITOITIN_IMAGING_JPEG_READER_H_
#define MITOITIN_IMAGING_JPEG_READER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "imaging/bitmap.h"

namespace mitoitin {

// libjpeg decompression of bytes in memory into B,G,R rows, at full scale with
// the library's default settings; greyscale, YCbCr, RGB, CMYK and YCCK
// pictures all come out 24-bit. Failures come back as false with message(),
// so that each caller throws its own error.
class JpegDecoder {
 public:
  JpegDecoder(const std::uint8_t* data, std::size_t size);
  ~JpegDecoder();
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  bool ReadHeader();
  int width() const;
  int height() const;

  // `out` must already have the header's size. Refuses a picture whose data
  // ends before its last row: libjpeg would fill the rest with grey.
  bool Decode(Bitmap& out);

  // The same rows handed to `sink` a few at a time, top to bottom, from a
  // small buffer of the decoder's own; each call gives the rows' B, G, R
  // bytes and their count. An exception from `sink` ends the decoding.
  using RowSink = std::function<void(const std::uint8_t* const* rows, int count)>;
  bool DecodeRows(const RowSink& sink);

  const std::string& message() const { return message_; }

 private:
  struct State;
  // Where row y goes, and what to do after rows first..first+count-1 are in.
  using RowPlace = std::function<std::uint8_t*(int y)>;
  using RowsDone = std::function<void(int first, int count)>;
  bool ReadRows(const RowPlace& place, const RowsDone& done);

  std::unique_ptr<State> state_;
  std::string message_;
};

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_JPEG_READER_H_
