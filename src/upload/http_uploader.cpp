/*
 * Uploads a JPEG to a host described by an UploaderDescription: the description shapes the
 * request, and it also judges the answer, together with the file name.
 */
#include "upload/http_uploader.h"

#include "upload/http_transport.h"
#include "upload/uploader_exchange.h"

namespace mitoitin {

UploadOutcome UploadWithDescription(const std::vector<std::uint8_t>& jpeg,
                                    const UploaderDescription& description,
                                    const std::string& fileName, std::chrono::milliseconds limit) {
  // The empty check comes before BuildUploaderRequest, so an empty picture never reaches the
  // description's own errors.
  if (jpeg.empty()) return FailedUpload(UploadState::kNothingToSend, "Lähetettävää kuvaa ei ole.");
  const HttpRequest request = BuildUploaderRequest(description, jpeg, fileName);
  return JudgeUploaderAnswer(description, SendHttpRequest(request, limit), fileName);
}

}  // namespace mitoitin
