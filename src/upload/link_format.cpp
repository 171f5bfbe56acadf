/*
 * Names the link formats and renders an upload outcome in one of them. FormatLink hands the
 * snippet back unchanged. Every other format first passes the link and the optional thumbnail
 * through SafeAddress and places them in a fixed template. The HTML template also escapes '&'
 * through Html.
 */
#include "upload/link_format.h"

#include "base/ascii_text.h"
#include "base/error.h"

namespace mitoitin {
namespace {

// The address with every character that could end it in HTML, BBCode or
// Markdown percent-encoded; empty when it is not a plain web address.
std::string SafeAddress(std::string_view address) {
  if (!StartsWithNoCase(address, "http://") && !StartsWithNoCase(address, "https://")) return "";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // A space or control character rejects the whole address rather than being encoded.
    if (byte <= 0x20 || byte == 0x7F) return "";
    if (c == '"' || c == '\'' || c == '<' || c == '>' || c == '[' || c == ']' || c == '(' ||
        c == ')' || c == '\\' || c == '`') {
      // E.g. ')' (byte 0x29) becomes "%29", so it cannot close a Markdown parenthesis or a BBCode
      // bracket early.
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else {
      out += c;
    }
  }
  return out;
}

// A safe address inside an HTML attribute.
std::string Html(std::string_view address) {
  std::string out;
  // Only '&' needs escaping here, because quotes and angle brackets were already percent-encoded.
  for (char c : address) out += c == '&' ? std::string("&amp;") : std::string(1, c);
  return out;
}

}  // namespace

const char* LinkFormatName(LinkFormat format) {
  switch (format) {
    case LinkFormat::Snippet: return "snippet";
    case LinkFormat::Url: return "url";
    case LinkFormat::Html: return "html";
    case LinkFormat::BbCode: return "bbcode";
    case LinkFormat::Markdown: return "markdown";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

std::optional<LinkFormat> ParseLinkFormat(std::string_view name) {
  for (LinkFormat format : kLinkFormats) {
    // Exact, case-sensitive match: "URL" gives nullopt.
    if (name == LinkFormatName(format)) return format;
  }
  return std::nullopt;
}

const char* LinkFormatLabel(LinkFormat format) {
  switch (format) {
    case LinkFormat::Snippet: return "Palvelimen vastaus";
    case LinkFormat::Url: return "Osoite";
    case LinkFormat::Html: return "HTML";
    case LinkFormat::BbCode: return "BBCode";
    case LinkFormat::Markdown: return "Markdown";
  }
  return "";
}

std::string FormatLink(LinkFormat format, const UploadOutcome& outcome) {
  if (format == LinkFormat::Snippet) return outcome.snippet;
  const std::string link = SafeAddress(outcome.link);
  // An unusable link raises Error even when the thumbnail is fine.
  if (link.empty()) {
    throw Error("Kuvapalvelimen vastauksesta ei löytynyt kuvan osoitetta (http:// tai https://).");
  }
  // An unusable thumbnail becomes empty and the form without a thumbnail is used instead; it
  // raises no error.
  const std::string thumbnail = SafeAddress(outcome.thumbnail);
  switch (format) {
    case LinkFormat::Url:
      return link;
    case LinkFormat::Html:
      if (thumbnail.empty()) return "<img src=\"" + Html(link) + "\">";
      return "<a href=\"" + Html(link) + "\"><img src=\"" + Html(thumbnail) + "\"></a>";
    case LinkFormat::BbCode:
      if (thumbnail.empty()) return "[img]" + link + "[/img]";
      return "[url=" + link + "][img]" + thumbnail + "[/img][/url]";
    case LinkFormat::Markdown:
      if (thumbnail.empty()) return "![](" + link + ")";
      return "[![](" + thumbnail + ")](" + link + ")";
    case LinkFormat::Snippet:
      break;
  }
  // Reached only for a value outside the enumerators, since Snippet returned at the top.
  return outcome.snippet;
}

}  // namespace mitoitin
