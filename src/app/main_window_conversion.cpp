/*
 * Runs a conversion of several pictures. convertFolder and convertSelected gather names from the
 * picture list. startConversion checks its preconditions, builds a ConversionRequest and window
 * callbacks, opens a window-modal progress dialog and starts a ConversionJob. The callbacks update
 * the status, the dialog and the shown picture, and they answer the job's overwrite and skip
 * questions through dialogs_. busy_ stays set while the job exists; finishConversion and
 * endConversion release the job and the dialog, and closeEvent calls endConversion as well.
 */
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTreeWidget>
#include <algorithm>
#include <thread>

#include "app/conversion_job.h"
#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/save_failure_text.h"
#include "output/conversion_plan.h"
#include "output/folder_conversion.h"
#include "output/output_naming.h"

namespace mitoitin {

namespace {

QString FileName(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).fileName();
}

QString ProgressText(std::size_t step, std::size_t count, const std::string& source) {
  // The step is zero-based but shown one-based: step 0 of 5 for "a.jpg" reads "Muunnetaan 1/5:
  // a.jpg".
  return QString("Muunnetaan %1/%2: %3").arg(step + 1).arg(count).arg(FileName(source));
}

QString SummaryText(const ConversionSummary& summary) {
  // Both a cancel and a stop head the summary as interrupted; the three counts are shown either
  // way.
  const bool ended = summary.cancelled || summary.stopped;
  return QString("%1: muunnettu %2, ohitettu %3, epäonnistui %4")
      .arg(ended ? "Keskeytetty" : "Valmis")
      .arg(summary.converted)
      .arg(summary.skipped)
      .arg(summary.failed);
}

}  // namespace

void MainWindow::convertFolder() {
  if (busy_) return;
  QStringList names;
  for (int i = 0; i < pictureList_->topLevelItemCount(); ++i) {
    // Column 0 holds the file name; every entry is taken, selected or not.
    names << pictureList_->topLevelItem(i)->text(0);
  }
  startConversion(names);
}

void MainWindow::convertSelected() {
  if (busy_) return;
  QStringList names;
  for (int i = 0; i < pictureList_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* entry = pictureList_->topLevelItem(i);
    if (entry->isSelected()) names << entry->text(0);
  }
  startConversion(names);
}

