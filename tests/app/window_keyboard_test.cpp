/*
 * Tests the main window from the keyboard and the mouse wheel: list navigation that loads
 * pictures, held keys, shortcuts, menu mnemonics, sliders and typed values. Each test gets a fresh
 * window and three pictures of distinct sizes, so the original-size header shows which one is
 * loaded. Renders are detected by comparing resultJpeg before and after an input. Calling
 * renderShownPicture afterwards and getting the same bytes shows the last render used the widgets'
 * current values. cleanup fails the test if any error dialog was raised.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTest>
#include <QTreeWidget>
#include <QWheelEvent>
#include <cstdlib>
#include <vector>

#include "app/help_window.h"
#include "pipeline/renderer.h"
#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::testing::Find;
using mitoitin::testing::ListFolder;
using mitoitin::testing::Menu;
using mitoitin::testing::ReadBytes;
using mitoitin::testing::WritePicture;

// The window used from the keyboard: the picture list, the shortcuts, the
// menus and the sliders and colour fields.
class WindowKeyboardTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  QTreeWidget* list() { return Find<QTreeWidget>(&w(), "tw"); }

  // Exactly one entry must match; the click lands on the centre of its rectangle, which
  // visualItemRect gives in viewport coordinates.
  void clickEntry(const QString& name) {
    const QList<QTreeWidgetItem*> found = list()->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                      list()->visualItemRect(found.front()).center());
  }

  // Header 0 holds the original size, which tells the three pictures apart.
  QString shownOriginal() { return w().headerText(0); }

  void loadFirst() {
    // The folder must be listed before an entry can be clicked.
    ListFolder(w(), pictures());
    clickEntry("a.png");
    QVERIFY(w().pictureLoaded());
  }

 private slots:
  void init() {
    openFreshWindow();
    QVERIFY(WritePicture(pictures("a.png"), 120, 90));
    QVERIFY(WritePicture(pictures("b.png"), 200, 100));
    QVERIFY(WritePicture(pictures("c.png"), 90, 160));
  }

  void cleanup() {
    QVERIFY(dialogs_->errors.isEmpty());
    closeWindow();
  }

  void upAndDownLoadThePictureAsAClick() {
    loadFirst();
    QCOMPARE(shownOriginal(), QString("Alkuperäinen koko: 120 x 90"));
    list()->setFocus();
    QTest::keyClick(list(), Qt::Key_Down);
    QCOMPARE(shownOriginal(), QString("Alkuperäinen koko: 200 x 100"));
    QVERIFY(!w().resultJpeg().empty());
    QTest::keyClick(list(), Qt::Key_Down);
    QCOMPARE(shownOriginal(), QString("Alkuperäinen koko: 90 x 160"));
    QTest::keyClick(list(), Qt::Key_Up);
    QCOMPARE(shownOriginal(), QString("Alkuperäinen koko: 200 x 100"));
    QTest::keyClick(list(), Qt::Key_Home);
    QCOMPARE(shownOriginal(), QString("Alkuperäinen koko: 120 x 90"));
    // At the end nothing moves, nothing loads again.
    QTest::keyClick(list(), Qt::Key_Up);
    QCOMPARE(list()->currentItem()->text(0), QString("a.png"));

    // Ctrl moves the cursor without selecting: the shown picture stays.
    QTest::keyClick(list(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(list()->currentItem()->text(0), QString("b.png"));
    QCOMPARE(shownOriginal(), QString("Alkuperäinen koko: 120 x 90"));
  }

  // A key held down loads where it stops, not each picture on the way.
  void aHeldKeyLoadsWhereItStops() {
    QVERIFY(WritePicture(pictures("d.png"), 70, 70));
    loadFirst();
    list()->setFocus();
    // repeat is the auto-repeat flag: a held key sends release and press pairs flagged true, and
    // only the final release is unflagged.
    const auto send = [this](QEvent::Type type, bool repeat) {
      QKeyEvent key(type, Qt::Key_Down, Qt::NoModifier, QString(), repeat);
      QCoreApplication::sendEvent(list(), &key);
    };
    send(QEvent::KeyPress, false);
    // The first, unrepeated press loads straight away.
    QCOMPARE(shownOriginal(), QString("Alkuperäinen koko: 200 x 100"));
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    send(QEvent::KeyRelease, true);
    send(QEvent::KeyPress, true);
    // Two repeated presses move the cursor from b.png through c.png to d.png, while b.png stays
    // shown.
    QCOMPARE(list()->currentItem()->text(0), QString("d.png"));
    QCOMPARE(shownOriginal(), QString("Alkuperäinen koko: 200 x 100"));
    send(QEvent::KeyRelease, false);
    // The unflagged release ends the hold, so only d.png, 70 x 70, is loaded.
    QCOMPARE(shownOriginal(), QString("Alkuperäinen koko: 70 x 70"));
  }

  void ctrlSSavesTheShownPicture() {
    // With nothing loaded, Ctrl+S writes no file.
    QTest::keyClick(&w(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(mitoitin::testing::FilesIn(pictures()), (QStringList{"a.png", "b.png", "c.png"}));
    loadFirst();
    QTest::keyClick(list(), Qt::Key_S, Qt::ControlModifier);
    // The saved file is named from the picture with a muok_ prefix and a .jpg extension, and its
    // bytes equal resultJpeg.
    QCOMPARE(ReadBytes(pictures("muok_a.jpg")),
             QByteArray(reinterpret_cast<const char*>(w().resultJpeg().data()),
                        static_cast<qsizetype>(w().resultJpeg().size())));
    QVERIFY(dialogs_->informed.isEmpty());
  }

  void f1OpensTheHelp() {
    mitoitin::HelpWindow help{QString()};
    // The help window is hidden until F1.
    w().setHelpWindow(&help);
    QVERIFY(help.isHidden());
    QTest::keyClick(&w(), Qt::Key_F1);
    QVERIFY(help.isVisible());
    help.hide();
  }

  void escClosesTheFullSizeView() {
    loadFirst();
    // Checking cb3 shows the full-size view; Escape must both hide it and clear the box.
    QTest::mouseClick(Find<QCheckBox>(&w(), "cb3"), Qt::LeftButton);
    QVERIFY(fullView_->isVisible());
    QTest::keyClick(list(), Qt::Key_Escape);
    QVERIFY(fullView_->isHidden());
    QVERIFY(!Find<QCheckBox>(&w(), "cb3")->isChecked());

    // In the full-size view itself too.
    QTest::mouseClick(Find<QCheckBox>(&w(), "cb3"), Qt::LeftButton);
    QVERIFY(fullView_->isVisible());
    // The full-size view is activated so the Escape key reaches it rather than the main window.
    fullView_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fullView_.get()));
    QTest::keyClick(fullView_.get(), Qt::Key_Escape);
    QVERIFY(fullView_->isHidden());
    QVERIFY(!Find<QCheckBox>(&w(), "cb3")->isChecked());
  }

  // The captions read as before; Alt and the underlined letter open each.
  void altAndTheUnderlinedLetterOpenTheMenus() {
    QStringList titles;
    for (const QAction* action : w().menuBar()->actions()) titles << action->text();
    // Each & marks the letter that Alt opens.
    QCOMPARE(titles, (QStringList{"&Tiedosto", "T&oiminnot", "&Asetukset", "Tie&dot"}));
    const struct {
      Qt::Key key;
      const char* menu;
    } kMenus[] = {{Qt::Key_T, "Tiedosto"}, {Qt::Key_O, "Toiminnot"}, {Qt::Key_A, "Asetukset"},
                  {Qt::Key_D, "Tiedot"}};
    for (const auto& m : kMenus) {
      QMenu* menu = Menu(w(), m.menu);
      QVERIFY(menu != nullptr);
      QTest::keyClick(&w(), m.key, Qt::AltModifier);
      // QTRY polls until its timeout, since the popup need not be visible when keyClick returns.
      QTRY_VERIFY2(menu->isVisible(), m.menu);
      menu->close();
      // No popup may remain open before the next Alt key.
      QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
    }
  }

  void aSliderMovedByKeysRenders() {
    loadFirst();
    QSlider* quality = Find<QSlider>(&w(), "Tb1");
    QLineEdit* size = Find<QLineEdit>(&w(), "Edit5");
    quality->setFocus();
    // Each key moves the bar from where the last one left it, so each must render and update Edit5
    // with the result's size in kilobytes.
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_PageUp, Qt::Key_Home, Qt::Key_End}) {
      const std::vector<std::uint8_t> before = w().resultJpeg();
      QTest::keyClick(quality, key);
      QVERIFY(w().resultJpeg() != before);
      QCOMPARE(size->text(), QString::number(mitoitin::Kilobytes(w().resultJpeg().size())));
    }
    QCOMPARE(quality->value(), 100);
    // A key that does not move it renders nothing.
    const std::vector<std::uint8_t> atEnd = w().resultJpeg();
    // End at 100 does not move the bar, so no render runs.
    QTest::keyClick(quality, Qt::Key_End);
    QVERIFY(w().resultJpeg() == atEnd);

    QSlider* brightness = Find<QSlider>(&w(), "tkirkkaus");
    // Tab 2 holds the brightness bar; from 0, Right gives 1, which Edit6 mirrors.
    Find<QTabWidget>(&w(), "tnb")->setCurrentIndex(2);
    brightness->setFocus();
    QTest::keyClick(brightness, Qt::Key_Right);
    QCOMPARE(brightness->value(), 1);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit6")->text(), QString("1"));
    QVERIFY(w().resultJpeg() != atEnd);
  }

  // One render when the wheel rests, whatever the number of notches; none
  // while it turns, and none when the bar is already at its end.
  void aSliderTurnedByTheWheelRendersWhenItRests() {
    loadFirst();
    QSlider* quality = Find<QSlider>(&w(), "Tb1");
    // Notches up (positive) or down.
    const auto turn = [&](QSlider* bar, int notches) {
      for (int i = 0; i < std::abs(notches); ++i) {
        // 120 angle units is one standard wheel notch.
        const QPoint angle(0, notches > 0 ? 120 : -120);
        QWheelEvent wheel(QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)), QPoint(), angle,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
      }
    };
    const std::vector<std::uint8_t> before = w().resultJpeg();
    turn(quality, -3);
    QVERIFY(quality->value() < 90);
    // No render happens while the wheel turns; QTRY then waits for the render once it rests.
    QVERIFY(w().resultJpeg() == before);
    QTRY_VERIFY(w().resultJpeg() != before);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit5")->text(),
             QString::number(mitoitin::Kilobytes(w().resultJpeg().size())));
    const std::vector<std::uint8_t> turned = w().resultJpeg();
    w().renderShownPicture();
    // Rendering again gives the same bytes, so the resting render used the final value.
    QVERIFY(w().resultJpeg() == turned);

    quality->setValue(0);
    w().renderShownPicture();
    const std::vector<std::uint8_t> atEnd = w().resultJpeg();
    turn(quality, -2);
    QCOMPARE(quality->value(), 0);
    // At 0, turning down does not move the bar; 600 ms is enough for no delayed render to appear.
    QTest::qWait(600);
    QVERIFY(w().resultJpeg() == atEnd);

    // Turning another bar ends the first one's turn: it renders then, and the
    // second when the wheel rests.
    Find<QTabWidget>(&w(), "tnb")->setCurrentIndex(2);
    QSlider* brightness = Find<QSlider>(&w(), "tkirkkaus");
    turn(quality, 1);
    turn(brightness, -1);
    QVERIFY(quality->value() > 0);
    QVERIFY(brightness->value() < 0);
    // Turning the second bar ends the first bar's turn, so its render has already happened.
    QVERIFY(w().resultJpeg() != atEnd);
    const std::vector<std::uint8_t> first = w().resultJpeg();
    QTRY_VERIFY(w().resultJpeg() != first);
    const std::vector<std::uint8_t> both = w().resultJpeg();
    w().renderShownPicture();
    QVERIFY(w().resultJpeg() == both);
  }

  // Enter or leaving the field renders; the result is what a render with the
  // value gives.
  void aTypedColourRenders() {
    loadFirst();
    Find<QTabWidget>(&w(), "tnb")->setCurrentIndex(2);
    const struct {
      const char* field;
      const char* bar;
      bool enter;
    } kCases[] = {{"Edit6", "tkirkkaus", true}, {"Edit7", "tkontrasti", false},
                  {"Edit8", "tvaloisuus", true}};
    for (const auto& c : kCases) {
      const std::vector<std::uint8_t> before = w().resultJpeg();
      QLineEdit* field = Find<QLineEdit>(&w(), c.field);
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, "60");
      if (c.enter) {
        QTest::keyClick(field, Qt::Key_Return);
      } else {
        list()->setFocus();
      }
      // The typed 60 reaches the matching bar.
      QCOMPARE(Find<QSlider>(&w(), c.bar)->value(), 60);
      QVERIFY2(w().resultJpeg() != before, c.field);
      const std::vector<std::uint8_t> typed = w().resultJpeg();
      w().renderShownPicture();
      QVERIFY2(w().resultJpeg() == typed, c.field);
    }
  }
};

QTEST_MAIN(WindowKeyboardTest)
#include "window_keyboard_test.moc"
