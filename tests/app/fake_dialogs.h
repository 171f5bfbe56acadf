#ifndef MITOITIN_TESTS_APP_FAKE_DIALOGS_H_
#define MITOITIN_TESTS_APP_FAKE_DIALOGS_H_

#include <QStringList>

#include "app/dialogs.h"

namespace mitoitin::testing {

// Records every box the window shows and answers with what the test set.
class FakeDialogs : public Dialogs {
 public:
  void inform(QWidget*, const QString& text) override { informed << text; }
  BoxAnswer confirm(QWidget*, const QString& text) override {
    confirmed << text;
    return confirmAnswer;
  }
  std::optional<QString> askText(QWidget*, const QString&, const QString& prompt,
                                 const QString&) override {
    asked << prompt;
    return textAnswer;
  }
  void showError(QWidget*, const QString& text) override { errors << text; }
  std::optional<QString> chooseFolder(QWidget*, const QString&) override { return folder; }
  std::optional<QString> choosePicture(QWidget*, const QString&) override { return picture; }
  std::optional<QColor> chooseColour(QWidget*, const QColor&) override { return colour; }

  QStringList informed;
  QStringList confirmed;
  QStringList asked;
  QStringList errors;
  BoxAnswer confirmAnswer = BoxAnswer::Yes;
  std::optional<QString> textAnswer;
  std::optional<QString> folder;
  std::optional<QString> picture;
  std::optional<QColor> colour;
};

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_APP_FAKE_DIALOGS_H_
