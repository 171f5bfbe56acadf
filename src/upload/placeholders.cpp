/*
 * Expands placeholders in a template against a server answer. There are two forms: "$name:args$",
 * whose arguments are taken raw, and "{name:args}", whose arguments are filled recursively up to
 * kMaxNesting levels. A Filler holds the context and parses the answer as JSON at most once per
 * FillPlaceholders call. Fill scans left to right, finds braces through ClosingBraces, recognises
 * names through ReadPlaceholder and computes values in Evaluate. PlaceholdersAskingPerson uses the
 * same recognition with another set of names to list the input placeholders, evaluating nothing.
 */
#include "upload/placeholders.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "upload/json_path.h"
#include "upload/regex_group.h"

namespace mitoitin {
namespace {

// Fill accepts depths 0 to 8; each level of brace arguments adds one, and depth 9 raises Error.
constexpr int kMaxNesting = 8;

// Only these characters lose their meaning after a backslash; "\a" is copied as both characters.
bool IsSyntax(char c) { return c == '$' || c == '{' || c == '}' || c == '|' || c == '\\'; }

bool IsKnown(std::string_view name) {
  return name == "json" || name == "regex" || name == "response" || name == "responseurl" ||
         name == "header" || name == "filename";
}

bool TakesArguments(std::string_view name) {
  return name == "json" || name == "regex" || name == "header";
}

bool AsksPerson(std::string_view name) {
  return name == "input" || name == "prompt" || name == "select";
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

// For each "{" of `text`, the position of the "}" that closes it (npos when
// none does), skipping escapes; found in one pass, so that a text full of
// braces costs no more than its length.
std::vector<std::size_t> ClosingBraces(std::string_view text) {
  std::vector<std::size_t> closing(text.size(), std::string_view::npos);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The character after a backslash is skipped, so "\{" neither opens nor closes. A '}' with no
    // open brace is ignored.
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '{') {
      open.push_back(i);
    } else if (text[i] == '}' && !open.empty()) {
      closing[open.back()] = i;
      open.pop_back();
    }
  }
  return closing;
}

// Splits at the separators outside nested braces; escapes stay in place.
std::vector<std::string_view> Split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '{') {
      ++depth;
    } else if (text[i] == '}') {
      --depth;
    } else if (depth == 0 && separators.find(text[i]) != std::string_view::npos) {
      // Example: "x|{regex:a|b}" split at "|" gives "x" and "{regex:a|b}". Escapes are left for
      // the nested Fill to remove.
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

struct Placeholder {
  std::string_view name;
  std::string_view arguments;
  std::size_t end = 0;  // just past the placeholder
};

// The placeholder starting at text[at] ("$" or "{"), if it is one.
std::optional<Placeholder> ReadPlaceholder(std::string_view text, std::size_t at,
                                           const std::vector<std::size_t>& closingBraces,
                                           bool (*accept)(std::string_view)) {
  const bool dollar = text[at] == '$';
  // The dollar form ends at the next '$', with no escape handling. The brace form uses the
  // precomputed match, so its arguments may hold nested braces.
  const std::size_t close = dollar ? text.find('$', at + 1) : closingBraces[at];
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view inner = text.substr(at + 1, close - at - 1);
  // Only the first colon separates: "{json:a:b}" has name "json" and arguments "a:b".
  const std::size_t colon = inner.find(':');
  Placeholder p;
  p.name = inner.substr(0, colon);
  p.arguments = colon == std::string_view::npos ? std::string_view() : inner.substr(colon + 1);
  p.end = close + 1;
  if (!accept(p.name)) return std::nullopt;
  // json, regex and header need a colon, and the other known names must have none, so
  // "{response:x}" and "{json}" stay as text. Names asking a person are not known names, so any
  // arguments pass.
  if (IsKnown(p.name) && TakesArguments(p.name) != (colon != std::string_view::npos)) {
    return std::nullopt;
  }
  return p;
}

class Filler {
 public:
  explicit Filler(const PlaceholderContext& context) : context_(context) {}

  std::string Fill(std::string_view text, int depth) {
    if (depth > kMaxNesting) throw Error("kohtia on sisäkkäin liian monta");
    std::string out;
    const std::vector<std::size_t> closingBraces = ClosingBraces(text);
    for (std::size_t i = 0; i < text.size();) {
      const char c = text[i];
      if (c == '\\' && i + 1 < text.size() && IsSyntax(text[i + 1])) {
        out += text[i + 1];
        i += 2;
        continue;
      }
      if (c == '$' || c == '{') {
        if (const std::optional<Placeholder> p = ReadPlaceholder(text, i, closingBraces, IsKnown)) {
          out += Evaluate(*p, c == '{', depth);
          i = p->end;
          continue;
        }
      }
      // When no placeholder starts here, the '$' or '{' is copied and scanning resumes at the next
      // character, so text inside it can still expand.
      out += c;
      ++i;
    }
    return out;
  }

 private:
  void RequireAnswer(std::string_view name) const {
    if (!context_.hasAnswer) {
      throw Error("kohta " + std::string(name) + " tarvitsee palvelimen vastauksen");
    }
  }

  const nlohmann::json& AnswerJson() {
    if (!answerJson_) {
      // Parsing without exceptions gives a discarded value for a non-JSON answer, which
      // JsonPathText then reports. The result is cached for later json placeholders.
      answerJson_ = nlohmann::json::parse(context_.answer, nullptr, false);
    }
    return *answerJson_;
  }

  std::string Evaluate(const Placeholder& p, bool braces, int depth) {
    std::vector<std::string> args;
    if (braces) {
      // Arguments are filled at depth + 1: "{json:{response}|data.link}" equals
      // "{json:data.link}".
      for (std::string_view part : Split(p.arguments, "|")) args.push_back(Fill(part, depth + 1));
    } else {
      // Dollar arguments stay raw; regex also splits at ',' so "$regex:1,2$" means list entry 1,
      // group 2.
      for (std::string_view part : Split(p.arguments, p.name == "regex" ? "|," : "|")) {
        args.emplace_back(part);
      }
    }

    // filename works without an answer.
    if (p.name == "filename") return context_.fileName;
    if (p.name == "response") {
      RequireAnswer(p.name);
      return context_.answer;
    }
    if (p.name == "responseurl") {
      RequireAnswer(p.name);
      return context_.answerUrl;
    }
    if (p.name == "header") {
      RequireAnswer(p.name);
      for (const auto& [name, value] : context_.answerHeaders) {
        // The first header whose name matches, ignoring case, wins. args is never empty because
        // Split always returns at least one part.
        if (EqualsNoCase(name, args.front())) return value;
      }
      throw Error("vastauksessa ei ole otsaketta " + args.front());
    }
    if (p.name == "json") {
      if (args.size() >= 2) {
        // With two or more arguments, the first is JSON text and the second the path; no answer is
        // needed, and extra arguments are ignored.
        return JsonPathText(nlohmann::json::parse(args[0], nullptr, false), args[1]);
      }
      RequireAnswer(p.name);
      return JsonPathText(AnswerJson(), args.front());
    }
    return EvaluateRegex(args, braces);
  }

  std::string EvaluateRegex(const std::vector<std::string>& args, bool braces) {
    if (braces) {
      // {regex:pattern}, {regex:pattern|group}, {regex:input|pattern|group}
      if (args.size() >= 3) return RegexGroup(args[1], args[0], args[2]);
      RequireAnswer("regex");
      return RegexGroup(args[0], context_.answer, args.size() == 2 ? args[1] : "0");
    }
    RequireAnswer("regex");
    // Decimal, 1-based index into regexList. The loop gives up once the value exceeds the list
    // size, so long digit runs cannot overflow, and a non-digit forces it out of range. With three
    // entries, "2" picks the second, "04" gives 4 and fails, and an empty argument gives 0 and
    // fails.
    std::size_t index = 0;
    for (char c : args.front()) {
      if (c < '0' || c > '9' || index > context_.regexList.size()) {
        index = context_.regexList.size() + 1;
        break;
      }
      index = index * 10 + static_cast<std::size_t>(c - '0');
    }
    if (index == 0 || index > context_.regexList.size()) {
      throw Error("säännöllistä lauseketta " + args.front() + " ei ole RegexList-listassa");
    }
    return RegexGroup(context_.regexList[index - 1], context_.answer,
                      args.size() >= 2 ? args[1] : "0");
  }

  const PlaceholderContext& context_;
  // Lives only as long as its Filler, and FillPlaceholders makes a new Filler per call.
  std::optional<nlohmann::json> answerJson_;
};

}  // namespace

std::string FillPlaceholders(std::string_view text, const PlaceholderContext& context) {
  return Filler(context).Fill(text, 0);
}

std::vector<std::string> PlaceholdersAskingPerson(std::string_view text) {
  std::vector<std::string> found;
  const std::vector<std::size_t> closingBraces = ClosingBraces(text);
  // The scan does not jump past a found placeholder, so input placeholders nested inside another
  // are listed too, each with its delimiters, e.g. "{input:Name}".
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      ++i;
    } else if (text[i] == '$' || text[i] == '{') {
      if (const std::optional<Placeholder> p = ReadPlaceholder(text, i, closingBraces, AsksPerson)) {
        found.emplace_back(text.substr(i, p->end - i));
      }
    }
  }
  return found;
}

}  // namespace mitoitin
