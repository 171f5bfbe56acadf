#include "output/folder_conversion.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>

#include "base/paths.h"
#include "output/picture_list.h"

namespace mitoitin {

namespace {

struct Processed {
  std::optional<ProcessedPicture> picture;
  std::string error;
  bool gone = false;  // no longer a file
};

Processed Process(const ConversionRequest& request, const std::string& path) {
  Processed p;
  std::error_code ec;
  if (request.onError == ErrorPolicy::kStopAtFirst && !std::filesystem::is_regular_file(path, ec)) {
    p.gone = true;
    return p;
  }
  try {
    p.picture = ProcessPicture(path, request.settings, request.logoScaled, request.overlays);
  } catch (const std::exception& e) {
    p.error = e.what();
  }
  return p;
}

// Hands out the processed pictures in the order of `paths`. With more than
// one job, worker threads process the pictures largest file first, so no big
// picture is left to run alone at the end, while at most 2 x jobs of them
// are claimed and not yet taken: beyond that a worker only takes up the
// picture the list waits for. With one job each picture is processed when it
// is taken. A stop requested on the request's token claims no further picture.
class ProcessedQueue {
 public:
  ProcessedQueue(const ConversionRequest& request, std::vector<std::string> paths)
      : request_(request),
        paths_(std::move(paths)),
        slots_(paths_.size()),
        limit_(static_cast<std::size_t>(std::max(request.jobs, 1)) * 2) {
    if (request.jobs <= 1) return;
    claimed_.assign(paths_.size(), false);
    std::vector<std::uintmax_t> sizes;
    for (const std::string& path : paths_) {
      std::error_code ec;
      const std::uintmax_t size = std::filesystem::file_size(path, ec);
      sizes.push_back(ec ? 0 : size);
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) bySize_.push_back(i);
    std::stable_sort(bySize_.begin(), bySize_.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a] > sizes[b]; });
    const std::size_t workers = std::min<std::size_t>(request.jobs, paths_.size());
    for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { Work(); });
  }

  // Stops the workers at their next picture; also when the run is left by an
  // exception, so no thread outlives it.
  ~ProcessedQueue() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      cancelled_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  ProcessedQueue(const ProcessedQueue&) = delete;
  ProcessedQueue& operator=(const ProcessedQueue&) = delete;

  // None when the stop was requested before the picture was processed.
  std::optional<Processed> Take(std::size_t index) {
    if (workers_.empty()) return Process(request_, paths_[index]);
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait(lock, request_.stop, [&] { return slots_[index].has_value(); })) {
      return std::nullopt;
    }
    Processed p = std::move(*slots_[index]);
    slots_[index].reset();
    taken_ = index + 1;
    --pending_;
    lock.unlock();
    changed_.notify_all();
    return p;
  }

 private:
  // The largest unclaimed file, or past the limit the picture the list waits
  // for; none when there is no such picture.
  std::optional<std::size_t> Claimable() {
    if (pending_ < limit_) {
      while (nextBySize_ < bySize_.size() && claimed_[bySize_[nextBySize_]]) ++nextBySize_;
      if (nextBySize_ < bySize_.size()) return bySize_[nextBySize_];
      return std::nullopt;
    }
    if (taken_ < claimed_.size() && !claimed_[taken_]) return taken_;
    return std::nullopt;
  }

  void Work() {
    for (;;) {
      std::unique_lock<std::mutex> lock(mutex_);
      std::optional<std::size_t> index;
      const bool go = changed_.wait(lock, request_.stop, [&] {
        index = Claimable();
        return cancelled_ || index || claimedCount_ == slots_.size();
      });
      if (!go || cancelled_ || !index || request_.stop.stop_requested()) return;
      claimed_[*index] = true;
      ++claimedCount_;
      ++pending_;
      lock.unlock();
      Processed p = Process(request_, paths_[*index]);
      lock.lock();
      slots_[*index] = std::move(p);
      lock.unlock();
      changed_.notify_all();
    }
  }

  const ConversionRequest& request_;
  const std::vector<std::string> paths_;
  std::vector<std::optional<Processed>> slots_;
  const std::size_t limit_;
  std::vector<std::size_t> bySize_;  // picture indexes, largest file first
  std::size_t nextBySize_ = 0;       // bySize_ before this are all claimed
  std::vector<bool> claimed_;
  std::size_t claimedCount_ = 0;
  std::size_t pending_ = 0;  // claimed and not yet taken
  std::size_t taken_ = 0;  // pictures handed out so far
  bool cancelled_ = false;
  std::mutex mutex_;
  std::condition_variable_any changed_;  // waits end on the stop too
  std::vector<std::thread> workers_;
};

}  // namespace