// The core converts the pictures in the order it plans for any run: no
// picture replaced before it has been read, one picture per output name. Its
// workers decode and render ahead while the window shows each picture as it
// is rendered and answers the questions in the run's order.
void MainWindow::startConversion(const QStringList& names) {
  // The checks run in this order, so an empty list is reported before a missing target folder. No
  // names after that can only mean nothing is selected.
  if (pictureList_->topLevelItemCount() == 0) {
    dialogs_.inform(this, "Valitussa hakemistossa ei ole kuvia!");
    return;
  }
  if (!targetFolderCheck_->isChecked()) {
    dialogs_.inform(this, "Valitse ensin kansio, johon kuvat tallennetaan! (Selaa..)");
    return;
  }
  if (names.isEmpty()) {
    dialogs_.inform(this, "Valitse ensin muunnettavat kuvat listasta!");
    return;
  }
  ConversionRequest request;
  // Puts one slash between the folder and the name: "C:/kuvat" and "a.jpg" give "C:/kuvat/a.jpg".
  const QString folder = currentFolder_.endsWith('/') ? currentFolder_ : currentFolder_ + '/';
  for (const QString& name : names) request.pictures.push_back((folder + name).toStdString());
  // The pictures are converted as they are stored, the shown one too.
  handTurn_ = kNoTurn;
  request.settings = readSettings();
  request.naming = NamingSettings{namePrefix_.toStdString(), targetFolderCheck_->isChecked(),
                                  targetFolderField_->text().toStdString()};
  // Points at the window's own scaled logo, or is null when there is none, so logoScaled_ has to
  // outlive the job.
  request.logoScaled = logoScaled_ ? &*logoScaled_ : nullptr;
  request.onError = ErrorPolicy::kStopAtFirst;
  // hardware_concurrency may return 0, so at least one worker is used.
  request.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  ConversionCallbacks onWindow;
  onWindow.progress = [this](std::size_t step, std::size_t count, const std::string& source) {
    const QString text = ProgressText(step, count, source);
    setStatus(text, StatusLook::Plain);
    conversionProgress_->setLabelText(text);
    // The bar's range is 0 to the picture count, and it gets the zero-based step, so it shows the
    // pictures finished before this one.
    conversionBar_->setValue(static_cast<int>(step));
  };
  onWindow.rendered = [this](const PictureReport& report) {
    // Once working_ holds a value, renderAfterControl can render again after the run.
    if (!working_) working_.emplace();
    stored_.reset();
    showLoaded(report.picture->loaded, FileName(report.source));
    placeOverlays();
    showResult(report.picture->result);
  };
  onWindow.mayOverwrite = [this](const std::string& existing) {
    return confirmOverwrite(existing);
  };
  onWindow.report = [this](const PictureReport& report) {
    // A clash of output names is checked first and named after the earlier picture that holds the
    // name.
    if (report.sameNameAs) {
      const std::string first = FileName(*report.sameNameAs).toStdString();
      dialogs_.inform(this, QString::fromStdString(SameNameText(first)));
    } else if (report.outcome == PictureOutcome::kConverted) {
      setStatus("Kuva tallennettu nimellä: " + QString::fromStdString(report.outputPath),
                StatusLook::Finished);
    } else if (report.outcome == PictureOutcome::kFailed && report.picture != nullptr) {
      dialogs_.inform(this, SaveFailureText(report.error));
    } else if (report.outcome == PictureOutcome::kFailed) {
      // Not read: the previous picture no longer stands for the run, and the
      // loader's "Odota.." gives way to the picture the box asks about.
      showLoading();
      // Puts the progress text back in the status after showLoading.
      setStatus(conversionProgress_->labelText(), StatusLook::Plain);
    }
  };
  onWindow.goOnAfterFailure = [this](const PictureReport& report) {
    // The answer from the box tells the job whether to go on past the failed picture.
    return dialogs_.askSkipPicture(this, QString::fromStdString(report.error));
  };

  // busy_ is set before the dialog and the job exist, so commands started during the run return
  // early.
  busy_ = true;
  conversionProgress_ = new QProgressDialog(this);
  conversionProgress_->setObjectName("muunnos");
  conversionProgress_->setWindowTitle("Mitoitin");
  conversionProgress_->setWindowModality(Qt::WindowModal);
  conversionProgress_->setCancelButtonText("Peruuta");
  // Its own setValue would let events through inside the run's calls.
  conversionBar_ = new QProgressBar(conversionProgress_);
  conversionProgress_->setBar(conversionBar_);
  conversionBar_->setRange(0, static_cast<int>(request.pictures.size()));
  connect(conversionProgress_, &QProgressDialog::canceled, this, [this] {
    // The job may already be gone when a late cancel arrives.
    if (conversion_) conversion_->cancel();
  });
  conversionProgress_->show();
  // The job is owned by conversion_; its end callback goes to finishConversion.
  conversion_ = std::make_unique<ConversionJob>(
      request, std::move(onWindow),
      [this](const ConversionSummary& summary, const std::string& error) {
        finishConversion(summary, error);
      });
}

void MainWindow::finishConversion(const ConversionSummary& summary, const std::string& error) {
  endConversion();
  // An error string means the run itself failed; it is shown in a box instead of the summary.
  if (!error.empty()) {
    setStatus("Valmis..", StatusLook::Plain);
    dialogs_.showError(this, QString::fromStdString(error));
    return;
  }
  // Skipped pictures do not spoil the result: 3 converted, 2 skipped and 0 failed shows "Valmis"
  // with the Finished look.
  const bool whole = !summary.cancelled && !summary.stopped && summary.failed == 0;
  setStatus(SummaryText(summary), whole ? StatusLook::Finished : StatusLook::Plain);
}

void MainWindow::endConversion() {
  // The job goes first, so the cancel handler finds no job to call.
  conversion_.reset();
  if (conversionProgress_ != nullptr) {
    conversionProgress_->hide();
    // deleteLater leaves the deletion to the event loop, so a call made while the dialog's own
    // signal is handled does not delete it under itself.
    conversionProgress_->deleteLater();
    conversionProgress_ = nullptr;
    // The bar is the dialog's child and is deleted with it.
    conversionBar_ = nullptr;
  }
  busy_ = false;
}

}  // namespace mitoitin
