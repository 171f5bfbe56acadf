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

// Clears a flag however the scope is left.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

QString SizeText(int width, int height) { return QString("%1 x %2").arg(width).arg(height); }

}  // namespace

bool TForm1::valitsekuva(const QString& listName) {
  const QString path = currentFolder + listName;
  if (!QFileInfo(path).isFile()) return false;

  image1->hide();
  Size original;
  {
    BusyCursor busy;
    he1->hide();
    setStatus("Odota..", StatusLook::Plain);
    sb1->repaint();
    image1->clear();
    if (!working_) working_.emplace();

    LoadedPicture loaded = LoadPicture(path.toStdString(), sizeSettings());
    *working_ = std::move(loaded.working);
    original = loaded.original;
    aspectRatio = loaded.aspectRatio;
    loadedName_ = listName;

    image1o_ = MakePreview(*working_, aspectRatio);
    image1->resize(image1o_.width(), image1o_.height());
    image1->setPixmap(QPixmap::fromImage(ToQImage(image1o_)));
    keskita();
    tbmuutos();
  }
  if (fullView_ != nullptr) fullView_->showPicture(ToQImage(*working_));
  Button1->setEnabled(true);
  Button4->setEnabled(!uploading_);
  setHeaderTexts("Alkuperäinen koko: " + SizeText(original.width, original.height),
                 "Muutettu: " + SizeText(working_->width(), working_->height()),
                 "Kuvassa: " + SizeText(image1->width(), image1->height()));
  he1->show();
  pictureLoaded = true;
  image1->show();
  setStatus("Valmis..", StatusLook::Plain);

  {
    FlagScope placing(inPictureLoad);
    if (LogoFileExists(Edit9->text().toStdString())) Paikanvaihto2();
  }
  Paikanvaihto();
  return true;
}

void TForm1::pakkaa() {
  // A first load that failed leaves an empty working bitmap: nothing to render.
  if (!working_ || working_->empty()) return;
  image1->hide();

  RenderResult result =
      Render(*working_, readSettings(), logoScaled_ ? &*logoScaled_ : nullptr);
  resultJpeg_ = std::move(result.jpeg);
  kuvamuokattu_ = std::move(result.adjusted);
  Edit5->setText(QString::number(result.kilobytes));
  showRenderQuality(result.quality, result.fits);

  const Bitmap decoded = DecodeJpeg(resultJpeg_.data(), resultJpeg_.size());
  if (fullView_ != nullptr) {
    fullView_->showPicture(ToQImage(decoded));
    if (cb3->isChecked()) {
      fullView_->show();
      activateWindow();
    } else {
      fullView_->hide();
    }
  }

  image1o_ = MakePreview(decoded, aspectRatio);
  image1->setPixmap(QPixmap::fromImage(ToQImage(image1o_)));
  image1->show();
}

void TForm1::ruutu() {
  if (!working_ || fullView_ == nullptr) return;
  if (cb3->isChecked()) {
    fullView_->show();
    activateWindow();
  } else {
    fullView_->hide();
  }
}

}  // namespace mitoitin
