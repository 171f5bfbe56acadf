#include <QApplication>
#include <QCheckBox>
#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSlider>

#include "app/full_view_window.h"
#include "app/image_conversion.h"
#include "app/main_window.h"
#include "imaging/jpeg_codec.h"
#include "imaging/picture_reader.h"
#include "pipeline/loader.h"
#include "pipeline/picture_job.h"
#include "pipeline/renderer.h"

namespace mitoitin {

namespace {

// The hourglass for the whole application while the loader works.
class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

QString SizeText(int width, int height) { return QString("%1 x %2").arg(width).arg(height); }

}  // namespace

// The click runs the core's steps one by one, so that the loaded picture is
// shown and its fields placed before the render reads every control.
bool MainWindow::loadPicture(const QString& listName) {
  const QString path = currentFolder_ + listName;
  if (!QFileInfo(path).isFile()) return false;

  {
    BusyCursor busy;
    showLoading();
    if (!working_) working_.emplace();
    // A new preset or a click on the shown picture again takes the picture
    // kept in memory, unless the file has changed since it was read; the
    // stamp is taken first, so that a change during the read is seen next time.
    const std::optional<FileStamp> stamp = StampOf(path.toStdString());
    if (!stored_ || path != storedPath_ || !stamp || stamp != storedStamp_) {
      // One decoded picture at a time.
      stored_.reset();
      PictureInfo info;
      stored_ = ReadStoredPicture(path.toStdString(), info);
      storedInfo_ = info;
      storedStamp_ = stamp;
      // The turn by hand belongs to the picture it was made on.
      if (path != storedPath_) handTurn_ = kNoTurn;
      storedPath_ = path;
    }
  }
  showStored(listName);
  return true;
}

void MainWindow::showStored(const QString& listName) {
  {
    BusyCursor busy;
    showLoaded(ResizeStored(*stored_, storedInfo_, sizeSettings()), listName);
  }
  setStatus("Valmis..", StatusLook::Plain);
  placeOverlays();
  renderShownPicture();
}

void MainWindow::addTurnCommands() {
  const struct {
    const char* name;
    const char* caption;
    QKeySequence keys;
    void (MainWindow::*handler)();
  } kCommands[] = {
      {"kaannavasemmalle", "Käännä vasemmalle", QKeySequence(Qt::CTRL | Qt::Key_L),
       &MainWindow::turnLeft},
      {"kaannaoikealle", "Käännä oikealle", QKeySequence(Qt::CTRL | Qt::Key_R),
       &MainWindow::turnRight},
      {"peilaavaaka", "Peilaa vaakasuunnassa", QKeySequence(), &MainWindow::mirrorHorizontally},
      {"peilaapysty", "Peilaa pystysuunnassa", QKeySequence(), &MainWindow::mirrorVertically},
  };
  actionsMenu_->addSeparator();
  for (const auto& c : kCommands) {
    QAction* action = actionsMenu_->addAction(QString::fromUtf8(c.caption));
    action->setObjectName(c.name);
    action->setShortcut(c.keys);
    const auto handler = c.handler;
    connect(action, &QAction::triggered, this,
            [this, handler] { guarded([this, handler] { (this->*handler)(); }); });
  }
}

void MainWindow::turnLeft() { turnBy(kTurnLeft); }
void MainWindow::turnRight() { turnBy(kTurnRight); }
void MainWindow::mirrorHorizontally() { turnBy(kMirrorHorizontal); }
void MainWindow::mirrorVertically() { turnBy(kMirrorVertical); }

// From the picture kept in memory: a turn never reads the file again. A
// folder conversion shows its pictures without keeping them; the shown one is
// read once then.
void MainWindow::turnBy(Turn turn) {
  if (busy_ || !pictureLoaded_) return;
  if (!stored_ && !loadPicture(loadedName_)) return;
  handTurn_ = Then(handTurn_, turn);
  saveButton_->setEnabled(false);
  uploadButton_->setEnabled(false);
  showStored(loadedName_);
}

// A load that fails leaves the window so.
void MainWindow::showLoading() {
  preview_->hide();
  previewHeader_->hide();
  setStatus("Odota..", StatusLook::Plain);
  statusLabel_->repaint();
  preview_->clear();
}

void MainWindow::showLoaded(LoadedPicture loaded, const QString& listName) {
  *working_ = std::move(loaded.working);
  aspectRatio_ = loaded.aspectRatio;
  loadedName_ = listName;
  previewBitmap_ = MakePreview(*working_, aspectRatio_);
  preview_->resize(previewBitmap_.width(), previewBitmap_.height());
  preview_->setPixmap(QPixmap::fromImage(ToQImage(previewBitmap_)));
  centrePreview();
  showQuality();
  if (fullView_ != nullptr) fullView_->showPicture(ToQImage(*working_));
  saveButton_->setEnabled(true);
  uploadButton_->setEnabled(!uploading_);
  setHeaderTexts(
      "Alkuperäinen koko: " + SizeText(loaded.original.width, loaded.original.height),
      "Muutettu: " + SizeText(working_->width(), working_->height()),
      "Kuvassa: " + SizeText(preview_->width(), preview_->height()));
  previewHeader_->show();
  pictureLoaded_ = true;
  preview_->show();
}

void MainWindow::renderShownPicture() {
  // A first load that failed leaves an empty working bitmap: nothing to render.
  if (!working_ || working_->empty()) return;
  preview_->hide();

  showResult(Render(*working_, readSettings(), logoScaled_ ? &*logoScaled_ : nullptr));
}

void MainWindow::showResult(RenderResult result) {
  resultJpeg_ = std::move(result.jpeg);
  adjusted_ = std::move(result.adjusted);
  sizeField_->setText(QString::number(result.kilobytes));
  showRenderQuality(result.quality, result.fits);

  const Bitmap decoded = DecodeJpeg(resultJpeg_.data(), resultJpeg_.size());
  if (fullView_ != nullptr) {
    fullView_->showPicture(ToQImage(decoded));
    if (fullSizeCheck_->isChecked()) {
      fullView_->show();
      activateWindow();
    } else {
      fullView_->hide();
    }
  }

  previewBitmap_ = MakePreview(decoded, aspectRatio_);
  preview_->setPixmap(QPixmap::fromImage(ToQImage(previewBitmap_)));
  preview_->show();
}

void MainWindow::onFullSizeToggled() {
  if (!working_ || fullView_ == nullptr) return;
  if (fullSizeCheck_->isChecked()) {
    fullView_->show();
    activateWindow();
  } else {
    fullView_->hide();
  }
}

}  // namespace mitoitin
