#ifndef MITOITIN_UPLOAD_UPLOADER_EXCHANGE_H_
#define MITOITIN_UPLOAD_UPLOADER_EXCHANGE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "upload/upload_answer.h"
#include "upload/uploader_description.h"
#include "upload/web_request.h"

namespace mitoitin {

// The name a picture is announced with: its own name with ".jpg", without
// control characters, quotes, slashes or backslashes; "kuva.jpg" when
// nothing is left.
std::string UploadFileName(const std::string& picturePath);

// The request `description` makes for `jpeg`: its placeholders filled,
// `Parameters` appended to the address as a query, `Headers` as private
// headers (never sent to another host), and the body:
//  - MultipartFormData: `Arguments` as fields, the picture as `FileFormName`;
//  - Binary: the picture alone as image/jpeg;
//  - FormURLEncoded: `Arguments` and the picture in Base64 as `FileFormName`.
// Error (Finnish, naming no header or argument value) for a placeholder that
// cannot be filled or an address that is not http or https.
HttpRequest BuildUploaderRequest(const UploaderDescription& description,
                                 const std::vector<std::uint8_t>& jpeg,
                                 const std::string& fileName);

// Reads the answer as `description` says. Ok with the link (`URL`, or the
// whole answer without one), thumbnail and deletion addresses; a time-out is
// Virhe2; an HTTP error status, a missing JSON path, an answer that is not
// JSON where JSON is asked, or an empty link is Virhe4 with the
// `ErrorMessage` text (when it can be read) as the reason.
UploadOutcome JudgeUploaderAnswer(const UploaderDescription& description, const HttpAnswer& answer,
                                  const std::string& fileName);

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_UPLOADER_EXCHANGE_H_
