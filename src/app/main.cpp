#include <QApplication>

#include "app/app_resources.h"
#include "app/box_dialogs.h"
#include "app/full_view_window.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/qt_translations.h"
#include "imaging/memory_tuning.h"

namespace {

// For scripts: MITOITIN_OPEN=<picture> opens it like a picture given on the
// command line, and MITOITIN_SCREENSHOT=<png> then saves the window's picture
// and quits. Returns true when the program is to end at once.
bool RunScriptHook(mitoitin::MainWindow& window) {
  const QString open = qEnvironmentVariable("MITOITIN_OPEN");
  if (!open.isEmpty()) window.openPicture(open);
  const QString shot = qEnvironmentVariable("MITOITIN_SCREENSHOT");
  if (shot.isEmpty()) return false;
  QApplication::processEvents();
  window.grab().save(shot);
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  mitoitin::KeepPictureMemory();
  QApplication app(argc, argv);
  mitoitin::InstallQtTranslations(app);
  mitoitin::InitAppResources();
  mitoitin::BoxDialogs dialogs;
  mitoitin::FullViewWindow fullView;
  mitoitin::HelpWindow help{QString()};
  mitoitin::MainWindow window(dialogs, &fullView);
  window.setHelpWindow(&help);
  window.show();
  // The file manager's "Open with" and the menu entry's %f.
  window.openAtStart(QApplication::arguments().mid(1));
  if (RunScriptHook(window)) return 0;
  return app.exec();
}
