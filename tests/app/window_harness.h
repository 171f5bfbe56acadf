#ifndef MITOITIN_TESTS_APP_WINDOW_HARNESS_H_
#define MITOITIN_TESTS_APP_WINDOW_HARNESS_H_

#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/full_view_window.h"
#include "app/main_window.h"
#include "fake_dialogs.h"

namespace mitoitin::testing {

// The main window on screen with fake dialogs, its full-size view, a picture
// folder and a program folder of its own, so no test sees another's settings.
class WindowHarness {
 protected:
  std::unique_ptr<QTemporaryDir> folder_;  // the pictures
  std::unique_ptr<QTemporaryDir> exe_;     // where the settings file goes
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<FullViewWindow> fullView_;
  std::unique_ptr<MainWindow> window_;

  MainWindow& w() { return *window_; }
  QString pictures(const QString& name = {}) const { return folder_->path() + "/" + name; }

  void makeFolders() {
    folder_ = std::make_unique<QTemporaryDir>();
    exe_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(exe_->isValid());
  }

  // Empty folders, then the window.
  void openFreshWindow() {
    makeFolders();
    if (QTest::currentTestFailed()) return;
    openWindow();
  }

  // A new window over the same folders, as when the program starts again.
  void openWindow() {
    closeWindow();
    dialogs_ = std::make_unique<FakeDialogs>();
    fullView_ = std::make_unique<FullViewWindow>();
    window_ = std::make_unique<MainWindow>(*dialogs_, fullView_.get());
    w().setExecutableFolder(exe_->path());
    w().show();
    w().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w()));
  }

  // The window goes before the full-size view it shows pictures in.
  void closeWindow() {
    window_.reset();
    fullView_.reset();
  }
};

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_APP_WINDOW_HARNESS_H_
