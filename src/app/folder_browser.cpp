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

void TForm1::buildFolderBrowser() {
  folderModel = new QFileSystemModel(this);
  folderModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  // No refresh of its own: it would re-sort the tree and scroll it away from
  // the user's folder, and tearing the watcher down held the closing program.
  folderModel->setOption(QFileSystemModel::DontWatchForChanges);
  folderModel->setRootPath("/");
  sw = new QTreeView(client_);
  sw->setObjectName("sw");
  sw->setModel(folderModel);
  for (int column = 1; column < folderModel->columnCount(); ++column) sw->hideColumn(column);
  sw->setHeaderHidden(true);
  sw->setIndentation(19);
  sw->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sw->setSortingEnabled(true);
  sw->sortByColumn(0, Qt::AscendingOrder);
  sw->setGeometry(0, 25, 200, 485);
  // The user's home folder is the likeliest start: open the tree down to it.
  const QModelIndex home = folderModel->index(QDir::homePath());
  for (QModelIndex up = home.parent(); up.isValid(); up = up.parent()) sw->expand(up);
  sw->setCurrentIndex(home);
  sw->scrollTo(home);
  // A folder's entries arrive after the tree has scrolled to the user's
  // folder, and are sorted in later: once a folder on its path has loaded,
  // sort now (the model's pending sort) and scroll back to it.
  connect(folderModel, &QFileSystemModel::directoryLoaded, this, [this](const QString& loaded) {
    const QString mine = folderModel->filePath(sw->currentIndex());
    const QString above = loaded.endsWith('/') ? loaded : loaded + '/';
    if (mine != loaded && !mine.startsWith(above)) return;
    folderModel->sort(sw->header()->sortIndicatorSection(), sw->header()->sortIndicatorOrder());
    sw->scrollTo(sw->currentIndex());
  });

  tw = new QTreeWidget(client_);
  tw->setObjectName("tw");
  tw->setHeaderHidden(true);
  tw->setRootIsDecorated(false);
  tw->setIndentation(19);
  tw->setColumnCount(1);
  tw->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tw->setGeometry(199, 25, 193, 485);
}

// While a command runs through the list, the list and the loaded picture
// stay as it left them.
void TForm1::change() {
  if (busy_) return;
  const QModelIndex selected = sw->currentIndex();
  currentFolder = selected.isValid() ? folderModel->filePath(selected) : QString();
  aloita();
}

void TForm1::aloita() {
  l1->setText(currentFolder);
  l1->adjustSize();
  setStatus("Valmis..", StatusLook::Plain);
  pictureLoaded = false;
  loadedName_.clear();
  Button1->setEnabled(false);
  Button4->setEnabled(false);
  tw->clear();
  if (currentFolder.isEmpty()) return;
  if (!currentFolder.endsWith('/')) currentFolder += '/';
  for (const std::string& name : ListPictures(currentFolder.toStdString())) {
    const int type = PictureIcon(name);
    auto* entry = new QTreeWidgetItem(tw, {QString::fromStdString(name)});
    entry->setIcon(0, ListIcon(type));
    entry->setData(0, Qt::UserRole, type);
  }
}

QString TForm1::shownPictureFolder() const {
  return loadedName_.isEmpty() ? QDir::homePath() : currentFolder;
}

void TForm1::klik() {
  if (busy_) return;
  const QList<QTreeWidgetItem*> selected = tw->selectedItems();
  if (selected.isEmpty()) {
    pictureLoaded = false;
    Button1->setEnabled(false);
    Button4->setEnabled(false);
    return;
  }
  valitsekuva(selected.front()->text(0));
}

}  // namespace mitoitin
