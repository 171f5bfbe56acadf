/*
 * Compiles a PCRE2 pattern, runs one match of it under step and heap limits, and returns the text
 * of one capture group. Each PCRE2 object is held by a unique_ptr with its own freeing functor, so
 * every throw on the way out frees what was already made. A group can be asked for by number or by
 * name, and both paths end in the same range check against the pattern's capture count.
 */
#include "upload/regex_group.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <memory>

#include "base/error.h"

namespace mitoitin {
namespace {

constexpr std::size_t kMaxPatternBytes = 4096;
// The match limit counts PCRE2's internal match steps; the heap limit is in kibibytes, so 64 ×
// 1024 allows 64 MiB of backtracking memory.
constexpr std::uint32_t kMatchLimit = 2'000'000;
constexpr std::uint32_t kHeapLimitKib = 64 * 1024;

struct CodeFree {
  void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchDataFree {
  void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct MatchContextFree {
  void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};

std::string PcreMessage(int code) {
  PCRE2_UCHAR buffer[256];
  // A negative result means PCRE2 does not know the code or the buffer is too small, and a fixed
  // Finnish text is used instead.
  if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "tuntematon virhe";
  return reinterpret_cast<const char*>(buffer);
}

bool IsNumber(std::string_view text) {
  // At most four digits, so std::stoi cannot overflow; anything else, a sign included, is looked
  // up as a group name.
  if (text.empty() || text.size() > 4) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

std::string RegexGroup(std::string_view pattern, std::string_view subject, std::string_view group) {
  if (pattern.size() > kMaxPatternBytes) throw Error("säännöllinen lauseke on liian pitkä");
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  const std::unique_ptr<pcre2_code, CodeFree> code(
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                    PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &errorCode, &errorOffset, nullptr));
  if (!code) throw Error("säännöllinen lauseke ei kelpaa: " + PcreMessage(errorCode));

  const std::unique_ptr<pcre2_match_context, MatchContextFree> limits(
      pcre2_match_context_create(nullptr));
  const std::unique_ptr<pcre2_match_data, MatchDataFree> match(
      pcre2_match_data_create_from_pattern(code.get(), nullptr));
  if (!limits || !match) throw Error("säännöllisen lausekkeen muisti ei riitä");
  pcre2_set_match_limit(limits.get(), kMatchLimit);
  pcre2_set_heap_limit(limits.get(), kHeapLimitKib);

  const int found = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                subject.size(), 0, 0, match.get(), limits.get());
  if (found == PCRE2_ERROR_NOMATCH) throw Error("säännöllinen lauseke ei löytänyt vastauksesta mitään");
  if (found < 0) throw Error("säännöllistä lauseketta ei voitu käyttää: " + PcreMessage(found));

  int number = 0;
  if (IsNumber(group)) {
    number = std::stoi(std::string(group));
  } else {
    // An unknown name gives a negative PCRE2 error code, which the range check below turns into
    // the unknown-group error.
    number = pcre2_substring_number_from_name(code.get(),
                                              reinterpret_cast<PCRE2_SPTR>(std::string(group).c_str()));
  }
  std::uint32_t groups = 0;
  pcre2_pattern_info(code.get(), PCRE2_INFO_CAPTURECOUNT, &groups);
  // Checked against the pattern's capture count, so the offsets read below stay inside the
  // ovector, which was sized from the same pattern.
  if (number < 0 || static_cast<std::uint32_t>(number) > groups) {
    throw Error("säännöllisessä lausekkeessa ei ole ryhmää " + std::string(group));
  }
  const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(match.get());
  const PCRE2_SIZE start = offsets[2 * number];
  const PCRE2_SIZE end = offsets[2 * number + 1];
  // pcre2_match returns one more than the highest group set, so group 2 when found is 2, or a
  // group left unset in an alternation, reads as empty text.
  if (number >= found || start == PCRE2_UNSET || end < start) return "";
  return std::string(subject.substr(start, end - start));
}

}  // namespace mitoitin
