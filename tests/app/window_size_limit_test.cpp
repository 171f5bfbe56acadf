/*
 * Checks the "Enintään … kt" size limit on the window's second tab. It tests where the limit's
 * controls sit and that its field takes digits only. Checking the box must render once at the
 * highest quality whose JPEG fits in the limit times 1000 bytes. bytesAt renders the same working
 * bitmap with no limit, so each result is measured against a separate render. The tests also cover
 * moving the slider, a limit no quality can meet, refused entries, and the limit passing through
 * save, reset and load of the settings.
 */
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "imaging/jpeg_codec.h"
#include "output/settings_file.h"
#include "pipeline/renderer.h"
#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::MainWindow;
using mitoitin::testing::Command;
using mitoitin::testing::ClickEntry;
using mitoitin::testing::FilesIn;
using mitoitin::testing::ListFolder;
using mitoitin::testing::ReadBytes;
using mitoitin::testing::Find;
using mitoitin::testing::WriteNoisyPicture;

namespace {

// Text the information dialog must show for any refused limit.
const char kBadLimit[] = "Anna koko kilotavuina, kokonaisluku väliltä 1-100000!";
// Pure red, which the size field's text and the status text take when the picture cannot fit.
const QColor kRed(0xFF, 0x00, 0x00);

// Counts renders: each one hides the preview and shows it again.
class ShowCounter : public QObject {
 public:
  int shown = 0;
  // Counts every Show event and returns false, so the preview label still gets each event.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Show) ++shown;
    return false;
  }
};

// Text colour of the Edit5 size field, compared with the application palette's Text to see that no
// warning is left.
QColor SizeColour(const MainWindow& window) { return Find<QLineEdit>(&window, "Edit5")->palette().color(QPalette::Text); }

QColor StatusTextColour(const MainWindow& window) {
  return Find<QLabel>(&window, "sb1")->palette().color(QPalette::WindowText);
}

}  // namespace

class WindowSizeLimitTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  // Seed 7 makes the noisy 320 x 240 picture, and so every JPEG size, the same on each run. Tab
  // index 1 holds the limit's controls.
  void loadPicture(const QString& name = "kuva.png") {
    QVERIFY(WriteNoisyPicture(pictures(name), 320, 240, 7));
    ListFolder(w(), pictures());
    ClickEntry(w(), name);
    QVERIFY(w().pictureLoaded());
    Find<QTabWidget>(&w(), "tnb")->setCurrentIndex(1);
  }

  // Sets the text, then presses Return in the focused field, as a user ending an entry does.
  void typeLimit(const QString& text) {
    Find<QLineEdit>(&w(), "limitField")->setText(text);
    Find<QLineEdit>(&w(), "limitField")->setFocus();
    QTest::keyClick(Find<QLineEdit>(&w(), "limitField"), Qt::Key_Return);
  }

  // The window's settings at quality q, without a limit.
  std::size_t bytesAt(int quality) {
    // A copy of the window's settings with maxKilobytes 0, the value that stands for "no limit"
    // when the box is off.
    mitoitin::EditSettings s = w().readSettings();
    s.maxKilobytes = 0;
    s.quality = quality;
    return Render(*w().workingBitmap(), s, nullptr).jpeg.size();
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void init() { openFreshWindow(); }
  void cleanup() { closeWindow(); }

  // On "Pakkaus", in free space: nothing that was there moves or is covered.
  void sitsInThePagesFreeSpace() {
    QWidget* page = Find<QTabWidget>(&w(), "tnb")->widget(1);
    Find<QTabWidget>(&w(), "tnb")->setCurrentIndex(1);
    QCOMPARE(Find<QCheckBox>(&w(), "limitCheck")->parentWidget(), page);
    QCOMPARE(Find<QCheckBox>(&w(), "limitCheck")->text(), QString("Enintään"));
    QCOMPARE(Find<QLineEdit>(&w(), "limitField")->parentWidget(), page);
    auto* unit = page->findChild<QLabel*>("limitUnit");
    QVERIFY(unit != nullptr);
    QCOMPARE(unit->text(), QString("kt"));
    QVERIFY(!Find<QCheckBox>(&w(), "limitCheck")->isChecked());
    QCOMPARE(Find<QLineEdit>(&w(), "limitField")->text(), QString("100"));

    QCOMPARE(Find<QSlider>(&w(), "Tb1")->geometry(), QRect(72, 32, 217, 45));
    QCOMPARE(Find<QLineEdit>(&w(), "ed1")->geometry(), QRect(296, 33, 25, 21));
    // The size field keeps its place; it is widened to show six digits.
    QCOMPARE(Find<QLineEdit>(&w(), "Edit5")->geometry().topLeft(), QPoint(216, 103));
    QCOMPARE(Find<QLineEdit>(&w(), "Edit5")->height(), 21);
    QVERIFY(Find<QLineEdit>(&w(), "Edit5")->width() >= 33);
    QCOMPARE(Find<QCheckBox>(&w(), "cb3")->geometry(), QRect(80, 104, 16, 16));
    const QList<QWidget*> added = {Find<QCheckBox>(&w(), "limitCheck"), Find<QLineEdit>(&w(), "limitField"), unit};
    for (QWidget* widget : added) {
      QVERIFY2(page->rect().contains(widget->geometry()), qPrintable(widget->objectName()));
      // The added widgets skip one another, so only overlaps with the older widgets count.
      for (QWidget* other : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (added.contains(other)) continue;
        QVERIFY2(!widget->geometry().intersects(other->geometry()),
                 qPrintable(widget->objectName() + " covers " + other->objectName()));
      }
    }
  }

  void fieldTakesDigitsOnly() {
    Find<QLineEdit>(&w(), "limitField")->clear();
    Find<QLineEdit>(&w(), "limitField")->setFocus();
    // Only digits survive: the minus sign, the letters, the comma and the space are all dropped,
    // leaving "125".
    QTest::keyClicks(Find<QLineEdit>(&w(), "limitField"), "-1a2,5 kt");
    QCOMPARE(Find<QLineEdit>(&w(), "limitField")->text(), QString("125"));
  }

  // One render picks the quality; the slider and its field follow it.
  void checkingTheBoxRendersAtTheQualityThatFits() {
    loadPicture();
    typeLimit("60");
    QVERIFY(dialogs_->informed.isEmpty());
    ShowCounter renders;
    // Installed after the limit is typed, so only renders caused by the click are counted.
    Find<QLabel>(&w(), "image1")->installEventFilter(&renders);
    QTest::mouseClick(Find<QCheckBox>(&w(), "limitCheck"), Qt::LeftButton);
    QVERIFY(Find<QCheckBox>(&w(), "limitCheck")->isChecked());
    QCOMPARE(renders.shown, 1);

    const int quality = Find<QSlider>(&w(), "Tb1")->value();
    QCOMPARE(Find<QLineEdit>(&w(), "ed1")->text(), QString::number(quality));
    // Limit 60 means at most 60000 bytes. The chosen quality must fit and quality + 1 must not, so
    // it is the highest quality that fits.
    QVERIFY(quality > 0 && quality < 100);
    QVERIFY(w().resultJpeg().size() <= 60000u);
    QVERIFY(bytesAt(quality + 1) > 60000u);
    QCOMPARE(w().resultJpeg().size(), bytesAt(quality));
    // The size field shows the result's size as Kilobytes() counts it.
    QCOMPARE(Find<QLineEdit>(&w(), "Edit5")->text(), QString::number(mitoitin::Kilobytes(w().resultJpeg().size())));
    QCOMPARE(SizeColour(w()), QApplication::palette().color(QPalette::Text));

    // A new limit renders again; the same one does not.
    typeLimit("30");
    // The new limit's Return renders once more. Typing the same value again adds no render.
    QCOMPARE(renders.shown, 2);
    QVERIFY(Find<QSlider>(&w(), "Tb1")->value() < quality);
    QVERIFY(w().resultJpeg().size() <= 30000u);
    typeLimit("30");
    QCOMPARE(renders.shown, 2);
  }

  void movingTheSliderTurnsTheLimitOff() {
    loadPicture();
    typeLimit("40");
    // Checking the box from code renders too. The slider move made by that render does not uncheck
    // it.
    Find<QCheckBox>(&w(), "limitCheck")->setChecked(true);
    const int chosen = Find<QSlider>(&w(), "Tb1")->value();
    QVERIFY(Find<QCheckBox>(&w(), "limitCheck")->isChecked());  // the render's own move kept it on

    Find<QSlider>(&w(), "Tb1")->setFocus();
    // A key press moves the slider by one step, which unchecks the box before any render.
    QTest::keyClick(Find<QSlider>(&w(), "Tb1"), Qt::Key_Right);
    QVERIFY(!Find<QCheckBox>(&w(), "limitCheck")->isChecked());
    QCOMPARE(Find<QSlider>(&w(), "Tb1")->value(), chosen + 1);
    QCOMPARE(Find<QLineEdit>(&w(), "ed1")->text(), QString::number(chosen + 1));

    // The release renders at the slider's quality, with no limit.
    QTest::mouseClick(Find<QSlider>(&w(), "Tb1"), Qt::LeftButton, {}, QPoint(5, 10));
    QCOMPARE(w().resultJpeg().size(), bytesAt(Find<QSlider>(&w(), "Tb1")->value()));
    QVERIFY(!Find<QCheckBox>(&w(), "limitCheck")->isChecked());
  }

  void aPictureThatDoesNotFitGoesToQualityZeroInRed() {
    loadPicture();
    // 1 kt cannot be met even at quality 0, so the quality-0 render is kept and both the size and
    // the status turn red.
    typeLimit("1");
    Find<QCheckBox>(&w(), "limitCheck")->setChecked(true);
    QCOMPARE(Find<QSlider>(&w(), "Tb1")->value(), 0);
    QCOMPARE(Find<QLineEdit>(&w(), "ed1")->text(), QString("0"));
    QCOMPARE(w().resultJpeg().size(), bytesAt(0));
    QCOMPARE(SizeColour(w()), kRed);
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("Kuva ei mahdu 1 kt:hen tässä koossa — pienennä kuvaa"));
    QCOMPARE(StatusTextColour(w()), kRed);

    // The upper bound 100000 lets quality 100 fit and brings back the normal colours and the
    // "Valmis.." status.
    typeLimit("100000");
    QCOMPARE(Find<QSlider>(&w(), "Tb1")->value(), 100);
    QCOMPARE(SizeColour(w()), QApplication::palette().color(QPalette::Text));
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("Valmis.."));
    QCOMPARE(StatusTextColour(w()), QApplication::palette().color(QPalette::WindowText));

    // The save writes what the render made, and its report stays.
    typeLimit("1");
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("Kuva ei mahdu 1 kt:hen tässä koossa — pienennä kuvaa"));
    QTest::mouseClick(Find<QPushButton>(&w(), "Button1"), Qt::LeftButton);
    // The save is written to muok_kuva.jpg with exactly the quality-0 render's size, so it writes
    // the render's bytes.
    QCOMPARE(ReadBytes(pictures("muok_kuva.jpg")).size(), qsizetype(bytesAt(0)));
    Find<QCheckBox>(&w(), "limitCheck")->setChecked(false);
    // After a save, unchecking the box keeps the save report in the status rather than going back
    // to "Valmis..".
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), "Kuva tallennettu nimellä: " + pictures("muok_kuva.jpg"));
    QCOMPARE(SizeColour(w()), QApplication::palette().color(QPalette::Text));

    // Turning the limit off takes the warning away.
    Find<QCheckBox>(&w(), "limitCheck")->setChecked(true);
    QCOMPARE(StatusTextColour(w()), kRed);
    Find<QCheckBox>(&w(), "limitCheck")->setChecked(false);
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("Valmis.."));
    // Turning the limit off does not move the quality back: the slider stays at 0.
    QCOMPARE(Find<QSlider>(&w(), "Tb1")->value(), 0);
  }

  // Each row is entered while the box is on and a limit of 45 is in force.
  void refusesABadLimitAndKeepsThePreviousOne_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-5";
    QTest::newRow("not a number") << "abc";
    QTest::newRow("over 100000") << "100001";
  }

  void refusesABadLimitAndKeepsThePreviousOne() {
    QFETCH(QString, typed);
    loadPicture();
    typeLimit("45");
    Find<QCheckBox>(&w(), "limitCheck")->setChecked(true);
    const std::vector<std::uint8_t> before = w().resultJpeg();
    typeLimit(typed);
    // Exactly one dialog. The field goes back to 45, the box stays on and the result's bytes do
    // not change.
    QCOMPARE(dialogs_->informed, QStringList{QString::fromUtf8(kBadLimit)});
    QCOMPARE(Find<QLineEdit>(&w(), "limitField")->text(), QString("45"));
    QVERIFY(Find<QCheckBox>(&w(), "limitCheck")->isChecked());
    QVERIFY(w().resultJpeg() == before);

    // Checking the box with a bad field: the box, then the previous limit.
    Find<QCheckBox>(&w(), "limitCheck")->setChecked(false);
    // Set without Return, so the bad text is only read when the box is checked.
    Find<QLineEdit>(&w(), "limitField")->setText(typed);
    Find<QCheckBox>(&w(), "limitCheck")->setChecked(true);
    // The second dialog comes from checking the box. The render then uses the restored 45, which
    // fits in 45000 bytes.
    QCOMPARE(dialogs_->informed.size(), 2);
    QCOMPARE(Find<QLineEdit>(&w(), "limitField")->text(), QString("45"));
    QVERIFY(w().resultJpeg().size() <= 45000u);
  }

  void anEmptyFieldIsFineWhileOff() {
    // With the box off, neither an empty field nor the upper bound raises a dialog.
    typeLimit("");
    QVERIFY(dialogs_->informed.isEmpty());
    typeLimit("100000");
    QVERIFY(dialogs_->informed.isEmpty());
  }

  void settingsSaveResetAndLoadTheLimit() {
    typeLimit("77");
    // A typed limit enters the stored settings only once the box is on. Before that it stays 0.
    QCOMPARE(w().storedSettings().maxKilobytes, 0);
    Find<QCheckBox>(&w(), "limitCheck")->setChecked(true);
    QCOMPARE(w().storedSettings().maxKilobytes, 77);
    QCOMPARE(w().readSettings().maxKilobytes, 77);
    Command(w(), "tallennaaset")->trigger();
    const std::string path = mitoitin::SettingsFilePath(exe_->path().toStdString());
    QCOMPARE(mitoitin::LoadSettingsFile(path, {}).maxKilobytes, 77);

    // Reset turns the box off, puts back the field's default of 100 and clears the limit.
    Command(w(), "palautaase")->trigger();
    QVERIFY(!Find<QCheckBox>(&w(), "limitCheck")->isChecked());
    QCOMPARE(Find<QLineEdit>(&w(), "limitField")->text(), QString("100"));
    QCOMPARE(w().readSettings().maxKilobytes, 0);

    // A new window takes the saved limit as start-up does.
    cleanup();
    openWindow();
    w().applyStoredSettings(mitoitin::LoadSettingsFile(path, w().storedSettings()));
    QVERIFY(Find<QCheckBox>(&w(), "limitCheck")->isChecked());
    QCOMPARE(Find<QLineEdit>(&w(), "limitField")->text(), QString("77"));
    QCOMPARE(w().readSettings().maxKilobytes, 77);
  }
};

QTEST_MAIN(WindowSizeLimitTest)
#include "window_size_limit_test.moc"
