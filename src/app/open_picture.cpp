#include "app/open_picture.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QTreeView>
#include <QTreeWidget>

#include "app/main_window.h"

namespace mitoitin {

void OpenPicture(MainWindow& window, const QString& path) {
  const QFileInfo picture(path);
  const QModelIndex folder = window.folderModel->index(picture.absolutePath());
  if (folder.isValid()) {
    window.folderTree->setCurrentIndex(folder);
    window.folderTree->scrollTo(folder);
  }
  window.openFolder(picture.absolutePath());
  const QList<QTreeWidgetItem*> found = window.pictureList->findItems(picture.fileName(), Qt::MatchExactly);
  if (!found.isEmpty()) {
    window.pictureList->setCurrentItem(found.front());
    window.guarded([&window] { window.onPictureClicked(); });
  }
}

}  // namespace mitoitin
