// The window's folder conversion against `mitoitin-cli convert --jobs 2` on
// the same photographs with the same settings (preset 0, quality 90, fresh
// target folder), taking turns after one round not counted; and, during the window's run, the longest
// gap between two turns of its event loop, seen by a timer firing every
// 2 ms. The window runs offscreen with boxes that answer by themselves, in a
// fresh process each time as the command line does: the picture memory one
// run keeps would speed up the next.
//
//   window_conversion_bench [--runs N] [FOLDER]   (FOLDER: bench/photos/set)
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/dialogs.h"
#include "app/full_view_window.h"
#include "app/main_window.h"
#include "imaging/memory_tuning.h"

namespace mitoitin {
namespace {

// Every question answered so that nothing waits for a person; the target
// folder chooser gives `folder`.
class AnsweringDialogs : public Dialogs {
 public:
  // The folder given here is what every folder chooser gets back, whatever its title or starting
  // folder.
  explicit AnsweringDialogs(QString folder) : folder_(std::move(folder)) {}
  // Messages are only recorded: ConvertInTheWindow prints them to stderr once the run ends, so
  // nothing stops to wait.
  void inform(QWidget*, const QString& text) override { told.push_back(text); }
  // Every yes-or-no question is answered No.
  BoxAnswer confirm(QWidget*, const QString&) override { return BoxAnswer::No; }
  // Every text question is left as if cancelled.
  std::optional<QString> askText(QWidget*, const QString&, const QString&,
                                 const QString&) override {
    return std::nullopt;
  }
  // Each picture the window offers to skip is skipped, so one bad photograph does not end the
  // whole run; the question is recorded like any other message.
  bool askSkipPicture(QWidget*, const QString& text) override {
    told.push_back(text);
    return true;
  }
  void showError(QWidget*, const QString& text) override { told.push_back(text); }
  // The target chosen by main's fresh temporary folder, so each run writes where no earlier output
  // lies.
  std::optional<QString> chooseFolder(QWidget*, const QString&, const QString&) override {
    return folder_;
  }
  std::optional<QString> choosePicture(QWidget*, const QString&) override { return std::nullopt; }
  std::optional<QColor> chooseColour(QWidget*, const QColor&) override { return std::nullopt; }

  // Every text passed to inform, askSkipPicture and showError, in the order shown.
  std::vector<QString> told;

 private:
  QString folder_;
};

// Seconds from the start of the conversion to the tick that found it finished, and the longest
// interval between two ticks of the 2 ms timer.
struct WindowRun {
  double seconds = 0;
  double longestGapMs = 0;
};

// Builds a whole window with its defaults, opens the photographs and sets the target through the
// answering boxes, then times the conversion inside a local event loop that a timer ends.
WindowRun ConvertInTheWindow(const QString& pictures, const QString& target) {
  QTemporaryDir program;  // no settings file: the window's defaults
  AnsweringDialogs dialogs(target);
  FullViewWindow fullView;
  MainWindow window(dialogs, &fullView, program.path());
  window.show();
  window.openFolder(pictures);
  window.chooseTargetFolder();
  // Events queued while opening the folder are handled here, before any clock starts, so they
  // count neither as conversion time nor as a gap.
  QCoreApplication::processEvents();

  WindowRun run;
  QEventLoop loop;
  QElapsedTimer clock;
  QElapsedTimer sinceTurn;
  QTimer turns;
  turns.setInterval(2);
  // Each tick keeps the larger gap (for example, a tick 37.5 ms after the last lifts 12.0 to
  // 37.5). It ends the loop once the window reports no conversion. Because finishing is only seen
  // on a tick, the seconds can run past the true end by up to one tick interval.
  QObject::connect(&turns, &QTimer::timeout, [&] {
    run.longestGapMs = std::max(run.longestGapMs, sinceTurn.nsecsElapsed() / 1e6);
    sinceTurn.restart();
    if (!window.converting()) loop.quit();
  });
  clock.start();
  // Started before the conversion, so time that convertFolder itself holds the thread shows up as
  // the first gap.
  sinceTurn.start();
  turns.start();
  window.guarded([&] { window.convertFolder(); });
  loop.exec();
  run.seconds = clock.nsecsElapsed() / 1e9;
  // Box messages go to stderr because stdout carries only the two figures the parent reads.
  for (const QString& text : dialogs.told) std::fprintf(stderr, "box: %s\n", qPrintable(text));
  return run;
}

// The window's run in a process of its own: this program with --window-run.
WindowRun ConvertInAFreshWindow(const QString& pictures, const QString& target) {
  QProcess child;
  // stderr passes through to the terminal, so the child's box lines appear there, while stdout is
  // kept for the figures.
  child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  child.start(QCoreApplication::applicationFilePath(), {"--window-run", pictures, target});
  // No time limit. A child that fails to run or exits non-zero ends the whole benchmark with
  // status 1.
  if (!child.waitForFinished(-1) || child.exitCode() != 0) {
    std::fprintf(stderr, "the window's run failed\n");
    std::exit(1);
  }
  // The child prints "seconds gap" with one space between them; a missing figure reads as 0.
  const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(' ');
  WindowRun run;
  run.seconds = figures.value(0).toDouble();
  run.longestGapMs = figures.value(1).toDouble();
  return run;
}

double ConvertWithTheCommandLine(const QString& pictures, const QString& target) {
  QProcess cli;
  // stderr reaches the terminal and stdout is discarded. The clock spans process start to exit,
  // just as the window's figure includes its own process.
  cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  cli.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer clock;
  clock.start();
  cli.start(MITOITIN_CLI, {"convert", "--jobs", "2", "--preset", "0", "--quality", "90",
                           "--out-dir", target, pictures});
  if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
    std::fprintf(stderr, "mitoitin-cli failed\n");
    std::exit(1);
  }
  return clock.nsecsElapsed() / 1e9;
}

// True only when both folders hold the same sorted list of plain files, byte for byte; two empty
// folders count as different, so a round in which neither side wrote anything cannot pass.
bool SameFiles(const QString& a, const QString& b) {
  const QStringList names = QDir(a).entryList(QDir::Files, QDir::Name);
  if (names.isEmpty() || names != QDir(b).entryList(QDir::Files, QDir::Name)) return false;
  for (const QString& name : names) {
    QFile x(a + "/" + name);
    QFile y(b + "/" + name);
    if (!x.open(QIODevice::ReadOnly) || !y.open(QIODevice::ReadOnly)) return false;
    if (x.readAll() != y.readAll()) return false;
  }
  return true;
}

// The vector is taken by copy so the caller's order is kept. An even count averages the two middle
// values: {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives 2.5. main keeps runs at 1 or more, so the
// vectors are never empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Best(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

}  // namespace
}  // namespace mitoitin

