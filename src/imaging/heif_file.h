#ifndef MITOITIN_IMAGING_HEIF_FILE_H_
#define MITOITIN_IMAGING_HEIF_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <libheif/heif.h>

namespace mitoitin::formats {

struct HeifContextFree {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HeifHandleRelease {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};

// A HEIF file in memory and the handle of its primary image. libheif reads
// the bytes in place, so they must outlive this.
struct HeifPrimary {
  std::unique_ptr<heif_context, HeifContextFree> context;
  std::unique_ptr<heif_image_handle, HeifHandleRelease> handle;
  // libheif's words when the file or its primary image cannot be read; the
  // handle is then empty.
  std::string error;
};

// libheif's words, printable ASCII only.
std::string HeifMessage(const heif_error& error);

// Parses the file's boxes with libheif's security limits on; decodes nothing.
HeifPrimary OpenHeifPrimary(const std::uint8_t* data, std::size_t size);

}  // namespace mitoitin::formats

#endif  // MITOITIN_IMAGING_HEIF_FILE_H_
