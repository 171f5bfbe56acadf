/*
 * Parses, validates and normalises the image host's base address, stores it as a one-line file,
 * and derives from it the upload target, referer and host. ParseAddress splits the text into
 * scheme, host, port and path. The public checks all go through ParseAddress, and the derivations
 * work on the normalised string it leads to. WriteHostAddress validates through RequireHostAddress
 * before touching the file, so only a normalised address or an empty line is ever written.
 */
#include "upload/host_address.h"

#include <cstdint>
#include <utility>

#include "base/ascii_text.h"
#include "base/atomic_write.h"
#include "base/error.h"
#include "base/regular_file.h"

namespace mitoitin {
namespace {

// Port is kept as text without its colon; path is empty or starts with "/".
struct AddressParts {
  std::string scheme;
  std::string host;
  std::string port;
  std::string path;
};

// CR and LF count as blanks, so a line read from the file loses a trailing CR.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (LowerAscii(c) >= 'a' && LowerAscii(c) <= 'f');
}

// Dot-separated labels of letters, digits and inner hyphens.
bool IsHostName(std::string_view host) {
  if (host.empty()) return false;
  std::size_t start = 0;
  // Because `start <= size`, a trailing dot yields an empty label and fails, as does "a..b".
  // "img-1.host" passes; "-a.b" fails.
  while (start <= host.size()) {
    std::size_t end = host.find('.', start);
    if (end == std::string_view::npos) end = host.size();
    const std::string_view label = host.substr(start, end - start);
    if (label.empty() || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      if (!IsAlnum(c) && c != '-') return false;
    }
    start = end + 1;
  }
  return true;
}

bool IsBracketedIpv6(std::string_view host) {
  // Only the characters are checked: at least two between the brackets, made of hex digits, colons
  // and dots.
  if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
  for (char c : host.substr(1, host.size() - 2)) {
    if (!IsHexDigit(c) && c != ':' && c != '.') return false;
  }
  return true;
}

bool IsPort(std::string_view port) {
  // At most 5 digits keeps the int from overflowing; the range 1..65535 rejects both "0" and
  // "65536".
  if (port.empty() || port.size() > 5) return false;
  int value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= 65535;
}

bool IsPath(std::string_view path) {
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // Rejects controls, space, non-ASCII bytes, query, fragment and backslash.
    if (byte <= 0x20 || byte >= 0x7F || c == '?' || c == '#' || c == '\\') return false;
  }
  return true;
}

std::optional<AddressParts> ParseAddress(std::string_view text) {
  text = Trim(text);
  AddressParts parts;
  const std::size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos) return std::nullopt;
  parts.scheme = LowerAscii(text.substr(0, schemeEnd));
  if (parts.scheme != "http" && parts.scheme != "https") return std::nullopt;
  text.remove_prefix(schemeEnd + 3);

  const std::size_t slash = text.find('/');
  std::string_view authority = text.substr(0, slash);
  parts.path = slash == std::string_view::npos ? "" : std::string(text.substr(slash));

  const std::size_t colon = authority.rfind(':');
  // The last colon separates a port only when no ']' follows it: "[::1]" keeps its colons, while
  // "[::1]:8080" splits off port "8080". "host:" leaves an empty port, which IsPort refuses.
  if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
    parts.port = authority.substr(colon + 1);
    authority = authority.substr(0, colon);
    if (!IsPort(parts.port)) return std::nullopt;
  }
  parts.host = LowerAscii(authority);
  // User info fails here, since '@' is allowed in neither host form.
  if (!IsHostName(parts.host) && !IsBracketedIpv6(parts.host)) return std::nullopt;
  if (!IsPath(parts.path)) return std::nullopt;
  if (parts.path.empty()) parts.path = "/";
  return parts;
}

}  // namespace

// Only the first line is read, and only so much of it as an address can be:
// a longer line is refused rather than cut into another address.
std::string ReadHostAddress(const std::filesystem::path& folder) {
  constexpr std::size_t kMaxLine = 4096;
  const std::filesystem::path file = folder / kHostAddressFileName;
  try {
    RegularFile in(file.string());
    // Reads at most kMaxLine + 1 bytes, which is enough to tell whether the first line is too
    // long.
    std::string text(kMaxLine + 1, '\0');
    text.resize(in.Read(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    const std::size_t end = text.find('\n');
    // A file of exactly kMaxLine bytes without a newline is still accepted.
    if (end == std::string::npos && text.size() > kMaxLine) {
      throw FileProblem("rivi on liian pitkä", false);
    }
    return std::string(Trim(std::string_view(text).substr(0, end)));
  } catch (const FileProblem& problem) {
    if (problem.missing()) return "";
    throw Error("Kuvapalvelimen osoitetta ei voi lukea: " + file.string() + ": " + problem.what());
  }
}

void WriteHostAddress(const std::filesystem::path& folder, std::string_view address) {
  std::string line;
  // Validation comes before any folder or file work, so an invalid address leaves the stored one
  // untouched; a blank address writes an empty file.
  if (!Trim(address).empty()) line = RequireHostAddress(address) + "\n";

  const std::filesystem::path file = folder / kHostAddressFileName;
  try {
    std::error_code error;
    // create_directories returns false for an existing folder, so only a set error code counts as
    // failure.
    if (!folder.empty() && !std::filesystem::create_directories(folder, error) && error) {
      throw Error(folder.string() + ": " + error.message());
    }
    WriteFileAtomically(file.string(), reinterpret_cast<const std::uint8_t*>(line.data()),
                        line.size());
  } catch (const Error& e) {
    throw Error(std::string("Kuvapalvelimen osoitetta ei voi tallentaa: ") + e.what());
  }
}

std::optional<std::string> NormaliseHostAddress(std::string_view text) {
  const std::optional<AddressParts> parts = ParseAddress(text);
  if (!parts) return std::nullopt;
  std::string address = parts->scheme + "://" + parts->host;
  if (!parts->port.empty()) address += ":" + parts->port;
  return address + parts->path;
}

std::string RequireHostAddress(std::string_view text) {
  if (Trim(text).empty()) {
    throw Error(
        "Kuvapalvelimen osoitetta ei ole asetettu. Aseta se valikosta "
        "Asetukset > Kuvapalvelimen osoite...");
  }
  std::optional<std::string> address = NormaliseHostAddress(text);
  if (!address) {
    throw Error("Kuvapalvelimen osoite \"" + std::string(Trim(text)) +
                "\" ei kelpaa. Osoitteen pitää alkaa http:// tai https:// ja "
                "sisältää palvelimen nimi, esimerkiksi http://kuvat.example.fi/");
  }
  return *address;
}

std::string HostAddressSite(std::string_view address) {
  const std::optional<AddressParts> parts = ParseAddress(address);
  return parts ? parts->host : "";
}

std::string UploadTargetAddress(std::string_view address) {
  if (!address.empty() && address.back() != '/') return std::string(address);
  return std::string(address) + "process.php";
}

std::string UploadRefererAddress(std::string_view address) {
  return std::string(address.substr(0, address.rfind('/') + 1));
}

}  // namespace mitoitin
