/*
 * Implements the Dialogs interface with the themed message and input boxes and with Qt's folder,
 * file and colour dialogs. Each chooser turns a cancelled or unusable answer into nullopt, so
 * callers test a single optional instead of Qt's empty string or invalid colour.
 */
#include "app/box_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>

#include "app/message_boxes.h"
#include "base/picture_extensions.h"

namespace mitoitin {

void BoxDialogs::inform(QWidget* parent, const QString& text) { ShowInfoMessage(parent, text); }

BoxAnswer BoxDialogs::confirm(QWidget* parent, const QString& text) {
  return ShowMessageBox(parent, text, MessageKind::Confirmation,
                        kYesButton | kNoButton | kCancelButton);
}

std::optional<QString> BoxDialogs::askText(QWidget* parent, const QString& caption,
                                           const QString& prompt, const QString& initial) {
  TextAnswer answer = AskText(parent, caption, prompt, initial);
  // A cancelled box gives nullopt even when its text was edited.
  if (!answer.ok) return std::nullopt;
  return answer.text;
}

bool BoxDialogs::askSkipPicture(QWidget* parent, const QString& text) {
  return AskSkipPicture(parent, text);
}

void BoxDialogs::showError(QWidget* parent, const QString& text) {
  ShowMessageBox(parent, text, MessageKind::Error, kOkButton);
}

std::optional<QString> BoxDialogs::chooseFolder(QWidget* parent, const QString& title,
                                               const QString& start) {
  const QString folder =
      QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
  // Qt returns an empty string on cancel; a path that is not an existing folder is refused as
  // well.
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return std::nullopt;
  return folder;
}

QString PictureFilter() {
  // The patterns go between the parentheses, where Qt reads them as the filter's name patterns.
  return QString::fromUtf8("Kaikki (" + PictureNamePatterns() + ")");
}

std::optional<QString> BoxDialogs::choosePicture(QWidget* parent, const QString& initial) {
  // Qt's own dialog matches the patterns in any letter case, as the picture
  // list does; a native one may not.
  const QString file =
      QFileDialog::getOpenFileName(parent, QString(), initial, PictureFilter(),
                                   nullptr, QFileDialog::DontUseNativeDialog);
  if (file.isEmpty()) return std::nullopt;
  return file;
}

std::optional<QColor> BoxDialogs::chooseColour(QWidget* parent, const QColor& initial) {
  const QColor colour = QColorDialog::getColor(initial, parent);
  // QColorDialog reports a cancel as an invalid colour.
  if (!colour.isValid()) return std::nullopt;
  return colour;
}

}  // namespace mitoitin
