#ifndef MITOITIN_UPLOAD_LINK_FORMAT_H_
#define MITOITIN_UPLOAD_LINK_FORMAT_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "upload/upload_answer.h"

namespace mitoitin {

// How the link of an uploaded picture is handed on.
enum class LinkFormat { Snippet, Url, Html, BbCode, Markdown };

inline constexpr std::array<LinkFormat, 5> kLinkFormats = {
    LinkFormat::Snippet, LinkFormat::Url, LinkFormat::Html, LinkFormat::BbCode,
    LinkFormat::Markdown};

// "snippet", "url", "html", "bbcode", "markdown": the command line's names.
const char* LinkFormatName(LinkFormat format);
std::optional<LinkFormat> ParseLinkFormat(std::string_view name);

// "Palvelimen vastaus", "Osoite", "HTML", "BBCode", "Markdown": the window's.
const char* LinkFormatLabel(LinkFormat format);

// The link of a successful `outcome` in `format`. Snippet: the host's own
// answer (for a described host, its URL). The others need the picture's
// address, which must be http or https without blanks or control
// characters; characters that would end the address in the format are
// percent-encoded. With a thumbnail the thumbnail is shown, linked to the
// picture. Error (Finnish) when there is no usable address.
std::string FormatLink(LinkFormat format, const UploadOutcome& outcome);

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_LINK_FORMAT_H_
