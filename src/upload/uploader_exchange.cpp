/*
 * Builds the HTTP request an uploader description makes for a JPEG, and reads the host's answer
 * back into an UploadOutcome. BuildUploaderRequest fills placeholders with a context that has no
 * answer yet. JudgeUploaderAnswer fills them again with the answer's text, address and headers.
 * Both take the picture's name as made by UploadFileName. Percent encoding, Base64 and the
 * Content-Type test are local helpers shared by the body kinds.
 */
#include "upload/uploader_exchange.h"

#include <filesystem>

#include "base/error.h"
#include "upload/multipart.h"
#include "upload/placeholders.h"

namespace mitoitin {
namespace {

constexpr std::string_view kJpegType = "image/jpeg";

// Keeps only the RFC 3986 unreserved characters and encodes every other byte, so a space becomes
// "%20" and "é" (bytes C3 A9) becomes "%C3%A9".
std::string PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
  return out;
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes make 24 bits, read as four 6-bit indexes, and a short last group pads with "=":
    // "Ma" (4D 61) gives 0x4D6100 and so "TWE=".
    const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) |
                            (i + 1 < bytes.size() ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                            (i + 2 < bytes.size() ? std::uint32_t{bytes[i + 2]} : 0);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// Pairs keep their order and are joined by "&"; a space becomes %20, not "+".
std::string FormEncode(const std::vector<NamedValue>& pairs) {
  std::string out;
  for (const auto& [name, value] : pairs) {
    if (!out.empty()) out += '&';
    out += PercentEncode(name) + "=" + PercentEncode(value);
  }
  return out;
}

// Compares in ASCII without case, so "Content-Type" and "CONTENT-TYPE" both match.
bool IsContentType(const std::string& name) {
  static constexpr std::string_view kName = "content-type";
  if (name.size() != kName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kName[i]) return false;
  }
  return true;
}

std::vector<NamedValue> Filled(const std::vector<NamedValue>& pairs,
                               const PlaceholderContext& context) {
  std::vector<NamedValue> out;
  for (const auto& [name, value] : pairs) {
    out.emplace_back(FillPlaceholders(name, context), FillPlaceholders(value, context));
  }
  return out;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::string UploadFileName(const std::string& picturePath) {
  std::string name;
  // Only the stem is used, so "/tmp/a b.png" becomes "a b.jpg"; bytes of 0x80 and above stay,
  // which keeps UTF-8 names whole.
  for (char c : std::filesystem::path(picturePath).stem().string()) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F && c != '"' && c != '/' && c != '\\') name += c;
  }
  return (name.empty() ? "kuva" : name) + ".jpg";
}

HttpRequest BuildUploaderRequest(const UploaderDescription& description,
                                 const std::vector<std::uint8_t>& jpeg,
                                 const std::string& fileName) {
  // No answer exists yet, so any placeholder that reads one throws here and no request is built.
  PlaceholderContext context;
  context.fileName = fileName;
  context.regexList = description.regexList;

  HttpRequest request;
  request.method = description.method;
  request.url = FillPlaceholders(description.requestUrl, context);
  const std::string query = FormEncode(Filled(description.parameters, context));
  if (!query.empty()) {
    request.url += (request.url.find('?') == std::string::npos ? "?" : "&") + query;
  }
  const std::string fileField = FillPlaceholders(description.fileFormName, context);
  const std::vector<NamedValue> arguments = Filled(description.arguments, context);

  bool typeGiven = false;
  for (NamedValue& header : Filled(description.headers, context)) {
    // For multipart and form bodies, a Content-Type from the description is dropped; for Binary it
    // is kept and replaces the default image/jpeg set below.
    if (IsContentType(header.first)) {
      // The body's own type wins where the body carries a boundary.
      if (description.body != UploadBody::Binary) continue;
      typeGiven = true;
    }
    request.privateHeaders.push_back(std::move(header));
  }

  switch (description.body) {
    case UploadBody::MultipartFormData: {
      std::vector<FormField> fields;
      for (const auto& [name, value] : arguments) fields.push_back({name, value});
      MultipartBody body = MakeMultipartBody(fields, {fileField, fileName}, jpeg,
                                             /*closingZero=*/false);
      request.headers.emplace_back("Content-Type", body.ContentType());
      request.body = std::move(body.bytes);
      break;
    }
    case UploadBody::Binary:
      if (!typeGiven) request.headers.emplace_back("Content-Type", std::string(kJpegType));
      request.body = jpeg;
      break;
    case UploadBody::FormUrlEncoded: {
      std::vector<NamedValue> fields = arguments;
      // The picture goes in as Base64 text after the arguments, and then the whole form is
      // percent-encoded, so the "+" and "/" of Base64 become %2B and %2F.
      fields.emplace_back(fileField, Base64(jpeg));
      request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
      request.body = Bytes(FormEncode(fields));
      break;
    }
  }
  return request;
}

UploadOutcome JudgeUploaderAnswer(const UploaderDescription& description, const HttpAnswer& answer,
                                  const std::string& fileName) {
  // A time-out is checked first and reports Virhe2 without the host's message, since there is no
  // answer to fill it from.
  if (answer.timedOut) return FailedUpload(UploadState::kNoLinkInAnswer, "Kuvapalvelin ei vastannut ajoissa.");
  UploadOutcome outcome;
  PlaceholderContext context;
  context.hasAnswer = true;
  context.answer = answer.text;
  context.answerUrl = answer.finalUrl;
  context.answerHeaders = answer.headers;
  context.regexList = description.regexList;
  context.fileName = fileName;

  // The host's own words, when the description tells where they are.
  const auto hostMessage = [&]() -> std::string {
    // Any failure while filling ErrorMessage only drops the host's words, so the reason being
    // reported is never replaced by a second error.
    if (description.errorMessage.empty()) return "";
    try {
      return FillPlaceholders(description.errorMessage, context);
    } catch (const Error&) {
      return "";
    }
  };
  const auto fail = [&](const std::string& why) {
    const std::string message = hostMessage();
    // The host's words, when there are any, follow the reason after a colon.
    return FailedUpload(UploadState::kSnippetNotTaken, message.empty() ? why : why + ": " + message);
  };

  // Any status outside 200–299, e.g. 404 or 500, is a Virhe4 failure.
  if (answer.status < 200 || answer.status >= 300) {
    return fail("Kuvapalvelin vastasi virhekoodilla " + std::to_string(answer.status));
  }
  try {
    std::string link = description.url.empty() ? answer.text
                                               : FillPlaceholders(description.url, context);
    while (!link.empty() && (link.back() == '\n' || link.back() == '\r' || link.back() == ' ')) {
      link.pop_back();
    }
    if (link.empty()) return fail("Kuvapalvelimen vastauksesta ei saatu kuvan osoitetta");
    outcome.link = link;
  } catch (const Error& e) {
    return fail(std::string("Kuvapalvelimen vastausta ei voi lukea (") + e.what() + ")");
  }
  // Thumbnail and deletion addresses are extras: a failed fill leaves them empty and does not fail
  // the upload.
  const auto optional = [&](const std::string& text) -> std::string {
    try {
      return text.empty() ? "" : FillPlaceholders(text, context);
    } catch (const Error&) {
      return "";
    }
  };
  outcome.thumbnail = optional(description.thumbnailUrl);
  outcome.deletion = optional(description.deletionUrl);
  // The snippet here is the plain link, unlike JudgeUploadAnswer, where it is a cut-out link
  // element.
  outcome.snippet = outcome.link;
  outcome.state = UploadState::kOk;
  return outcome;
}

}  // namespace mitoitin
