#ifndef MITOITIN_OUTPUT_FOLDER_CONVERSION_H_
#define MITOITIN_OUTPUT_FOLDER_CONVERSION_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "imaging/bitmap.h"
#include "output/conversion_plan.h"
#include "output/save.h"
#include "pipeline/edit_settings.h"
#include "pipeline/loader.h"
#include "pipeline/picture_job.h"

namespace mitoitin {

enum class ErrorPolicy {
  // A picture that cannot be loaded or rendered ends the run; one that is no
  // longer a file is skipped, as the list it came from may be out of date.
  kStopAtFirst,
  kContinue,     // it is reported and the run goes on
};

struct ConversionRequest {
  // Picture paths, converted in this order; each is saved into its own folder
  // unless the target folder applies.
  std::vector<std::string> pictures;
  EditSettings settings;
  OverlayChoices overlays;
  NamingSettings naming;
  const Bitmap* logoScaled = nullptr;  // used while settings.logoPath exists
  ErrorPolicy onError = ErrorPolicy::kStopAtFirst;
  // Pictures loaded and rendered at once. Saving, questions and reports keep
  // the order of PlanConversion, so the files written do not depend on it.
  int jobs = 1;
  // Once requested, no further picture is started; the one being saved is
  // finished, so every file written is complete.
  std::stop_token stop;
};

enum class PictureOutcome { kConverted, kSkipped, kFailed };

struct PictureReport {
  std::size_t index = 0;
  std::string source;
  PictureOutcome outcome = PictureOutcome::kFailed;
  std::string outputPath;  // where the result is, or would have been, saved
  std::string error;       // the failure's message
  // Skipped because the result of this earlier picture has the same name.
  std::optional<std::string> sameNameAs;
  // The loaded and rendered picture; null when loading or rendering failed.
  // Valid only during the report call.
  const ProcessedPicture* picture = nullptr;
};

struct ConversionCallbacks {
  // Before each picture, in the run's order: `step` counts from 0.
  std::function<void(std::size_t step, std::size_t count, const std::string& source)> progress;
  // After a picture is loaded and rendered, before its result is saved.
  std::function<void(const PictureReport&)> rendered;
  // Asked for each output file that already exists; none answers no.
  OverwriteQuestion mayOverwrite;
  // After the result of a loaded and rendered picture is saved or skipped:
  // writes further files of it. An Error it throws fails that picture.
  std::function<void(const PictureReport&)> alsoSave;
  // After each picture.
  std::function<void(const PictureReport&)> report;
  // Under kStopAtFirst, asked after the report of a picture that could not be
  // loaded or rendered: true goes on with the next picture instead of ending
  // the run.
  std::function<bool(const PictureReport&)> goOnAfterFailure;
};

struct ConversionSummary {
  int converted = 0;
  int skipped = 0;
  int failed = 0;
  bool stopped = false;    // kStopAtFirst ended the run at a failed picture
  bool cancelled = false;  // the request's stop ended the run
};

// The paths of the pictures ListPictures finds in `folder`.
std::vector<std::string> FolderPictures(const std::string& folder);

// Loads, places, renders and saves each picture as the window does by hand,
// in the order of PlanConversion. A picture that cannot be written is
// reported as failed and never ends the run. Exceptions thrown by a callback
// other than alsoSave's Error end the run and pass through.
ConversionSummary ConvertPictures(const ConversionRequest& request,
                                  const ConversionCallbacks& callbacks);

}  // namespace mitoitin

#endif  // MITOITIN_OUTPUT_FOLDER_CONVERSION_H_
