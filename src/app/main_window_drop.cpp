#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QTreeView>
#include <QTreeWidget>

#include "app/main_window.h"
#include "app/open_request.h"

namespace mitoitin {

namespace {

// What is dropped from a file manager: anything else is no file at all.
OpenRequest DroppedRequest(const QMimeData* data) {
  if (data == nullptr || !data->hasUrls()) return RequestFor(QStringList());
  return RequestFor(data->urls());
}

QString DropRefusalText(const OpenRequest& request) {
  if (request.refusal == OpenRequest::Refusal::kSeveralFolders) {
    return "Pudota yksi kansio tai saman kansion kuvia";
  }
  return "Pudota kuva tai kansio";
}

}  // namespace

// Whether the drop can be taken is known as it enters: the drop cursor tells.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const OpenRequest request = DroppedRequest(event->mimeData());
  dragAcceptable_ = !busy_ && request.kind != OpenRequest::Kind::kRefused;
  if (dragAcceptable_) {
    event->acceptProposedAction();
  } else {
    event->ignore();
    if (!busy_) setStatus(DropRefusalText(request), StatusLook::Refused);
  }
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (dragAcceptable_ && !busy_) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

// Asked again: the files may have changed while they were dragged.
void MainWindow::dropEvent(QDropEvent* event) {
  dragAcceptable_ = false;
  if (busy_) {
    event->ignore();
    return;
  }
  const OpenRequest request = DroppedRequest(event->mimeData());
  if (request.kind == OpenRequest::Kind::kRefused) {
    event->ignore();
    setStatus(DropRefusalText(request), StatusLook::Refused);
    return;
  }
  event->acceptProposedAction();
  open(request);
}

// The edit fields would take a dropped file's name as text: a drop anywhere
// on the window is the window's.
void MainWindow::takeDropsOverFields() {
  for (QLineEdit* field : findChildren<QLineEdit*>()) field->setAcceptDrops(false);
  setAcceptDrops(true);
}

void MainWindow::showFolder(const QString& folder) {
  const QModelIndex index = folderModel_->index(folder);
  if (index.isValid()) {
    folderTree_->setCurrentIndex(index);
    folderTree_->scrollTo(index);
  }
  openFolder(folder);
}

// One picture loads as a click on it would; several are selected, the first
// of them loaded.
void MainWindow::open(const OpenRequest& request) {
  if (request.kind == OpenRequest::Kind::kFolder) {
    showFolder(request.folder);
    return;
  }
  if (request.kind != OpenRequest::Kind::kPictures) return;
  if (request.names.size() == 1) {
    openPicture(request.folder + '/' + request.names.front());
    return;
  }
  showFolder(request.folder);
  QTreeWidgetItem* first = nullptr;
  for (const QString& name : request.names) {
    const QList<QTreeWidgetItem*> found = pictureList_->findItems(name, Qt::MatchExactly);
    if (found.isEmpty()) continue;
    if (first == nullptr) {
      first = found.front();
      pictureList_->setCurrentItem(first);
    }
    found.front()->setSelected(true);
  }
  if (first != nullptr) guarded([this, first] { loadPicture(first->text(0)); });
}

}  // namespace mitoitin
