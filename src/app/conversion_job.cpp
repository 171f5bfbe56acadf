#include "app/conversion_job.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

namespace mitoitin {

namespace {

// Hands calls over to the main thread, in order. They wait in a queue under a
// std::mutex and Qt's queued call by name carries no data of ours: Qt is not
// built for the thread checker, and a handover through it alone would show as
// a race. Made with the first job, on the main thread, and kept for good, so
// no call is ever on its way to an object gone.
class MainThreadCalls : public QObject {
  Q_OBJECT

 public:
  static MainThreadCalls& instance() {
    static MainThreadCalls* const calls = new MainThreadCalls;
    return *calls;
  }

  void post(std::function<void()> call) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      calls_.push_back(std::move(call));
    }
    QMetaObject::invokeMethod(this, "runNext", Qt::QueuedConnection);
  }

 private:
  // One call per turn of the event loop.
  Q_INVOKABLE void runNext() {
    std::function<void()> call;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (calls_.empty()) return;
      call = std::move(calls_.front());
      calls_.pop_front();
    }
    call();
  }

  std::mutex mutex_;
  std::deque<std::function<void()>> calls_;
};

}  // namespace

struct ConversionJob::Channel {
  std::mutex mutex;
  std::condition_variable answered;
  bool abandoned = false;
  // What a call on the window's thread threw: the run ends with it, as it
  // would have with the call on its own thread.
  std::exception_ptr failure;
  // The latest rendered picture whose call to the window is on its way.
  std::shared_ptr<const Rendered> unshown;
};

// A rendered picture kept for the window's calls; the report points into it.
struct ConversionJob::Rendered {
  explicit Rendered(const PictureReport& r) : picture(*r.picture), report(r) {
    report.picture = &picture;
  }
  Rendered(const Rendered&) = delete;
  Rendered& operator=(const Rendered&) = delete;

  ProcessedPicture picture;
  PictureReport report;
};

ConversionJob::ConversionJob(const ConversionRequest& request, ConversionCallbacks onWindow,
                             Finished finished)
    : request_(request),
      onWindow_(std::move(onWindow)),
      finished_(std::move(finished)),
      channel_(std::make_shared<Channel>()) {
  if (request.logoScaled != nullptr) {
    logo_ = *request.logoScaled;
    request_.logoScaled = &*logo_;
  }
  MainThreadCalls::instance();
  thread_ = std::jthread([this](std::stop_token stop) { run(std::move(stop)); });
}

ConversionJob::~ConversionJob() {
  thread_.request_stop();
  {
    std::lock_guard<std::mutex> lock(channel_->mutex);
    channel_->abandoned = true;
  }
  channel_->answered.notify_all();
  thread_.join();
}

void ConversionJob::cancel() { thread_.request_stop(); }

void ConversionJob::run(std::stop_token stop) {
  request_.stop = std::move(stop);
  ConversionSummary summary;
  std::string error;
  try {
    summary = ConvertPictures(request_, crossing());
  } catch (const std::exception& e) {
    error = e.what();
  }
  MainThreadCalls::instance().post([channel = channel_, finished = finished_, summary, error] {
    {
      std::lock_guard<std::mutex> lock(channel->mutex);
      if (channel->abandoned) return;
    }
    finished(summary, error);
  });
}

void ConversionJob::post(std::function<void()> call) {
  MainThreadCalls::instance().post([channel = channel_, call = std::move(call)] {
    {
      std::lock_guard<std::mutex> lock(channel->mutex);
      if (channel->abandoned || channel->failure) return;
    }
    try {
      call();
    } catch (...) {
      std::lock_guard<std::mutex> lock(channel->mutex);
      channel->failure = std::current_exception();
      channel->answered.notify_all();
    }
  });
}

void ConversionJob::passOnFailure() {
  std::lock_guard<std::mutex> lock(channel_->mutex);
  if (channel_->failure) std::rethrow_exception(channel_->failure);
}

bool ConversionJob::ask(std::function<bool()> call, bool otherwise) {
  const auto answer = std::make_shared<std::optional<bool>>();
  post([channel = channel_, answer, call = std::move(call)] {
    const bool value = call();
    std::lock_guard<std::mutex> lock(channel->mutex);
    *answer = value;
    channel->answered.notify_all();
  });
  std::unique_lock<std::mutex> lock(channel_->mutex);
  channel_->answered.wait(lock, [&] {
    return answer->has_value() || channel_->abandoned || channel_->failure;
  });
  if (channel_->failure) std::rethrow_exception(channel_->failure);
  return answer->value_or(otherwise);
}

// The core's callbacks on the run's thread, each handing its call over to
// the window's. Reports and questions carry copies: the run's own data may be
// gone before a call that was abandoned returns.
ConversionCallbacks ConversionJob::crossing() {
  ConversionCallbacks c;
  if (onWindow_.progress) {
    c.progress = [this](std::size_t step, std::size_t count, const std::string& source) {
      passOnFailure();
      post([progress = onWindow_.progress, step, count, source] { progress(step, count, source); });
    };
  }
  c.rendered = [this](const PictureReport& report) {
    passOnFailure();
    lastRendered_ = std::make_shared<const Rendered>(report);
    if (!onWindow_.rendered) return;
    bool onItsWay = false;
    {
      std::lock_guard<std::mutex> lock(channel_->mutex);
      onItsWay = channel_->unshown != nullptr;
      channel_->unshown = lastRendered_;
    }
    if (onItsWay) return;
    post([channel = channel_, show = onWindow_.rendered] {
      std::shared_ptr<const Rendered> latest;
      {
        std::lock_guard<std::mutex> lock(channel->mutex);
        latest = std::exchange(channel->unshown, nullptr);
      }
      show(latest->report);
    });
  };
  if (onWindow_.mayOverwrite) {
    c.mayOverwrite = [this](const std::string& existing) {
      const auto question = [mayOverwrite = onWindow_.mayOverwrite, existing] {
        return mayOverwrite(existing);
      };
      return ask(question, false);
    };
  }
  if (onWindow_.report) {
    c.report = [this](const PictureReport& report) {
      PictureReport copy = report;
      std::shared_ptr<const Rendered> kept;
      copy.picture = nullptr;
      if (report.picture != nullptr) {
        kept = lastRendered_;
        copy.picture = &kept->picture;
      }
      ask(
          [tell = onWindow_.report, copy, kept] {
            tell(copy);
            return true;
          },
          true);
    };
  }
  if (onWindow_.goOnAfterFailure) {
    c.goOnAfterFailure = [this](const PictureReport& report) {
      PictureReport copy = report;
      copy.picture = nullptr;  // nothing was rendered
      return ask([goOn = onWindow_.goOnAfterFailure, copy] { return goOn(copy); }, false);
    };
  }
  return c;
}

}  // namespace mitoitin

#include "conversion_job.moc"
