#ifndef MITOITIN_UPLOAD_UPLOADER_DESCRIPTION_H_
#define MITOITIN_UPLOAD_UPLOADER_DESCRIPTION_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mitoitin {

// The largest uploader description accepted.
inline constexpr std::size_t kMaxDescriptionBytes = 1024 * 1024;

enum class UploadBody { MultipartFormData, Binary, FormUrlEncoded };

using NamedValue = std::pair<std::string, std::string>;

// An image host described in the custom-uploader JSON format (".sxcu") that
// screenshot tools exchange. Texts may hold placeholders (see placeholders.h).
struct UploaderDescription {
  std::string name;
  std::string method = "POST";  // "POST" or "PUT"
  std::string requestUrl;
  std::vector<NamedValue> parameters;  // the query
  std::vector<NamedValue> headers;     // secret: never shown
  UploadBody body = UploadBody::MultipartFormData;
  std::vector<NamedValue> arguments;  // form fields; secret: never shown
  std::string fileFormName;
  std::vector<std::string> regexList;
  std::string url;
  std::string thumbnailUrl;
  std::string deletionUrl;
  std::string errorMessage;
};

// Reads a description: `Name`, `RequestMethod` (or the older `RequestType`),
// `RequestURL`, `Parameters`, `Headers`, `Body`, `Arguments`,
// `FileFormName`, `RegexList`, `URL`, `ThumbnailURL`, `DeletionURL`,
// `ErrorMessage`; other fields are ignored. Error (Finnish, without the
// file's name) when the text is not a JSON object, is larger than
// kMaxDescriptionBytes, lacks `RequestURL`, names a scheme other than http or
// https, a method other than POST or PUT, an unknown body, a field of the
// wrong type, or a placeholder that would ask a person ($input$, $prompt$).
UploaderDescription ParseUploaderDescription(std::string_view json);

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_UPLOADER_DESCRIPTION_H_
