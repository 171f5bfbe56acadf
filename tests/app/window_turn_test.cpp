/*
 * Drives the main window through its turn and mirror commands and checks what they change: the
 * recorded hand turn, the size texts in the headers, the working bitmap's pixels and the saved
 * JPEG bytes, along with the never-enlarge checkbox and its stored setting. Pictures are written
 * into the folder given by pictures(), the folder is listed, and a picture is opened by clicking
 * its entry. Commands are looked up by object name and triggered as a menu click would trigger
 * them. Each test gets a fresh window from init, and cleanup closes it and then requires that no
 * error dialog was recorded.
 */
#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "imaging/orientation.h"
#include "imaging/png_writer.h"
#include "output/settings_file.h"
#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::Bitmap;
using mitoitin::Turn;
using mitoitin::testing::ClickEntry;
using mitoitin::testing::Command;
using mitoitin::testing::ListFolder;
using mitoitin::testing::WritePicture;
using mitoitin::testing::Find;
using mitoitin::testing::Menu;
using mitoitin::testing::Quadrants;

class WindowTurnTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  // Opens the named entry of the listed folder. A failed QVERIFY here returns only from this
  // helper, so the calling test records the failure but keeps running.
  void show(const QString& name) {
    ClickEntry(w(), name);
    QVERIFY(w().pictureLoaded());
  }
  void run(const char* command) { Command(w(), command)->trigger(); }

 private slots:
  void init() { openFreshWindow(); }

  // The error list is checked after the window is closed, so errors raised while closing also fail
  // the test.
  void cleanup() {
    closeWindow();
    QVERIFY(dialogs_->errors.isEmpty());
  }

  // Each action must exist under its object name, carry its Finnish caption and shortcut, and sit
  // in the Toiminnot menu. The two mirror commands expect an empty QKeySequence, that is, no
  // shortcut.
  void menuHoldsTheFourCommands() {
    const struct {
      const char* name;
      const char* caption;
      QKeySequence keys;
    } kCommands[] = {
        {"kaannavasemmalle", "Käännä vasemmalle", QKeySequence("Ctrl+L")},
        {"kaannaoikealle", "Käännä oikealle", QKeySequence("Ctrl+R")},
        {"peilaavaaka", "Peilaa vaakasuunnassa", QKeySequence()},
        {"peilaapysty", "Peilaa pystysuunnassa", QKeySequence()},
    };
    for (const auto& c : kCommands) {
      QAction* action = Command(w(), c.name);
      QVERIFY(action != nullptr);
      QCOMPARE(action->text(), QString::fromUtf8(c.caption));
      QCOMPARE(action->shortcut(), c.keys);
      QVERIFY(Menu(w(), "Toiminnot")->actions().contains(action));
    }
  }

  // Every turn and mirror, reached through the commands, against the pixels.
  void eightCombinationsGiveTheTurnedPixels() {
    // a.png holds the quadrant pattern that every case compares against; b.png exists only so each
    // case can switch away from a.png and back.
    const Bitmap source = Quadrants(60, 40);
    mitoitin::WritePng(source, pictures("a.png").toStdString());
    QVERIFY(WritePicture(pictures("b.png")));
    ListFolder(w(), pictures());
    // Every case compares the working bitmap pixel for pixel with Turned(source), so the preset
    // set here must leave a 60 x 40 picture at its own size.
    w().setPreset(6);
    // The last two cases combine a turn with a horizontal mirror, and their expected Turn values
    // are spelled out field by field instead of by a named constant.
    const struct {
      std::vector<const char*> commands;
      Turn want;
    } kCases[] = {
        {{}, mitoitin::kNoTurn},
        {{"kaannaoikealle"}, mitoitin::kTurnRight},
        {{"kaannaoikealle", "kaannaoikealle"}, mitoitin::kTurnHalf},
        {{"kaannavasemmalle"}, mitoitin::kTurnLeft},
        {{"peilaavaaka"}, mitoitin::kMirrorHorizontal},
        {{"peilaapysty"}, mitoitin::kMirrorVertical},
        {{"kaannaoikealle", "peilaavaaka"}, Turn{true, false, false}},
        {{"kaannavasemmalle", "peilaavaaka"}, Turn{true, true, true}},
    };
    // Showing b.png and then a.png drops the turn left by the previous case, which is why handTurn
    // is expected to be kNoTurn before the case's commands run.
    for (const auto& c : kCases) {
      show("b.png");
      show("a.png");
      QCOMPARE(w().handTurn(), mitoitin::kNoTurn);
      for (const char* command : c.commands) run(command);
      QCOMPARE(w().handTurn(), c.want);
      QVERIFY(mitoitin::SamePixels(*w().workingBitmap(), Turned(source, c.want)));
    }
  }

  void turnIsKeptAcrossPresetsAndForgottenOnAnotherPicture() {
    QVERIFY(WritePicture(pictures("a.png"), 800, 600));
    QVERIFY(WritePicture(pictures("b.png"), 640, 480));
    ListFolder(w(), pictures());
    show("a.png");
    run("kaannaoikealle");
    // After a right turn the original reads 600 x 800 instead of 800 x 600, and the default preset
    // fits that to 450 x 600.
    QCOMPARE(w().headerText(0), QString("Alkuperäinen koko: 600 x 800"));
    QCOMPARE(w().headerText(1), QString("Muutettu: 450 x 600"));
    // Switching the preset keeps the turn: preset 1 gives 600 x 800 for the turned picture.
    w().setPreset(1);
    QCOMPARE(w().headerText(0), QString("Alkuperäinen koko: 600 x 800"));
    QCOMPARE(w().headerText(1), QString("Muutettu: 600 x 800"));
    // Opening another picture forgets the turn, and returning to a.png shows it unturned again at
    // 800 x 600.
    show("b.png");
    QCOMPARE(w().handTurn(), mitoitin::kNoTurn);
    QCOMPARE(w().headerText(0), QString("Alkuperäinen koko: 640 x 480"));
    show("a.png");
    QCOMPARE(w().headerText(0), QString("Alkuperäinen koko: 800 x 600"));
    // A picture of the same name in another folder is another picture.
    run("kaannaoikealle");
    // other/a.png has the same name and size as the turned a.png, but it must open unturned.
    QTemporaryDir other;
    QVERIFY(WritePicture(other.path() + "/a.png", 800, 600));
    ListFolder(w(), other.path() + "/");
    show("a.png");
    QCOMPARE(w().handTurn(), mitoitin::kNoTurn);
    QCOMPARE(w().headerText(0), QString("Alkuperäinen koko: 800 x 600"));
  }

  // The picture kept in memory is turned: the file is not read again.
  void turningNeedsNoSecondDecode() {
    const Bitmap source = Quadrants(80, 60);
    mitoitin::WritePng(source, pictures("a.png").toStdString());
    ListFolder(w(), pictures());
    w().setPreset(6);
    show("a.png");
    // Once the file is deleted, the left turn can only come from the bitmap already held in
    // memory.
    QVERIFY(QFile::remove(pictures("a.png")));
    run("kaannavasemmalle");
    QVERIFY(mitoitin::SamePixels(*w().workingBitmap(), Turned(source, mitoitin::kTurnLeft)));
  }

  // Turning by hand gives what a picture stored turned gives: the same size,
  // overlay positions and saved bytes.
  void presetAndOverlaysSeeTheTurnedPicture() {
    const Bitmap source = Quadrants(300, 200);
    mitoitin::WritePng(source, pictures("a.png").toStdString());
    // b.png is the same pattern stored already turned right. Rendering it gives the reference size
    // texts, field texts and JPEG bytes.
    mitoitin::WritePng(Turned(source, mitoitin::kTurnRight), pictures("b.png").toStdString());
    ListFolder(w(), pictures());
    // The overlay text is typed into Edit1 and announced through onTextFieldEdited, so both
    // renders carry it and the texts of Edit3 and Edit4 are compared with it in place.
    Find<QLineEdit>(&w(), "Edit1")->setText("Myyty");
    w().onTextFieldEdited();
    show("b.png");
    // resultJpeg is read only after renderShownPicture, so the bytes belong to the picture now
    // shown.
    w().renderShownPicture();
    const std::vector<std::uint8_t> stored = w().resultJpeg();
    const QString x = Find<QLineEdit>(&w(), "Edit3")->text(), y = Find<QLineEdit>(&w(), "Edit4")->text();
    const QString resized = w().headerText(1);
    show("a.png");
    run("kaannaoikealle");
    w().renderShownPicture();
    QCOMPARE(w().headerText(1), resized);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit3")->text(), x);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit4")->text(), y);
    // The hand-turned a.png must encode to exactly the same bytes as the stored-turned b.png.
    QVERIFY(w().resultJpeg() == stored);
  }

  void neverEnlargeKeepsTheOwnSizeAtEachPreset() {
    QVERIFY(WritePicture(pictures("pieni.png"), 320, 240));
    QVERIFY(WritePicture(pictures("suuri.png"), 1200, 900));
    ListFolder(w(), pictures());
    QVERIFY(!Find<QCheckBox>(&w(), "cb4")->isChecked());
    Find<QCheckBox>(&w(), "cb4")->setChecked(true);
    QVERIFY(w().storedSettings().noEnlarge);
    // Sizes expected for the 1200 x 900 picture at presets 0 to 6. Preset 6 keeps it at 1200 x
    // 900, and 320 x 240 is never enlarged at any preset.
    const char* const large[] = {"800 x 600", "600 x 450", "800 x 600", "1000 x 750",
                                 "500 x 375", "667 x 500", "1200 x 900"};
    for (int preset = 0; preset <= 6; ++preset) {
      w().setPreset(preset);
      show("pieni.png");
      QCOMPARE(w().headerText(1), QString("Muutettu: 320 x 240"));
      show("suuri.png");
      QCOMPARE(w().headerText(1), QString("Muutettu: ") + large[preset]);
    }
    // Unchecking shows the preset's size again at once.
    w().setPreset(0);
    show("pieni.png");
    Find<QCheckBox>(&w(), "cb4")->setChecked(false);
    QCOMPARE(w().headerText(1), QString("Muutettu: 800 x 600"));
  }

  // Stored settings go through applyStoredSettings and back unchanged, and the palautaase command
  // clears the checkbox again.
  void neverEnlargeIsStoredAndReset() {
    mitoitin::StoredSettings stored = w().storedSettings();
    QVERIFY(!stored.noEnlarge);
    stored.noEnlarge = true;
    w().applyStoredSettings(stored);
    QVERIFY(Find<QCheckBox>(&w(), "cb4")->isChecked());
    QCOMPARE(w().storedSettings(), stored);
    Command(w(), "palautaase")->trigger();
    QVERIFY(!Find<QCheckBox>(&w(), "cb4")->isChecked());
  }
};

QTEST_MAIN(WindowTurnTest)
#include "window_turn_test.moc"