int main(int argc, char* argv[]) {
  using namespace mitoitin;
  // Has to come before the QApplication is built. A platform already set in the environment is
  // left alone.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Called in the parent and in every --window-run child, since each goes through main.
  KeepPictureMemory();
  QApplication app(argc, argv);
  int runs = 5;
  QString pictures = QString(MITOITIN_SOURCE_DIR) + "/bench/photos/set";
  const QStringList arguments = QCoreApplication::arguments();
  // Child mode: exactly the flag, the pictures folder and the target. It prints two figures with
  // no newline and stops.
  if (arguments.size() == 4 && arguments[1] == "--window-run") {
    const WindowRun run = ConvertInTheWindow(arguments[2], arguments[3]);
    std::printf("%.6f %.3f", run.seconds, run.longestGapMs);
    return 0;
  }
  for (int i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == "--runs" && i + 1 < arguments.size()) {
      // A value that is not a number reads as 0 and is raised to 1 run.
      runs = std::max(1, arguments[++i].toInt());
    } else {
      // Any other argument is the folder; when several are given, the last one wins.
      pictures = arguments[i];
    }
  }
  if (!QDir(pictures).exists()) {
    std::fprintf(stderr, "%s: no such folder (bench/compare fetches the photographs)\n",
                 qPrintable(pictures));
    return 1;
  }

  std::vector<double> window;
  std::vector<double> cli;
  std::vector<double> gaps;
  {
    // One round first, not counted: the photographs into the page cache.
    QTemporaryDir byWindow;
    QTemporaryDir byCli;
    const WindowRun run = ConvertInAFreshWindow(pictures, byWindow.path());
    std::printf("warm-up: window %.3f s, mitoitin-cli --jobs 2 %.3f s, longest event-loop gap %.1f ms\n",
                run.seconds, ConvertWithTheCommandLine(pictures, byCli.path()), run.longestGapMs);
  }
  // Each round runs the window first and the command line second, each into a new empty target
  // that is removed at the end of the round.
  for (int i = 0; i < runs; ++i) {
    QTemporaryDir byWindow;
    QTemporaryDir byCli;
    const WindowRun run = ConvertInAFreshWindow(pictures, byWindow.path());
    window.push_back(run.seconds);
    gaps.push_back(run.longestGapMs);
    cli.push_back(ConvertWithTheCommandLine(pictures, byCli.path()));
    // Every counted round checks that both outputs match before its times are printed; a mismatch
    // ends the benchmark with status 1.
    if (!SameFiles(byWindow.path(), byCli.path())) {
      std::fprintf(stderr, "the window's files differ from mitoitin-cli's\n");
      return 1;
    }
    std::printf("run %d: window %.3f s, mitoitin-cli --jobs 2 %.3f s, longest event-loop gap %.1f ms\n",
                i + 1, run.seconds, cli.back(), run.longestGapMs);
  }
  std::printf("%d runs, %u cores; median (best)\n", runs, std::thread::hardware_concurrency());
  std::printf("  window conversion      %.3f s (%.3f s)\n", Median(window), Best(window));
  std::printf("  mitoitin-cli --jobs 2  %.3f s (%.3f s)\n", Median(cli), Best(cli));
  // Ratio of medians, and of the best times: with medians of 12.0 s and 10.5 s the ratio is 1.14
  // x, just under the goal.
  std::printf("  window / cli           %.2f x (best to best %.2f x), goal <= 1.15 x\n",
              Median(window) / Median(cli), Best(window) / Best(cli));
  std::printf("  longest event-loop gap %.1f ms median, %.1f ms worst, goal <= 100 ms\n",
              Median(gaps), *std::max_element(gaps.begin(), gaps.end()));
  return 0;
}
