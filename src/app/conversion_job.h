#ifndef MITOITIN_APP_CONVERSION_JOB_H_
#define MITOITIN_APP_CONVERSION_JOB_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "imaging/bitmap.h"
#include "output/folder_conversion.h"

namespace mitoitin {

// One ConvertPictures run on a thread of its own, so that the window stays
// responsive. The callbacks given run on the application's main thread (the
// window's): progress and rendered as calls the run does not wait for (of
// several rendered pictures not yet shown only the latest is shown);
// mayOverwrite, report and goOnAfterFailure as calls the run waits for, so
// every question and box comes up in the run's order, as with no thread.
// `finished` comes last, with the summary, or with the message of an error
// that ended the run (one a callback threw too: it ends the run).
class ConversionJob {
 public:
  using Finished = std::function<void(const ConversionSummary&, const std::string& error)>;

  // The request's logo is copied; its stop is the job's own.
  ConversionJob(const ConversionRequest& request, ConversionCallbacks onWindow,
                Finished finished);
  // Stops the run and waits for its thread: what the run still waits for is
  // answered no (keep the file, end the run), calls not yet made are dropped,
  // `finished` included.
  ~ConversionJob();

  ConversionJob(const ConversionJob&) = delete;
  ConversionJob& operator=(const ConversionJob&) = delete;

  // The run ends after the picture being saved; `finished` still comes.
  void cancel();

 private:
  struct Channel;
  struct Rendered;

  void run(std::stop_token stop);
  ConversionCallbacks crossing();
  void post(std::function<void()> call);
  // Throws what a call on the window's thread threw, if one did.
  void passOnFailure();
  // Runs `call` on the window's thread and waits for its answer; `otherwise`
  // once the job is being destroyed.
  bool ask(std::function<bool()> call, bool otherwise);

  ConversionRequest request_;
  std::optional<Bitmap> logo_;
  const ConversionCallbacks onWindow_;
  const Finished finished_;
  // Shared with the calls on their way to the window, which may outlive the job.
  std::shared_ptr<Channel> channel_;
  std::shared_ptr<const Rendered> lastRendered_;  // the run's thread only
  std::jthread thread_;  // last: it starts once the rest is in place
};

}  // namespace mitoitin

#endif  // MITOITIN_APP_CONVERSION_JOB_H_
