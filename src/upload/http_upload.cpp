/*
 * Uploads a JPEG to the built-in image host by posting the host's fixed form to addresses derived
 * from the base address, then judging the answer text.
 */
#include "upload/http_upload.h"

#include "upload/host_address.h"
#include "upload/http_transport.h"
#include "upload/multipart.h"

namespace mitoitin {

UploadOutcome UploadJpeg(const std::vector<std::uint8_t>& jpeg, const std::string& baseAddress,
                         std::chrono::milliseconds limit) {
  // The address is checked first, so an invalid address raises Error even when the picture is
  // empty.
  const std::string address = RequireHostAddress(baseAddress);
  if (jpeg.empty()) return FailedUpload(UploadState::kNothingToSend, "Lähetettävää kuvaa ei ole.");
  const std::string answer =
      PostMultipartImage(UploadTargetAddress(address), UploadRefererAddress(address),
                         UploadFormFields(), UploadFormFile(), jpeg, limit);
  return JudgeUploadAnswer(answer);
}

}  // namespace mitoitin
