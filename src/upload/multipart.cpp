/*
 * Builds multipart/form-data request bodies. MakeMultipartBody chooses the boundary: the fixed one
 * unless it occurs in any field, the file name or the content, otherwise random ones until one
 * occurs nowhere. BuildMultipartBytes then lays out the text parts, the file part, the closing
 * delimiter and an optional zero byte. UploadFormFields and UploadFormFile supply the built-in
 * host's form.
 */
#include "upload/multipart.h"

#include <algorithm>
#include <random>

namespace mitoitin {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kRandomBoundaryChars = 24;

void Append(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

bool Contains(std::string_view haystack, std::string_view needle) {
  return haystack.find(needle) != std::string_view::npos;
}

// A raw byte search, since the JPEG data may hold any bytes.
bool Contains(const std::vector<std::uint8_t>& haystack, std::string_view needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
         haystack.end();
}

// The boundary is searched without its leading "--" and anywhere in the text, not only at line
// starts, so any chance of a false delimiter is excluded.
bool OccursInParts(std::string_view boundary, const std::vector<FormField>& fields,
                   const FormFile& file, const std::vector<std::uint8_t>& content) {
  for (const FormField& field : fields) {
    if (Contains(field.name, boundary) || Contains(field.value, boundary)) return true;
  }
  return Contains(file.fieldName, boundary) || Contains(file.fileName, boundary) ||
         Contains(content, boundary);
}

std::string RandomBoundary(std::mt19937_64& rng) {
  static constexpr std::string_view kAlphabet =
      "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
  // 27 hyphens plus 24 characters from a 62-symbol alphabet give 51 characters, with the same
  // hyphen prefix as the fixed boundary.
  std::string boundary(27, '-');
  for (std::size_t i = 0; i < kRandomBoundaryChars; ++i) boundary += kAlphabet[pick(rng)];
  return boundary;
}

}  // namespace

std::vector<std::uint8_t> BuildMultipartBytes(std::string_view boundary,
                                              const std::vector<FormField>& fields,
                                              const FormFile& file,
                                              const std::vector<std::uint8_t>& content,
                                              bool closingZero) {
  std::vector<std::uint8_t> out;
  // Only a capacity estimate; the appends below grow the vector past it when needed.
  out.reserve(content.size() + 256 + fields.size() * 128);
  for (const FormField& field : fields) {
    Append(out, "--");
    Append(out, boundary);
    Append(out, kCrLf);
    Append(out, "Content-Disposition: form-data; name=\"");
    Append(out, field.name);
    Append(out, "\"");
    Append(out, kCrLf);
    Append(out, kCrLf);
    Append(out, field.value);
    Append(out, kCrLf);
  }
  Append(out, "--");
  Append(out, boundary);
  Append(out, kCrLf);
  Append(out, "Content-Disposition: form-data; name=\"");
  Append(out, file.fieldName);
  Append(out, "\"; filename=\"");
  Append(out, file.fileName);
  Append(out, "\"");
  Append(out, kCrLf);
  Append(out, "Content-Type: image/jpeg");
  Append(out, kCrLf);
  Append(out, kCrLf);
  // The content is copied raw, with no encoding. The chosen boundary ensures that it holds no
  // delimiter.
  out.insert(out.end(), content.begin(), content.end());
  Append(out, kCrLf);
  Append(out, "--");
  Append(out, boundary);
  // The trailing "--" marks the final delimiter, after which the host reads no more parts.
  Append(out, "--");
  Append(out, kCrLf);
  // The zero byte comes after the closing CRLF, outside every part.
  if (closingZero) out.push_back(0);
  return out;
}

MultipartBody MakeMultipartBody(const std::vector<FormField>& fields, const FormFile& file,
                                const std::vector<std::uint8_t>& content, bool closingZero) {
  std::string boundary(kFixedBoundary);
  if (OccursInParts(boundary, fields, file, content)) {
    // Seeded from random_device only on a collision, so ordinary bodies stay byte-for-byte
    // reproducible.
    std::mt19937_64 rng(std::random_device{}());
    do {
      boundary = RandomBoundary(rng);
    } while (OccursInParts(boundary, fields, file, content));
  }
  return {boundary, BuildMultipartBytes(boundary, fields, file, content, closingZero)};
}

std::vector<FormField> UploadFormFields() {
  // Sent in this order, each as its own part ahead of the file part.
  return {{"fID", "0"}, {"MAX_FILE_SIZE", "4194304"}, {"resize", "1600"}, {"acomments", "1"}};
}

FormFile UploadFormFile() { return {"imagefile", "c:/picture.jpg"}; }

}  // namespace mitoitin
