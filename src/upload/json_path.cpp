/*
 * Walks a parsed JSON value along a path and returns the scalar it reaches as text. JsonPathText
 * strips an optional "$" and ".", then consumes one segment at a time, either a bracketed key or
 * index or a dotted name. Each segment goes down one level through Step, which raises the
 * "missing" Error when the member or element is absent.
 */
#include "upload/json_path.h"

#include <nlohmann/json.hpp>

#include "base/error.h"

namespace mitoitin {
namespace {

[[noreturn]] void Missing(std::string_view path) {
  throw Error("vastauksesta ei löydy kohtaa " + std::string(path));
}

bool IsIndex(std::string_view text) {
  // Only non-empty runs of at most nine digits count, so stoul cannot overflow.
  if (text.empty() || text.size() > 9) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::size_t Index(std::string_view text) { return std::stoul(std::string(text)); }

// One step down: a member of an object, or an element of an array.
const nlohmann::json& Step(const nlohmann::json& node, std::string_view key, bool quoted,
                           std::string_view path) {
  if (node.is_object()) {
    const auto found = node.find(std::string(key));
    if (found == node.end()) Missing(path);
    return *found;
  }
  // A quoted key never indexes an array: "items['0']" on an array is missing, while "items[0]" and
  // "items.0" both give element 0. On an object, "a.0" looks up the member named "0".
  if (node.is_array() && !quoted && IsIndex(key) && Index(key) < node.size()) {
    return node[Index(key)];
  }
  Missing(path);
}

}  // namespace

std::string JsonPathText(const nlohmann::json& root, std::string_view path) {
  if (root.is_discarded()) throw Error("vastaus ei ole JSONia");
  std::string_view rest = path;
  // "$.a", ".a" and "a" all mean the same path.
  if (!rest.empty() && rest.front() == '$') rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
  if (rest.empty()) throw Error("JSON-polku on tyhjä");

  const nlohmann::json* node = &root;
  while (!rest.empty()) {
    if (rest.front() == '[') {
      // The first ']' closes the bracket, so a quoted key cannot contain ']'.
      const std::size_t close = rest.find(']');
      if (close == std::string_view::npos) throw Error("JSON-polku " + std::string(path) + " ei kelpaa");
      std::string_view key = rest.substr(1, close - 1);
      // Quoted needs the same quote at both ends and at least two characters: "['b c']" gives key
      // "b c". An unquoted bracket must hold digits.
      const bool quoted = key.size() >= 2 && (key.front() == '\'' || key.front() == '"') &&
                          key.back() == key.front();
      if (quoted) key = key.substr(1, key.size() - 2);
      else if (!IsIndex(key)) throw Error("JSON-polku " + std::string(path) + " ei kelpaa");
      node = &Step(*node, key, quoted, path);
      rest.remove_prefix(close + 1);
    } else {
      const std::size_t end = rest.find_first_of(".[");
      const std::string_view key = rest.substr(0, end);
      if (key.empty()) throw Error("JSON-polku " + std::string(path) + " ei kelpaa");
      node = &Step(*node, key, false, path);
      rest.remove_prefix(key.size());
    }
    // A dot after a segment is consumed here. "a." is refused, and "a..b" fails on the empty name
    // that follows.
    if (!rest.empty() && rest.front() == '.') {
      rest.remove_prefix(1);
      if (rest.empty()) throw Error("JSON-polku " + std::string(path) + " ei kelpaa");
    }
  }
  if (node->is_string()) return node->get<std::string>();
  if (node->is_null()) return "";
  // dump writes JSON text: 3 gives "3", 1.5 gives "1.5", true gives "true".
  if (node->is_number() || node->is_boolean()) return node->dump();
  throw Error("JSON-polku " + std::string(path) + " ei osoita yksittäiseen arvoon");
}

}  // namespace mitoitin
