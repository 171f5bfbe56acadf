#ifndef MITOITIN_UPLOAD_JSON_PATH_H_
#define MITOITIN_UPLOAD_JSON_PATH_H_

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace mitoitin {

// The text at `path` in `root`: "data.link", "files[0].url", "$.a['b c']",
// "items.0.url". Strings as they are, numbers and truth values as JSON
// writes them, null as empty text. Error (Finnish) when `root` is not JSON
// (discarded), the path is malformed or missing, or leads to an object or
// array.
std::string JsonPathText(const nlohmann::json& root, std::string_view path);

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_JSON_PATH_H_
