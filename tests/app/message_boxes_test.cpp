/*
 * Tests the message, confirmation, skip-or-stop and text-input boxes in two ways. The layout
 * arithmetic is checked directly: dialog units, rectangles, centring, and which answers Enter and
 * Esc give. Real boxes are also opened through their blocking Show and Ask calls. Because those
 * calls run their own modal loop, each live test first queues a check with WhenBoxOpens. That
 * check inspects the active modal widget, may save a screenshot, then ends the box by a key or a
 * click so the blocking call returns and its answer can be compared. Data rows pass keys as int,
 * and an empty caption means use the key.
 */
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <functional>

#include "app/box_panel.h"
#include "app/message_box_layout.h"
#include "app/message_boxes.h"

using namespace mitoitin;

namespace {

// Runs `action` on the modal box once the box's own event loop runs.
void WhenBoxOpens(std::function<void(QWidget*)> action) {
  // A zero-delay timer fires only once an event loop runs, which here is the modal box's loop
  // started by the Show or Ask call made right after this returns.
  QTimer::singleShot(0, [action] {
    QWidget* box = QApplication::activeModalWidget();
    // A failed QVERIFY returns from this lambda only, not from the test function.
    QVERIFY(box != nullptr);
    action(box);
    // A failed check returns early; end the box so the test reports instead of hanging.
    if (QTest::currentTestFailed()) qobject_cast<QDialog*>(box)->done(0);
  });
}

void Press(QWidget* box, Qt::Key key) {
  // Key events go to the focused child, such as the line edit or the default button; the box
  // itself gets them only when nothing inside has focus.
  QWidget* target = box->focusWidget() != nullptr ? box->focusWidget() : box;
  QTest::keyClick(target, key);
}

QPushButton* ButtonCaptioned(QWidget* box, const QString& caption) {
  for (QPushButton* button : box->findChildren<QPushButton*>()) {
    if (button->text() == caption) return button;
  }
  // Null when no button has exactly this caption.
  return nullptr;
}

QStringList CaptionsLeftToRight(QWidget* box) {
  QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
  // Sorting by x makes the check follow the visible order rather than the order findChildren
  // returns.
  std::sort(buttons.begin(), buttons.end(),
            [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
  QStringList captions;
  for (QPushButton* button : buttons) captions << button->text();
  return captions;
}

// Ends the box by a key when `click` is empty, else by clicking that button.
void Close(QWidget* box, int key, const QString& click) {
  if (click.isEmpty()) {
    // The data columns store keys as int, so the cast restores the Qt::Key.
    Press(box, static_cast<Qt::Key>(key));
    return;
  }
  QPushButton* button = ButtonCaptioned(box, click);
  QVERIFY(button != nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
}

// Boxes are expected to be centred on the primary screen's full geometry.
QRect Screen() { return QGuiApplication::primaryScreen()->geometry(); }

// With MITOITIN_SCREENSHOT_DIR set, keeps a picture of the box for a look.
void SaveScreenshot(QWidget* box, const QString& name) {
  const QString folder = qEnvironmentVariable("MITOITIN_SCREENSHOT_DIR");
  // An unset or empty variable means no file is written; a failed save is ignored.
  if (!folder.isEmpty()) box->grab().save(QDir(folder).filePath(name));
}

}  // namespace

class MessageBoxesTest : public QObject {
  Q_OBJECT

 private slots:
  // The expected values are units times size over 4 horizontally and over 8 vertically, rounded to
  // nearest with halves up: 50 and 7 give 87.5, so 88, and 43.75, so 44.
  void dialogUnitsRoundToNearest_data() {
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("horizontal");
    QTest::addColumn<int>("vertical");
    QTest::newRow("exact") << 8 << 8 << 16 << 8;
    QTest::newRow("quarter down") << 1 << 1 << 0 << 0;
    QTest::newRow("half up") << 1 << 2 << 1 << 0;
    QTest::newRow("three quarters up") << 3 << 1 << 1 << 0;
    QTest::newRow("vertical half up") << 1 << 4 << 1 << 1;
    QTest::newRow("button width") << 50 << 7 << 88 << 44;
  }
  void dialogUnitsRoundToNearest() {
    QFETCH(int, units);
    QFETCH(int, size);
    QFETCH(int, horizontal);
    QFETCH(int, vertical);
    QCOMPARE(HorizontalUnits(units, size), horizontal);
    QCOMPARE(VerticalUnits(units, size), vertical);
  }

  // cw 7 and ch 16: margins 14 and 16, spacings 18 and 20, buttons 88 x 28,
  // 7 between buttons.
  void messageBoxLayout_data() {
    QTest::addColumn<QSize>("textBlock");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QRect>("text");
    QTest::addColumn<QList<QRect>>("buttonRects");
    // The text starts at 14 margin + 32 icon + 18 spacing = 64, and the width is 64 + 100 + 14 =
    // 178. The height is 16 + max(32 icon, 16 text) + 20 + 28 + 16 = 112. The button sits at y 16
    // + 32 + 20 = 68 and x (178 - 88) / 2 = 45.
    QTest::newRow("information, one line")
        << QSize(100, 16) << true << 1 << QSize(178, 112) << QRect(64, 16, 100, 16)
        << QList<QRect>{QRect(45, 68, 88, 28)};
    // Three buttons take 3 × 88 + 2 × 7 = 278, and the two 14 margins make 306. That is wider than
    // 64 + 40 + 14, so the row sets the box width and starts at the left margin.
    QTest::newRow("confirmation, button row wider than text")
        << QSize(40, 16) << true << 3 << QSize(306, 112) << QRect(64, 16, 40, 16)
        << QList<QRect>{QRect(14, 68, 88, 28), QRect(109, 68, 88, 28), QRect(204, 68, 88, 28)};
    // The 48-pixel text is taller than the 32-pixel icon, so it sets the row height: 16 + 48 + 20
    // + 28 + 16 = 128, with the button at y 84 and x (378 - 88) / 2 = 145.
    QTest::newRow("text taller than the icon")
        << QSize(300, 48) << true << 1 << QSize(378, 128) << QRect(64, 16, 300, 48)
        << QList<QRect>{QRect(145, 84, 88, 28)};
    // Without the icon the text starts at the margin. The 183-pixel button row centres at (228 -
    // 183) / 2 = 22.5, truncated to 22.
    QTest::newRow("no icon, odd centring")
        << QSize(200, 16) << false << 2 << QSize(228, 96) << QRect(14, 16, 200, 16)
        << QList<QRect>{QRect(22, 52, 88, 28), QRect(117, 52, 88, 28)};
  }
  void messageBoxLayout() {
    QFETCH(QSize, textBlock);
    QFETCH(bool, icon);
    QFETCH(int, buttons);
    // 7 and 16 are the character width and height the data rows were worked out for.
    const MessageBoxLayout layout = ComputeMessageBoxLayout(7, 16, textBlock, icon, buttons);
    QTEST(layout.box, "box");
    QTEST(layout.text, "text");
    QFETCH(QList<QRect>, buttonRects);
    QCOMPARE(QList<QRect>(layout.buttons.begin(), layout.buttons.end()), buttonRects);
    // A box without an icon must report a null icon rectangle.
    QCOMPARE(layout.icon.isNull(), !icon);
    if (icon) QCOMPARE(layout.icon, QRect(14, 16, 32, 32));
  }

  void inputBoxLayout() {
    const InputBoxLayout layout = ComputeInputBoxLayout(7, 16);
    QCOMPARE(layout.box, QSize(315, 126));
    QCOMPARE(layout.prompt, QPoint(14, 16));
    QCOMPARE(layout.edit, QPoint(14, 38));
    // The edit spans the box less both 14-pixel margins: 315 - 28 = 287.
    QCOMPARE(layout.editWidth, 287);
    QCOMPARE(layout.ok, QRect(67, 82, 88, 28));
    QCOMPARE(layout.cancel, QRect(161, 82, 88, 28));
  }

  // The expected places are the screen origin plus half the screen minus half the box, each half
  // truncated. For the odd box that gives 400 - 177 / 2 = 312 and 300 - 111 / 2 = 245.
  void centredByIntegerHalves_data() {
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("even") << QRect(0, 0, 800, 600) << QSize(178, 112) << QPoint(311, 244);
    QTest::newRow("odd box") << QRect(0, 0, 800, 600) << QSize(177, 111) << QPoint(312, 245);
    QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << QSize(100, 50)
                                   << QPoint(2510, 487);
  }
  void centredByIntegerHalves() {
    QFETCH(QRect, screen);
    QFETCH(QSize, box);
    QTEST(CentredBoxPosition(screen, box), "place");
  }

  // The rows show that Enter picks Yes, else Ok, and Esc picks Cancel, else No, else Ok. Yes alone
  // and No with Cancel each leave one key without an answer.
  void defaultAndCancelButtons_data() {
    QTest::addColumn<unsigned>("buttons");
    QTest::addColumn<int>("enter");   // -1: none
    QTest::addColumn<int>("escape");  // -1: none
    // Answers are compared as ints so that -1 can mean no answer in the same column.
    auto code = [](BoxAnswer answer) { return static_cast<int>(answer); };
    QTest::newRow("yes no cancel") << unsigned{kYesButton | kNoButton | kCancelButton}
                                   << code(BoxAnswer::Yes) << code(BoxAnswer::Cancel);
    QTest::newRow("ok") << unsigned{kOkButton} << code(BoxAnswer::Ok) << code(BoxAnswer::Ok);
    QTest::newRow("yes no") << unsigned{kYesButton | kNoButton} << code(BoxAnswer::Yes)
                            << code(BoxAnswer::No);
    QTest::newRow("ok cancel") << unsigned{kOkButton | kCancelButton} << code(BoxAnswer::Ok)
                               << code(BoxAnswer::Cancel);
    QTest::newRow("yes alone") << unsigned{kYesButton} << code(BoxAnswer::Yes) << -1;
    QTest::newRow("no cancel") << unsigned{kNoButton | kCancelButton} << -1
                               << code(BoxAnswer::Cancel);
  }
  void defaultAndCancelButtons() {
    QFETCH(unsigned, buttons);
    QFETCH(int, enter);
    QFETCH(int, escape);
    auto code = [](std::optional<BoxAnswer> answer) {
      return answer ? static_cast<int>(*answer) : -1;
    };
    QCOMPARE(code(DefaultAnswer(buttons)), enter);
    QCOMPARE(code(CancelAnswer(buttons)), escape);
  }

  void carriageReturnsEndLines() {
    // A lone carriage return and a CR LF pair both become one newline, so two returns in a row
    // leave an empty line.
    QCOMPARE(BoxDisplayText("Versio 1.14\r\rPalaute"), QString("Versio 1.14\n\nPalaute"));
    QCOMPARE(BoxDisplayText("a\r\nb\nc"), QString("a\nb\nc"));
    const QSize one = MeasureTextBlock(BoxFont(), "Versio", 400);
    const QSize three = MeasureTextBlock(BoxFont(), "Versio\r\rVersio", 400);
    // The empty line between the two words counts as a full line, so the block is three lines tall
    // and no wider than one word.
    QCOMPARE(three.height(), 3 * one.height());
    QCOMPARE(three.width(), one.width());
  }

  void longWordIsBrokenAtTheLimit() {
    // The path has no spaces, so fitting it within 300 pixels needs breaks inside the word. More
    // than two line heights shows it wrapped several times.
    const QString path = "/kuvat/" + QString("hyvin_pitka_kansion_nimi_").repeated(20) + "x.jpg";
    const QSize block = MeasureTextBlock(BoxFont(), path, 300);
    QVERIFY(block.width() <= 300);
    QVERIFY(block.height() > 2 * QFontMetrics(BoxFont()).height());
  }

  void confirmationBoxAnswers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("answer");
    QTest::newRow("Enter means Kyllä") << int(Qt::Key_Return) << QString()
                                       << int(BoxAnswer::Yes);
    QTest::newRow("Esc means Peruuta") << int(Qt::Key_Escape) << QString()
                                       << int(BoxAnswer::Cancel);
    QTest::newRow("click Ei") << 0 << QString("Ei") << int(BoxAnswer::No);
    QTest::newRow("click Peruuta") << 0 << QString("Peruuta") << int(BoxAnswer::Cancel);
    QTest::newRow("click Kyllä") << 0 << QString("Kyllä") << int(BoxAnswer::Yes);
  }
  void confirmationBoxAnswers() {
    QFETCH(int, key);
    QFETCH(QString, click);
    // The lambda copies key and click because it runs later, after ShowMessageBox below has opened
    // its modal loop.
    WhenBoxOpens([key, click](QWidget* box) {
      QCOMPARE(box->windowTitle(), QString("Varmistus"));
      QVERIFY(box->windowFlags() & Qt::FramelessWindowHint);
      QCOMPARE(CaptionsLeftToRight(box), QStringList({"Kyllä", "Ei", "Peruuta"}));
      // The box must sit exactly where CentredBoxPosition puts it on the primary screen.
      QCOMPARE(box->pos(), CentredBoxPosition(Screen(), box->size()));
      QCOMPARE(box->font(), BoxFont());
      SaveScreenshot(box, "confirmation.png");
      Close(box, key, click);
    });
    // This call blocks until the queued action closes the box, then returns the answer that key or
    // button gave.
    const BoxAnswer answer =
        ShowMessageBox(nullptr, "Tiedosto on jo olemassa, korvataanko /tmp/muok_talo.jpg",
                       MessageKind::Confirmation, kYesButton | kNoButton | kCancelButton);
    QTEST(int(answer), "answer");
  }

  // A run's unreadable picture: Enter and Esc end the run, as the box did
  // before it offered "Ohita".
  void skipOrStopBoxAnswers_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("click");
    QTest::addColumn<bool>("skip");
    QTest::newRow("Enter means Lopeta") << int(Qt::Key_Return) << QString() << false;
    QTest::newRow("Esc means Lopeta") << int(Qt::Key_Escape) << QString() << false;
    QTest::newRow("click Lopeta") << 0 << QString("Lopeta") << false;
    QTest::newRow("click Ohita") << 0 << QString("Ohita") << true;
  }
  void skipOrStopBoxAnswers() {
    QFETCH(int, key);
    QFETCH(QString, click);
    WhenBoxOpens([key, click](QWidget* box) {
      QCOMPARE(box->windowTitle(), QString("Mitoitin"));
      QCOMPARE(CaptionsLeftToRight(box), QStringList({"Ohita", "Lopeta"}));
      QCOMPARE(box->pos(), CentredBoxPosition(Screen(), box->size()));
      SaveScreenshot(box, "skip_or_stop.png");
      Close(box, key, click);
    });
    // True only for the Ohita click; both keys and Lopeta give false.
    const bool skip = AskSkipPicture(
        nullptr, "Kuvaa ei voi lukea: /tmp/b.jpg: tiedosto on vaurioitunut tai katkennut");
    QTEST(skip, "skip");
  }

  void boxIsAGradientPanelWithARaisedEdge() {
    QImage picture;
    // The picture is captured by reference. ShowInfoMessage blocks until Escape closes the box, so
    // the picture is filled when it is read below.
    WhenBoxOpens([&picture](QWidget* box) {
      picture = box->grab().toImage();
      Press(box, Qt::Key_Escape);
    });
    ShowInfoMessage(nullptr, "Valmis");
    const int w = picture.width();
    const int h = picture.height();
    // The left column must equal one fixed colour, and the right column and the bottom row
    // another.
    QCOMPARE(picture.pixelColor(0, 0), QColor(0x4D, 0x96, 0xF0));
    QCOMPARE(picture.pixelColor(0, h / 2), QColor(0x4D, 0x96, 0xF0));
    QCOMPARE(picture.pixelColor(w - 1, h / 2), QColor(0x00, 0x59, 0xB3));
    QCOMPARE(picture.pixelColor(w / 2, h - 1), QColor(0x00, 0x59, 0xB3));
    // These pixels, two in from the right on the first and second-to-last rows, sit on the raised
    // edge's top and bottom lines and are checked with tolerance.
    const QColor top = picture.pixelColor(w - 3, 1);
    const QColor bottom = picture.pixelColor(w - 3, h - 2);
    QVERIFY(top.red() > 250 && top.green() > 250);
    QVERIFY(qAbs(bottom.red() - 0xC1) <= 3 && qAbs(bottom.green() - 0xE0) <= 3);
    QCOMPARE(bottom.blue(), 0xFF);
  }

  void informationBoxCloses_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("click");
    QTest::newRow("Enter") << int(Qt::Key_Return) << QString();
    QTest::newRow("Esc") << int(Qt::Key_Escape) << QString();
    QTest::newRow("click OK") << 0 << QString("OK");
  }
  void informationBoxCloses() {
    QFETCH(int, key);
    QFETCH(QString, click);
    bool seen = false;
    // seen shows that the box actually opened and the action ran before ShowInfoMessage returned.
    WhenBoxOpens([&seen, key, click](QWidget* box) {
      seen = true;
      QCOMPARE(box->windowTitle(), QString("Tiedote"));
      QCOMPARE(CaptionsLeftToRight(box), QStringList({"OK"}));
      SaveScreenshot(box, "information.png");
      Close(box, key, click);
    });
    ShowInfoMessage(nullptr, "Versio 1.14\r\rPalaute");
    QVERIFY(seen);
  }

