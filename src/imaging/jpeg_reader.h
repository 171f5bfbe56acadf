#ifndef MITOITIN_IMAGING_JPEG_READER_H_
#define MITOITIN_IMAGING_JPEG_READER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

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
  // After ReadHeader: samples stored as CMYK, and Adobe's inverted kind of them.
  bool cmyk() const;
  bool invertedCmyk() const;

  // Turns each row's CMYK samples into B, G, R in place of the plain ink
  // formula; `width` pixels, 4 bytes each in, 3 out.
  using CmykConverter =
      std::function<void(const std::uint8_t* cmyk, std::uint8_t* bgr, int width)>;
  void SetCmykConverter(CmykConverter convert) { cmykConverter_ = std::move(convert); }
  // Runs on each row of B, G, R the decoder makes itself (not from CMYK
  // samples) while it is still in the cache, before it is handed on.
  using RowFilter = std::function<void(std::uint8_t* bgr, int width)>;
  void SetRowFilter(RowFilter filter) { rowFilter_ = std::move(filter); }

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
  CmykConverter cmykConverter_;
  RowFilter rowFilter_;
  std::string message_;
};

namespace formats {

// ReadJpeg, with `afterHeader` called on the decoder once its header is read.
Bitmap ReadJpegPrepared(const std::uint8_t* data, std::size_t size, const std::string& file,
                        const std::function<void(JpegDecoder&)>& afterHeader);

}  // namespace formats

}  // namespace mitoitin

#endif  // MITOITIN_IMAGING_JPEG_READER_H_
