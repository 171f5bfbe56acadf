#include <QApplication>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>
#include <QTreeWidget>

#include "app/app_resources.h"
#include "app/box_dialogs.h"
#include "app/full_view_window.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "imaging/memory_tuning.h"

namespace {

// Shows the picture's folder in the folder tree, lists it and loads the
// picture, as the user's clicks would.
void OpenPicture(mitoitin::TForm1& window, const QString& path) {
  const QFileInfo picture(path);
  window.currentFolder = picture.absolutePath();
  const QModelIndex folder = window.folderModel->index(window.currentFolder);
  if (folder.isValid()) {
    window.sw->setCurrentIndex(folder);
    window.sw->scrollTo(folder);
  }
  window.aloita();
  const QList<QTreeWidgetItem*> found = window.tw->findItems(picture.fileName(), Qt::MatchExactly);
  if (!found.isEmpty()) {
    window.tw->setCurrentItem(found.front());
    window.guarded([&window] { window.klik(); });
  }
}

// For scripts: MITOITIN_OPEN=<picture> opens it like a picture given on the
// command line, and MITOITIN_SCREENSHOT=<png> then saves the window's picture
// and quits. Returns true when the program is to end at once.
bool RunScriptHook(mitoitin::TForm1& window) {
  const QString open = qEnvironmentVariable("MITOITIN_OPEN");
  if (!open.isEmpty()) OpenPicture(window, open);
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
  mitoitin::InitAppResources();
  mitoitin::BoxDialogs dialogs;
  mitoitin::TForm3 fullView;
  mitoitin::TForm2 help{QString()};
  mitoitin::TForm1 window(dialogs, &fullView);
  window.setHelpWindow(&help);
  window.show();
  // The file manager's "Open with" and the menu entry's %f.
  if (const QStringList arguments = QApplication::arguments(); arguments.size() > 1) {
    OpenPicture(window, arguments.at(1));
  }
  if (RunScriptHook(window)) return 0;
  return app.exec();
}
