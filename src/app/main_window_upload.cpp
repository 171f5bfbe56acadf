#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "base/error.h"
#include "upload/host_address.h"
#include "upload/http_upload.h"
#include "upload/http_uploader.h"
#include "upload/link_format.h"
#include "upload/uploader_exchange.h"
#include "upload/uploader_store.h"

namespace mitoitin {

namespace {

const QColor kWaiting(0x00, 0x00, 0xFF);
const QColor kSucceeded(0x00, 0x80, 0x00);
const QColor kFailed(0xFF, 0x00, 0x00);

// The send button stays disabled while an upload waits for its answer; then
// it follows the save button, which tells whether a picture is loaded.
class SendButtonScope {
 public:
  SendButtonScope(QPushButton* send, QPushButton* save) : send_(send), save_(save) {
    send->setEnabled(false);
  }
  ~SendButtonScope() {
    if (send_ && save_) send_->setEnabled(save_->isEnabled());
  }
  SendButtonScope(const SendButtonScope&) = delete;
  SendButtonScope& operator=(const SendButtonScope&) = delete;

 private:
  QPointer<QPushButton> send_;
  QPointer<QPushButton> save_;
};

// False when the clipboard does not take the text.
bool PutOnClipboard(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(text);
  return clipboard->text() == text;
}

}  // namespace

void MainWindow::setUploadLabel(const QString& text, const QColor& colour) {
  QPalette colours = uploadLabel_->palette();
  colours.setColor(QPalette::WindowText, colour);
  uploadLabel_->setPalette(colours);
  uploadLabel_->setText(text);
}

// The wait for the answer lets events through and every other command runs
// meanwhile: the picture sent is the one rendered here, and a closed window
// is left alone.
void MainWindow::uploadResult() {
  if (busy_ || uploading_) return;
  std::string base;
  std::optional<UploaderDescription> described;
  UploadChoice choice;
  try {
    choice = ReadUploadChoice(settingsFolder());
    if (choice.uploader.empty()) {
      base = RequireHostAddress(ReadHostAddress(settingsFolder()));
    } else {
      described = LoadStoredUploader(settingsFolder(), choice.uploader);
    }
  } catch (const Error& error) {
    dialogs_.inform(this, QString::fromStdString(error.what()));
    return;
  }

  const QPointer<MainWindow> alive(this);
  uploading_ = true;
  closing_ = false;
  const auto waited = qScopeGuard([alive] {
    if (alive) alive->uploading_ = false;
  });
  const SendButtonScope sendButton(uploadButton_, saveButton_);
  setUploadLabel("Odota..", kWaiting);
  renderShownPicture();
  const std::vector<std::uint8_t> jpeg = resultJpeg_;
  const std::string fileName = UploadFileName(loadedName_.toStdString());

  UploadOutcome outcome;
  try {
    outcome = described ? UploadWithDescription(jpeg, *described, fileName, uploadLimit_)
                        : UploadJpeg(jpeg, base, uploadLimit_);
  } catch (const Error&) {
    // No answer came: as with a time-out, and the error box tells why.
    if (!alive) return;
    setUploadLabel(UploadStateLabel(UploadState::kNoLinkInAnswer), kFailed);
    if (closing_) return;
    throw;
  }
  if (!alive || closing_) return;

  if (outcome.state == UploadState::kOk) {
    try {
      if (!PutOnClipboard(QString::fromStdString(FormatLink(choice.format, outcome)))) {
        outcome.state = UploadState::kSnippetNotTaken;
      }
    } catch (const Error&) {
      // The answer held no address that the chosen form can carry.
      outcome.state = UploadState::kSnippetNotTaken;
    }
  }
  if (outcome.state != UploadState::kOk) {
    setUploadLabel(UploadStateLabel(outcome.state), kFailed);
    return;
  }
  setUploadLabel(UploadStateLabel(UploadState::kOk), kSucceeded);
  setStatus("Valmis.. *** Kuvan img tagi löytyy työpöydältä (CTRL + V) ***", StatusLook::Sent);
}

}  // namespace mitoitin
