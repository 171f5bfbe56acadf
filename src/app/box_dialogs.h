#ifndef MITOITIN_APP_BOX_DIALOGS_H_
#define MITOITIN_APP_BOX_DIALOGS_H_

#include "app/dialogs.h"

namespace mitoitin {

// The boxes a person answers: the themed message and input boxes and Qt's
// file, folder and colour dialogs.
class BoxDialogs : public Dialogs {
 public:
  void inform(QWidget* parent, const QString& text) override;
  BoxAnswer confirm(QWidget* parent, const QString& text) override;
  std::optional<QString> askText(QWidget* parent, const QString& caption, const QString& prompt,
                                 const QString& initial) override;
  bool askSkipPicture(QWidget* parent, const QString& text) override;
  void showError(QWidget* parent, const QString& text) override;
  std::optional<QString> chooseFolder(QWidget* parent, const QString& title,
                                      const QString& start) override;
  std::optional<QString> choosePicture(QWidget* parent, const QString& initial) override;
  std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override;
};

// The one filter of the open-picture dialog, in the form Qt parses: blanks
// between the patterns of the picture extension list.
QString PictureFilter();

}  // namespace mitoitin

#endif  // MITOITIN_APP_BOX_DIALOGS_H_
