#ifndef MITOITIN_UPLOAD_PLACEHOLDERS_H_
#define MITOITIN_UPLOAD_PLACEHOLDERS_H_

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mitoitin {

// What a description's placeholders read: the answer (absent while the
// request is being built) and the picture's file name.
struct PlaceholderContext {
  bool hasAnswer = false;
  std::string answer;     // the body as UTF-8
  std::string answerUrl;  // where the answer came from
  std::vector<std::pair<std::string, std::string>> answerHeaders;
  std::vector<std::string> regexList;  // the description's RegexList
  std::string fileName;
};

// Fills the placeholders of `text` in either syntax:
//   $json:data.link$        {json:data.link}     a JSON path; arrays by [n]
//   $regex:1|1$ $regex:1$ $regex:1,1$            RegexList entry 1, group 1 (0: all)
//                           {regex:pattern|1}    an inline pattern, group 1
//   $response$              {response}           the whole answer
//   $responseurl$           {responseurl}        the answer's address
//   $header:Name$           {header:Name}        a header of the answer
//   $filename$              {filename}           the picture's file name
// The brace syntax nests ({json:{response}|a.b}); a backslash keeps the next
// "$", "{", "}", "|" or "\" literal. Text that forms no known placeholder is
// kept as it stands. Error (Finnish) when a path or header is missing, the
// answer is not JSON, a regular expression is invalid or finds nothing, or an
// answer placeholder is used before there is an answer. Regular expressions
// run with match and memory limits.
std::string FillPlaceholders(std::string_view text, const PlaceholderContext& context);

// The placeholders in `text` that would ask a person ($input$, {prompt},
// {select:...}), as written.
std::vector<std::string> PlaceholdersAskingPerson(std::string_view text);

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_PLACEHOLDERS_H_