std::vector<std::string> FolderPictures(const std::string& folder) {
  const std::string prefix = WithTrailingSlash(folder);
  std::vector<std::string> paths;
  for (const std::string& name : ListPictures(folder)) paths.push_back(prefix + name);
  return paths;
}

namespace {

void Count(PictureOutcome outcome, ConversionSummary& summary) {
  switch (outcome) {
    case PictureOutcome::kConverted: ++summary.converted; break;
    case PictureOutcome::kSkipped: ++summary.skipped; break;
    case PictureOutcome::kFailed: ++summary.failed; break;
  }
}

void Save(const ProcessedPicture& picture, const ConversionCallbacks& callbacks,
          PictureReport& report) {
  try {
    const SaveOutcome outcome =
        SaveJpeg(picture.result.jpeg, report.outputPath, callbacks.mayOverwrite);
    report.outcome =
        outcome == SaveOutcome::kSaved ? PictureOutcome::kConverted : PictureOutcome::kSkipped;
  } catch (const SaveError& e) {
    report.outcome = PictureOutcome::kFailed;
    report.error = e.what();
  }
  if (!callbacks.alsoSave) return;
  try {
    callbacks.alsoSave(report);
  } catch (const Error& e) {
    if (report.outcome != PictureOutcome::kFailed) report.error = e.what();
    report.outcome = PictureOutcome::kFailed;
  }
}

}  // namespace

ConversionSummary ConvertPictures(const ConversionRequest& request,
                                  const ConversionCallbacks& callbacks) {
  ConversionSummary summary;
  const std::vector<PlannedPicture> plan = PlanConversion(request.pictures, request.naming);
  std::vector<std::string> converted;
  for (const PlannedPicture& step : plan) {
    if (!step.sameNameAs) converted.push_back(request.pictures[step.index]);
  }
  ProcessedQueue queue(request, std::move(converted));
  std::size_t taken = 0;
  for (std::size_t at = 0; at < plan.size(); ++at) {
    if (request.stop.stop_requested()) {
      summary.cancelled = true;
      break;
    }
    const PlannedPicture& step = plan[at];
    const std::string& source = request.pictures[step.index];
    if (callbacks.progress) callbacks.progress(at, plan.size(), source);

    PictureReport report;
    report.index = step.index;
    report.source = source;
    report.outputPath = step.outputPath;
    if (step.sameNameAs) {
      report.outcome = PictureOutcome::kSkipped;
      report.sameNameAs = request.pictures[*step.sameNameAs];
      Count(report.outcome, summary);
      if (callbacks.report) callbacks.report(report);
      continue;
    }
    std::optional<Processed> next = queue.Take(taken++);
    if (!next) {
      summary.cancelled = true;
      break;
    }
    Processed& processed = *next;
    if (processed.gone) {
      report.outcome = PictureOutcome::kSkipped;
      Count(report.outcome, summary);
      if (callbacks.report) callbacks.report(report);
      continue;
    }
    if (processed.picture) {
      report.picture = &*processed.picture;
      if (callbacks.rendered) callbacks.rendered(report);
      Save(*processed.picture, callbacks, report);
    } else {
      report.outcome = PictureOutcome::kFailed;
      report.error = processed.error;
    }
    Count(report.outcome, summary);
    if (callbacks.report) callbacks.report(report);
    if (!processed.picture && request.onError == ErrorPolicy::kStopAtFirst &&
        !(callbacks.goOnAfterFailure && callbacks.goOnAfterFailure(report))) {
      summary.stopped = true;
      break;
    }
  }
  return summary;
}

}  // namespace mitoitin
