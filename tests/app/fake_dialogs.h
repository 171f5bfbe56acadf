#ifndef MITOITIN_TESTS_APP_FAKE_DIALOGS_H_
#define MITOITIN_TESTS_APP_FAKE_DIALOGS_H_

#include <QStringList>
#include <deque>
#include <functional>

#include "app/dialogs.h"

namespace mitoitin::testing {

// Records every box the window shows and answers with what the test set.
class FakeDialogs : public Dialogs {
 public:
  void inform(QWidget*, const QString& text) override { informed << text; }
  BoxAnswer confirm(QWidget*, const QString& text) override {
    confirmed << text;
    if (onConfirm) onConfirm();
    return Next(confirmAnswers, confirmAnswer);
  }
  std::optional<QString> askText(QWidget*, const QString& caption, const QString& prompt,
                                 const QString& initial) override {
    captions << caption;
    asked << prompt;
    offered << initial;
    return Next(textAnswers, textAnswer);
  }
  bool askSkipPicture(QWidget*, const QString& text) override {
    skipAsked << text;
    if (onSkipAsked) onSkipAsked();
    return Next(skipAnswers, skipAnswer);
  }
  void showError(QWidget*, const QString& text) override { errors << text; }
  std::optional<QString> chooseFolder(QWidget*, const QString& title,
                                      const QString& start) override {
    folderTitles << title;
    folderStarts << start;
    return folder;
  }
  std::optional<QString> choosePicture(QWidget*, const QString& initial) override {
    pictureStarts << initial;
    return picture;
  }
  std::optional<QColor> chooseColour(QWidget*, const QColor&) override { return colour; }

  QStringList informed;
  QStringList confirmed;
  QStringList captions;  // of the input boxes
  QStringList asked;     // their prompts
  QStringList offered;   // their pre-filled texts
  QStringList skipAsked;  // the "Ohita" / "Lopeta" boxes' texts
  QStringList errors;
  QStringList folderTitles;
  QStringList folderStarts;   // where the folder choosers opened
  QStringList pictureStarts;  // where the open-picture dialogs opened
  // Answers used in turn; when they run out, the single answer below.
  std::deque<BoxAnswer> confirmAnswers;
  std::deque<std::optional<QString>> textAnswers;
  std::deque<bool> skipAnswers;
  BoxAnswer confirmAnswer = BoxAnswer::Yes;
  bool skipAnswer = false;  // "Lopeta", the box's default
  std::optional<QString> textAnswer;
  // Run while the confirmation box, or the "Ohita" / "Lopeta" box, is up.
  std::function<void()> onConfirm;
  std::function<void()> onSkipAsked;
  std::optional<QString> folder;
  std::optional<QString> picture;
  std::optional<QColor> colour;

 private:
  template <typename T>
  static T Next(std::deque<T>& queue, const T& otherwise) {
    T answer = otherwise;
    if (!queue.empty()) {
      answer = queue.front();
      queue.pop_front();
    }
    return answer;
  }
};

}  // namespace mitoitin::testing

#endif  // MITOITIN_TESTS_APP_FAKE_DIALOGS_H_
