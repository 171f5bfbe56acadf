#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::testing::ClickEntry;
using mitoitin::testing::Find;
using mitoitin::testing::ListFolder;
using mitoitin::testing::WritePicture;

namespace {

// With MITOITIN_SCREENSHOT_DIR set, keeps a picture of the widget for a look.
void SaveScreenshot(QWidget* widget, const QString& name) {
  const QString folder = qEnvironmentVariable("MITOITIN_SCREENSHOT_DIR");
  if (!folder.isEmpty()) widget->grab().save(QDir(folder).filePath(name));
}

// The caret's x after the field has been drawn with it there: drawing is
// where a line edit scrolls its text to keep the caret in sight.
int CaretX(QLineEdit* field, int position) {
  field->setCursorPosition(position);
  field->grab();
  return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
}

// True when the field shows its text from the first character to the last:
// a text that does not fit is scrolled, so the caret then travels less than
// the text's width between its two ends.
bool ShowsWholeText(QLineEdit* field) {
  const int start = CaretX(field, 0);
  const int end = CaretX(field, static_cast<int>(field->text().size()));
  return end - start >= field->fontMetrics().horizontalAdvance(field->text()) - 1;
}

}  // namespace

class WindowTextsInFullTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void init() { openFreshWindow(); }
  void cleanup() { closeWindow(); }

  void sizeFieldShowsTheWholeNumber_data() {
    QTest::addColumn<QString>("kilobytes");
    QTest::newRow("five digits") << "16388";
    QTest::newRow("largest picture") << "732422";
  }
  void sizeFieldShowsTheWholeNumber() {
    QFETCH(QString, kilobytes);
    Find<QTabWidget>(&w(), "tnb")->setCurrentIndex(1);
    Find<QLineEdit>(&w(), "Edit5")->setText(kilobytes);
    QVERIFY2(ShowsWholeText(Find<QLineEdit>(&w(), "Edit5")), qPrintable(kilobytes));
    const auto* unit = w().findChild<QLabel*>("StaticText15");
    QVERIFY(unit != nullptr);
    QCOMPARE(unit->text(), QString("kt"));
    QVERIFY(unit->x() > Find<QLineEdit>(&w(), "Edit5")->geometry().right());
    QVERIFY(unit->geometry().right() < Find<QTabWidget>(&w(), "tnb")->currentWidget()->width());
    SaveScreenshot(Find<QTabWidget>(&w(), "tnb"), "page_pakkaus.png");
  }

  void logoPlacesAreReadableInFull() {
    // The page opens only with a picture.
    QTemporaryDir folder;
    QVERIFY(WritePicture(folder.filePath("a.png")));
    ListFolder(w(), folder.path());
    ClickEntry(w(), "a.png");
    QVERIFY(w().pictureLoaded());
    Find<QTabWidget>(&w(), "tnb")->setCurrentIndex(4);
    QCOMPARE(Find<QTabWidget>(&w(), "tnb")->currentIndex(), 4);
    for (int i = 0; i < Find<QComboBox>(&w(), "cb2")->count(); ++i) {
      Find<QComboBox>(&w(), "cb2")->setCurrentIndex(i);
      QVERIFY2(ShowsWholeText(Find<QComboBox>(&w(), "cb2")->lineEdit()), qPrintable(Find<QComboBox>(&w(), "cb2")->itemText(i)));
    }
    QVERIFY(Find<QComboBox>(&w(), "cb2")->geometry().right() < Find<QTabWidget>(&w(), "tnb")->currentWidget()->width());
    Find<QComboBox>(&w(), "cb2")->setCurrentIndex(3);
    SaveScreenshot(Find<QTabWidget>(&w(), "tnb"), "page_logo.png");
  }

  void targetFolderHintHasThreeLines() {
    const QString hint = Find<QLineEdit>(&w(), "e2")->toolTip();
    QVERIFY(!hint.contains('\r'));
    QCOMPARE(hint.split('\n'),
             QStringList({"Tässä polku, jonne uusi kuva tallennetaan.",
                          "Jos tyhjä, niin tallennetaan kuvan ", "alkuperäiseen kansioon."}));
    QToolTip::showText(Find<QLineEdit>(&w(), "e2")->mapToGlobal(QPoint(4, 4)), hint, Find<QLineEdit>(&w(), "e2"));
    QWidget* tip = nullptr;
    for (QWidget* shown : QApplication::topLevelWidgets()) {
      if (shown->inherits("QTipLabel") && shown->isVisible()) tip = shown;
    }
    QVERIFY(tip != nullptr);
    QVERIFY(tip->height() > 2 * tip->fontMetrics().height());
    SaveScreenshot(tip, "target_folder_hint.png");
    QToolTip::hideText();
  }
};

QTEST_MAIN(WindowTextsInFullTest)
#include "window_texts_in_full_test.moc"
