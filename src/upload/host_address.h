#ifndef MITOITIN_UPLOAD_HOST_ADDRESS_H_
#define MITOITIN_UPLOAD_HOST_ADDRESS_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mitoitin {

// The image host's base address lives alone on the first line of this file.
inline constexpr char kHostAddressFileName[] = "kuvapalvelin.dat";

// The address stored in `folder`, without surrounding blanks; empty when the
// file does not exist. Error when it exists but cannot be read.
std::string ReadHostAddress(const std::filesystem::path& folder);

// Stores the normalised `address` in `folder`, replacing the file in one step
// so that a failed write leaves the old address in place; the folder is made
// when missing. An empty or blank address clears the setting. Error for an
// invalid address or a failed write.
void WriteHostAddress(const std::filesystem::path& folder, std::string_view address);

// "http://" or "https://" (either case), a host name, IPv4 address or
// bracketed IPv6 address, an optional port, an optional path without query
// or fragment; blanks around it are ignored. Gives the address with the
// scheme and host in lower case and an empty path made "/"; nullopt when
// invalid. A path ending in "/" is the folder of the upload page
// "process.php"; any other path is the upload page itself.
std::optional<std::string> NormaliseHostAddress(std::string_view text);

// NormaliseHostAddress, or Error telling the user how to set the address.
std::string RequireHostAddress(std::string_view text);

// The host of a valid address, without scheme, port or path, e.g. for the
// help text; empty for an invalid one.
std::string HostAddressSite(std::string_view address);

// Where the form is posted: a normalised address ending in "/" followed by
// "process.php", any other the address itself.
std::string UploadTargetAddress(std::string_view address);

// The "Referer" of the post: the folder of the upload page, up to and
// including the last "/".
std::string UploadRefererAddress(std::string_view address);

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_HOST_ADDRESS_H_
