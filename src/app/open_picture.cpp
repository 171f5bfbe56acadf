#include "app/open_picture.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>
#include <QTreeWidget>

#include "app/main_window.h"

namespace mitoitin {

void OpenPicture(TForm1& window, const QString& path) {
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

}  // namespace mitoitin
