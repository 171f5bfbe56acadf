#ifndef MITOITIN_UPLOAD_ANSWER_TEXT_H_
#define MITOITIN_UPLOAD_ANSWER_TEXT_H_

#include <string>
#include <string_view>

namespace mitoitin {

// The image host's answer as UTF-8. An answer declared (by the charset of
// its Content-Type) as Windows-1252 or one of the names browsers read as it
// (Latin-1, ASCII) goes through the Windows-1252 decoder; any other answer
// is taken as UTF-8 when it is valid UTF-8 and as Latin-1 otherwise.
std::string DecodeAnswerText(std::string_view bytes, std::string_view contentType);

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_ANSWER_TEXT_H_
