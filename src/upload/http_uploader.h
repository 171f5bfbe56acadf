#ifndef MITOITIN_UPLOAD_HTTP_UPLOADER_H_
#define MITOITIN_UPLOAD_HTTP_UPLOADER_H_

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "upload/upload_answer.h"
#include "upload/uploader_description.h"

namespace mitoitin {

// Sends `jpeg` as `description` says and reads the link from the answer (see
// BuildUploaderRequest and JudgeUploaderAnswer). An empty `jpeg` gives
// Virhe1 without sending. Error (Finnish) when the request cannot be made or
// the host cannot be reached (see SendHttpRequest). Needs a QCoreApplication.
UploadOutcome UploadWithDescription(const std::vector<std::uint8_t>& jpeg,
                                    const UploaderDescription& description,
                                    const std::string& fileName,
                                    std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_HTTP_UPLOADER_H_
