#include <QFileInfo>
#include <QTreeWidget>

#include "app/main_window.h"

namespace mitoitin {

// Shows the picture's folder in the folder tree, lists it and loads the
// picture: the window's start with a picture (a file manager's "Open with",
// the menu entry's %f).
void MainWindow::openPicture(const QString& path) {
  const QFileInfo picture(path);
  showFolder(picture.absolutePath());
  const QList<QTreeWidgetItem*> found = pictureList_->findItems(picture.fileName(), Qt::MatchExactly);
  if (!found.isEmpty()) {
    pictureList_->setCurrentItem(found.front());
    guarded([this] { onPictureClicked(); });
  }
}

}  // namespace mitoitin
