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
  std::string link;       // the picture's address, when known
  std::string thumbnail;  // its thumbnail's address, when known
  std::string deletion;   // where it can be deleted, when known
};

// A failed upload in `state` for `reason`.
UploadOutcome FailedUpload(UploadState state, std::string reason);

// The image host's link snippet in its answer (UTF-8), stripped of double
// quotes: from the first "id=1" at most 255 characters, counted as UTF-8
// characters; from the first "<a" in them, if any, up to and including the
// first "a>" after it, or only the first character without one. The markers
// are found whatever their case; the snippet keeps the answer's own case.
// nullopt when there is no "id=1".
std::optional<std::string> CutLinkSnippet(std::string_view answer);

// kOk with the snippet and the addresses of its "href" and "src", or
// kNoLinkInAnswer with the reason.
UploadOutcome JudgeUploadAnswer(std::string_view answer);

}  // namespace mitoitin

#endif  // MITOITIN_UPLOAD_UPLOAD_ANSWER_H_