  void longMessageWrapsWithinHalfTheScreen() {
    const QSize charSize = AverageCharSize(BoxFont());
    // Margins and the icon column are rebuilt from dialog units so the width bound below uses the
    // layout's own arithmetic.
    const int margins = 2 * HorizontalUnits(8, charSize.width());
    const int iconPart = kBoxIconSize + HorizontalUnits(10, charSize.width());
    QSize shortBox;
    QSize longBox;
    WhenBoxOpens([&shortBox](QWidget* box) {
      shortBox = box->size();
      Press(box, Qt::Key_Return);
    });
    ShowInfoMessage(nullptr, "Kuvan tallennus epäonnistui!");
    WhenBoxOpens([&longBox](QWidget* box) {
      longBox = box->size();
      Press(box, Qt::Key_Return);
    });
    ShowInfoMessage(nullptr, QString("Tiedostonnimi ei voi sisältää kaikkia merkkejä. ").repeated(8));
    QVERIFY(longBox.height() > shortBox.height());
    // The text block may be at most half the screen wide, so the box may exceed that only by the
    // icon column and margins. More than a quarter shows the long text really used the wide limit.
    QVERIFY(longBox.width() <= Screen().width() / 2 + iconPart + margins);
    QVERIFY(longBox.width() > Screen().width() / 4);
  }

