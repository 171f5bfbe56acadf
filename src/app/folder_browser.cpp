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
#include "app/picture_list_widget.h"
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
  folderModel_ = new QFileSystemModel(this);
  folderModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  // No refresh of its own: it would re-sort the tree and scroll it away from
  // the user's folder, and tearing the watcher down held the closing program.
  folderModel_->setOption(QFileSystemModel::DontWatchForChanges);
  folderModel_->setRootPath("/");
  folderTree_ = new QTreeView(client_);
  folderTree_->setObjectName("sw");
  folderTree_->setModel(folderModel_);
  for (int column = 1; column < folderModel_->columnCount(); ++column) folderTree_->hideColumn(column);
  folderTree_->setHeaderHidden(true);
  folderTree_->setIndentation(19);
  folderTree_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  folderTree_->setSortingEnabled(true);
  folderTree_->sortByColumn(0, Qt::AscendingOrder);
  folderTree_->setGeometry(0, 25, 200, 485);
  // The user's home folder is the likeliest start: open the tree down to it.
  const QModelIndex home = folderModel_->index(QDir::homePath());
  for (QModelIndex up = home.parent(); up.isValid(); up = up.parent()) folderTree_->expand(up);
  folderTree_->setCurrentIndex(home);
  folderTree_->scrollTo(home);
  // A folder's entries arrive after the tree has scrolled to the user's
  // folder, and are sorted in later: once a folder on its path has loaded,
  // sort now (the model's pending sort) and scroll back to it.
  connect(folderModel_, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
    const QString mine = folderModel_->filePath(folderTree_->currentIndex());
    const QString above = loaded.endsWith('/') ? loaded : loaded + '/';
    if (mine != loaded && !mine.startsWith(above)) return;
    folderModel_->sort(folderTree_->header()->sortIndicatorSection(), folderTree_->header()->sortIndicatorOrder());
    folderTree_->scrollTo(folderTree_->currentIndex());
  });

  pictureList_ = new PictureListWidget(client_, [this] { onPictureKeyed(); });
  pictureList_->setObjectName("tw");
  pictureList_->setHeaderHidden(true);
  pictureList_->setRootIsDecorated(false);
  pictureList_->setIndentation(19);
  pictureList_->setColumnCount(1);
  pictureList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pictureList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  pictureList_->setGeometry(199, 25, 193, 485);
}

// While a command runs through the list, the list and the loaded picture
// stay as it left them.
void MainWindow::onFolderChosen() {
  if (busy_) return;
  const QModelIndex selected = folderTree_->currentIndex();
  currentFolder_ = selected.isValid() ? folderModel_->filePath(selected) : QString();
  listFolder();
}

void MainWindow::openFolder(const QString& folder) {
  currentFolder_ = folder;
  listFolder();
}

void MainWindow::listFolder() {
  folderLabel_->setText(currentFolder_);
  folderLabel_->adjustSize();
  setStatus("Valmis..", StatusLook::Plain);
  pictureLoaded_ = false;
  loadedName_.clear();
  saveButton_->setEnabled(false);
  uploadButton_->setEnabled(false);
  pictureList_->clear();
  if (currentFolder_.isEmpty()) return;
  if (!currentFolder_.endsWith('/')) currentFolder_ += '/';
  listedFolder_ = currentFolder_;
  for (const std::string& name : ListPictures(currentFolder_.toStdString())) {
    const int type = PictureIcon(name);
    auto* entry = new QTreeWidgetItem(pictureList_, {QString::fromStdString(name)});
    entry->setIcon(0, ListIcon(type));
    entry->setData(0, Qt::UserRole, type);
  }
}

QString MainWindow::shownPictureFolder() const {
  return loadedName_.isEmpty() ? QDir::homePath() : currentFolder_;
}

// Of several selected pictures the one clicked is the current one; a Ctrl
// click that takes it out of the selection loads nothing.
void MainWindow::onPictureClicked() {
  if (busy_) return;
  if (pictureList_->selectedItems().isEmpty()) {
    pictureLoaded_ = false;
    saveButton_->setEnabled(false);
    uploadButton_->setEnabled(false);
    return;
  }
  const QTreeWidgetItem* clicked = pictureList_->currentItem();
  if (clicked == nullptr || !clicked->isSelected()) return;
  loadPicture(clicked->text(0));
}

}  // namespace mitoitin
