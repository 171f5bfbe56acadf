#ifndef MITOITIN_UPLOAD_UPLOAD_ANSWER_H_
#define MITOITIN_UPLOAD_UPLOAD_ANSWER_H_

#include <optional>
#include <string>
#include <string_view>

namespace mitoitin {

// The states of the upload label beside the send button.
enum class UploadState {
  kOk,               // the snippet was found
  kNothingToSend,    // there was no picture to send ("Virhe1!")
  kNoLinkInAnswer,   // the answer lacks the marker "id=1", also a time-out ("Virhe2!")
  kSnippetNotTaken,  // the snippet could not be cut out or put on the clipboard ("Virhe4!")
};

// "OK!", "Virhe1!", "Virhe2!" or "Virhe4!".
const char* UploadStateLabel(UploadState state);

struct UploadOutcome {
  UploadState state = UploadState::kNoLinkInAnswer;
  std::string snippet;  // the link element, when state is kOk
  std::string reason;   // why it failed, in Finnish; empty when kOk
};

// The image host's link snippet in its answer (UTF-8): the answer lower-cased
// (ASCII letters only, so multi-byte characters stay intact) and stripped of
// double quotes; from the first "id=1" at most 255 characters, counted as
// UTF-8 characters; from the first "<a" in them, if any, up to and including
// the first "a>" after it, or only the first character without one.
// nullopt when there is no "id=1".
std::optional<std::string> CutLinkSnippet(std::string_view answer);

// kOk with the snippet, or kNoLinkInAnswer with the reason.
UploadOutcome JudgeUploadAnswer(std::string_view answer);

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_UPLOAD_ANSWER_H_
