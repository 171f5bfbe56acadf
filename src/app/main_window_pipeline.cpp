#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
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
    LoadedPicture loaded = LoadPicture(path.toStdString(), sizeSettings());
    showLoaded(std::move(loaded), listName);
  }
  setStatus("Valmis..", StatusLook::Plain);
  placeOverlays();
  renderShownPicture();
  return true;
}

// A load that fails leaves the window so.
void MainWindow::showLoading() {
  preview->hide();
  previewHeader->hide();
  setStatus("Odota..", StatusLook::Plain);
  statusLabel->repaint();
  preview->clear();
}

void MainWindow::showLoaded(LoadedPicture loaded, const QString& listName) {
  *working_ = std::move(loaded.working);
  aspectRatio = loaded.aspectRatio;
  loadedName_ = listName;
  previewBitmap_ = MakePreview(*working_, aspectRatio);
  preview->resize(previewBitmap_.width(), previewBitmap_.height());
  preview->setPixmap(QPixmap::fromImage(ToQImage(previewBitmap_)));
  centrePreview();
  showQuality();
  if (fullView_ != nullptr) fullView_->showPicture(ToQImage(*working_));
  saveButton->setEnabled(true);
  uploadButton->setEnabled(!uploading_);
  setHeaderTexts(
      "Alkuperäinen koko: " + SizeText(loaded.original.width, loaded.original.height),
      "Muutettu: " + SizeText(working_->width(), working_->height()),
      "Kuvassa: " + SizeText(preview->width(), preview->height()));
  previewHeader->show();
  pictureLoaded = true;
  preview->show();
}

void MainWindow::renderShownPicture() {
  // A first load that failed leaves an empty working bitmap: nothing to render.
  if (!working_ || working_->empty()) return;
  preview->hide();

  showResult(Render(*working_, readSettings(), logoScaled_ ? &*logoScaled_ : nullptr));
}

void MainWindow::showResult(RenderResult result) {
  resultJpeg_ = std::move(result.jpeg);
  adjusted_ = std::move(result.adjusted);
  sizeField->setText(QString::number(result.kilobytes));
  showRenderQuality(result.quality, result.fits);

  const Bitmap decoded = DecodeJpeg(resultJpeg_.data(), resultJpeg_.size());
  if (fullView_ != nullptr) {
    fullView_->showPicture(ToQImage(decoded));
    if (fullSizeCheck->isChecked()) {
      fullView_->show();
      activateWindow();
    } else {
      fullView_->hide();
    }
  }

  previewBitmap_ = MakePreview(decoded, aspectRatio);
  preview->setPixmap(QPixmap::fromImage(ToQImage(previewBitmap_)));
  preview->show();
}

void MainWindow::onFullSizeToggled() {
  if (!working_ || fullView_ == nullptr) return;
  if (fullSizeCheck->isChecked()) {
    fullView_->show();
    activateWindow();
  } else {
    fullView_->hide();
  }
}

}  // namespace mitoitin
