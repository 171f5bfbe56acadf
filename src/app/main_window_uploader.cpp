/*
 * Opens the dialog that imports and chooses image-server descriptions, unless the window is busy.
 * The dialog gets a file chooser that yields nothing when the user cancels, and a way to report
 * through the window's own dialogs.
 */
#include <QFileDialog>

#include "app/dialogs.h"
#include "app/main_window.h"
#include "app/uploader_dialog.h"

namespace mitoitin {

void MainWindow::kuvapalvelinvalintaClick() {
  if (busy_) return;
  const auto chooseFile = [](QWidget* parent) -> std::optional<QString> {
    const QString file = QFileDialog::getOpenFileName(
        parent, "Tuo kuvapalvelimen kuvaus", QString(),
        "Kuvapalvelimen kuvaus (*.sxcu *.json);;Kaikki tiedostot (*)", nullptr,
        QFileDialog::DontUseNativeDialog);
    if (file.isEmpty()) return std::nullopt;
    return file;
  };
  const auto inform = [this](QWidget* parent, const QString& text) {
    dialogs_.inform(parent, text);
  };
  UploaderDialog dialog(settingsFolder(), chooseFile, inform, this);
  dialog.exec();
}

}  // namespace mitoitin
