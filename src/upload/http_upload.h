#ifndef MITOITIN_UPLOAD_HTTP_UPLOAD_H_
#define MITOITIN_UPLOAD_HTTP_UPLOAD_H_

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "upload/upload_answer.h"

namespace mitoitin {

// Sends `jpeg` with the image host's upload form to the upload page of
// `baseAddress` (see UploadTargetAddress; Referer: the page's folder) and
// finds the link snippet in the answer. An empty `jpeg` gives kNothingToSend
// without sending; a time-out or an answer without the marker gives
// kNoLinkInAnswer.
//
// Error before anything is sent when the address is empty or invalid, and
// the transport's Error when the host cannot be reached (see
// PostMultipartImage). Needs a QCoreApplication (or QApplication).
UploadOutcome UploadJpeg(const std::vector<std::uint8_t>& jpeg, const std::string& baseAddress,
                         std::chrono::milliseconds limit = std::chrono::seconds(30));

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_HTTP_UPLOAD_H_