  void inputBoxCancelKeepsTheDefault_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("click");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << QString();
    QTest::newRow("click Peruuta") << 0 << QString("Peruuta");
  }
  void inputBoxCancelKeepsTheDefault() {
    QFETCH(int, key);
    QFETCH(QString, click);
    WhenBoxOpens([key, click](QWidget* box) {
      // Typing before cancelling shows that edits are discarded and the default comes back
      // unchanged.
      QTest::keyClicks(box->focusWidget(), "uusi");
      Close(box, key, click);
    });
    const TextAnswer answer = AskText(nullptr, "", "Kuva tallennetaan lisäämällä nimeen:", "muok_");
    QVERIFY(!answer.ok);
    QCOMPARE(answer.text, QString("muok_"));
  }

  void inputBoxReplacesTheSelectedDefault() {
    WhenBoxOpens([](QWidget* box) {
      QCOMPARE(box->windowTitle(), QString("Otsikko"));
      QCOMPARE(CaptionsLeftToRight(box), QStringList({"OK", "Peruuta"}));
      auto* edit = qobject_cast<QLineEdit*>(box->focusWidget());
      QVERIFY(edit != nullptr);
      // The default arrives selected, so typed text replaces it instead of being appended.
      QCOMPARE(edit->selectedText(), QString("muok_"));
      QCOMPARE(edit->maxLength(), kInputMaxLength);
      SaveScreenshot(box, "input.png");
      QTest::keyClicks(edit, "kuva_");
      Press(box, Qt::Key_Return);
    });
    const TextAnswer answer =
        AskText(nullptr, "Otsikko", "Kuva tallennetaan lisäämällä nimeen:", "muok_");
    QVERIFY(answer.ok);
    QCOMPARE(answer.text, QString("kuva_"));
  }

  void inputBoxTakesAtMost255Characters() {
    WhenBoxOpens([](QWidget* box) {
      // 300 typed characters exceed the edit's maximum length, so the line edit rejects the extra
      // ones.
      QTest::keyClicks(box->focusWidget(), QString("a").repeated(300));
      QTest::mouseClick(ButtonCaptioned(box, "OK"), Qt::LeftButton);
    });
    const TextAnswer answer = AskText(nullptr, "", "Kehote:", "");
    QVERIFY(answer.ok);
    // The answer holds exactly kInputMaxLength characters.
    QCOMPARE(answer.text, QString("a").repeated(kInputMaxLength));
  }
};

QTEST_MAIN(MessageBoxesTest)
#include "message_boxes_test.moc"
