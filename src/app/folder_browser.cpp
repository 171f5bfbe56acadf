#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

#include "app/main_window.h"
#include "output/picture_list.h"

namespace mitoitin {

namespace {

// The type icon, with icon 0 in its place while the entry is selected.
QIcon ListIcon(int type) {
  QIcon icon(QString(":/kuvake%1.png").arg(type));
  icon.addPixmap(QPixmap(":/kuvake0.png"), QIcon::Selected);
  return icon;
}

}  // namespace

void MainWindow::buildFolderBrowser() {
  folderModel = new QFileSystemModel(this);
  folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  // No refresh of its own: it would re-sort the tree and scroll it away from
  // the user's folder, and tearing the watcher down held the closing program.
  folderModel->setOption(QFileSystemModel::DontWatchForChanges);
  folderModel->setRootPath("/");
  folderTree = new QTreeView(client_);
  folderTree->setObjectName("sw");
  folderTree->setModel(folderModel);
  for (int column = 1; column < folderModel->columnCount(); ++column) folderTree->hideColumn(column);
  folderTree->setHeaderHidden(true);
  folderTree->setIndentation(19);
  folderTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  folderTree->setSortingEnabled(true);
  folderTree->sortByColumn(0, Qt::AscendingOrder);
  folderTree->setGeometry(0, 25, 200, 485);
  // The user's home folder is the likeliest start: open the tree down to it.
  const QModelIndex home = folderModel->index(QDir::homePath());
  for (QModelIndex up = home.parent(); up.isValid(); up = up.parent()) folderTree->expand(up);
  folderTree->setCurrentIndex(home);
  folderTree->scrollTo(home);
  // A folder's entries arrive after the tree has scrolled to the user's
  // folder, and are sorted in later: once a folder on its path has loaded,
  // sort now (the model's pending sort) and scroll back to it.
  connect(folderModel, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
    const QString mine = folderModel->filePath(folderTree->currentIndex());
    const QString above = loaded.endsWith('/') ? loaded : loaded + '/';
    if (mine != loaded && !mine.startsWith(above)) return;
    folderModel->sort(folderTree->header()->sortIndicatorSection(), folderTree->header()->sortIndicatorOrder());
    folderTree->scrollTo(folderTree->currentIndex());
  });

  pictureList = new QTreeWidget(client_);
  pictureList->setObjectName("tw");
  pictureList->setHeaderHidden(true);
  pictureList->setRootIsDecorated(false);
  pictureList->setIndentation(19);
  pictureList->setColumnCount(1);
  pictureList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pictureList->setGeometry(199, 25, 193, 485);
}

// While a command runs through the list, the list and the loaded picture
// stay as it left them.
void MainWindow::onFolderChosen() {
  if (busy_) return;
  const QModelIndex selected = folderTree->currentIndex();
  currentFolder_ = selected.isValid() ? folderModel->filePath(selected) : QString();
  listFolder();
}

void MainWindow::openFolder(const QString& folder) {
  currentFolder_ = folder;
  listFolder();
}

void MainWindow::listFolder() {
  folderLabel->setText(currentFolder_);
  folderLabel->adjustSize();
  setStatus("Valmis..", StatusLook::Plain);
  pictureLoaded = false;
  loadedName_.clear();
  saveButton->setEnabled(false);
  uploadButton->setEnabled(false);
  pictureList->clear();
  if (currentFolder_.isEmpty()) return;
  if (!currentFolder_.endsWith('/')) currentFolder_ += '/';
  for (const std::string& name : ListPictures(currentFolder_.toStdString())) {
    const int type = PictureIcon(name);
    auto* entry = new QTreeWidgetItem(pictureList, {QString::fromStdString(name)});
    entry->setIcon(0, ListIcon(type));
    entry->setData(0, Qt::UserRole, type);
  }
}

QString MainWindow::shownPictureFolder() const {
  return loadedName_.isEmpty() ? QDir::homePath() : currentFolder_;
}

void MainWindow::onPictureClicked() {
  if (busy_) return;
  const QList<QTreeWidgetItem*> selected = pictureList->selectedItems();
  if (selected.isEmpty()) {
    pictureLoaded = false;
    saveButton->setEnabled(false);
    uploadButton->setEnabled(false);
    return;
  }
  loadPicture(selected.front()->text(0));
}

}  // namespace mitoitin
