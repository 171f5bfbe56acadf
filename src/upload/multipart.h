#ifndef MITOITIN_UPLOAD_MULTIPART_H_
#define MITOITIN_UPLOAD_MULTIPART_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mitoitin {

// 27 hyphens and the digits 1 to 9. Kept whenever the parts allow it, so that
// two uploads of the same picture send identical bodies.
inline constexpr std::string_view kFixedBoundary = "---------------------------123456789";

// One text field of the form. Texts are copied into the body unchanged.
struct FormField {
  std::string name;
  std::string value;
};

// The one file field: its name and the file name announced for it. The
// content is always "image/jpeg".
struct FormFile {
  std::string fieldName;
  std::string fileName;
};

// A complete multipart/form-data request body and the boundary it uses.
struct MultipartBody {
  std::string boundary;
  std::vector<std::uint8_t> bytes;

  // The value of the "Content-Type" request header.
  std::string ContentType() const { return "multipart/form-data; boundary=" + boundary; }
};

// The text fields in order, then the file part with `content`, the closing
// delimiter and (as the built-in host's form has it) one zero byte, all
// delimited by `boundary` as given.
std::vector<std::uint8_t> BuildMultipartBytes(std::string_view boundary,
                                              const std::vector<FormField>& fields,
                                              const FormFile& file,
                                              const std::vector<std::uint8_t>& content,
                                              bool closingZero = true);

// As BuildMultipartBytes with kFixedBoundary, unless some field or the content
// contains it: a delimiter inside the picture would make the host cut the
// file short. Then a random boundary of the same form that occurs nowhere in
// the parts is used for this body alone.
MultipartBody MakeMultipartBody(const std::vector<FormField>& fields, const FormFile& file,
                                const std::vector<std::uint8_t>& content,
                                bool closingZero = true);

// The image host's upload form: fID, MAX_FILE_SIZE, resize and acomments.
std::vector<FormField> UploadFormFields();
// The file field "imagefile", always announced as "c:/picture.jpg".
FormFile UploadFormFile();

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_MULTIPART_H_
