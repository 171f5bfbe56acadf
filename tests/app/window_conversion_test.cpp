/*
 * Tests conversion runs over the pictures folder or over the selected pictures. Each test starts
 * the command and then polls converting() until the run ends. Questions, failed saves and
 * unreadable-picture prompts go through dialogs_, whose onConfirm and onSkipAsked hooks let a test
 * inspect the window, click Peruuta, or close the window while the run waits on a box. The checks
 * fix the order of boxes and progress texts, the final Valmis or Keskeytetty summary, the files
 * left in the target folder, and that other commands do nothing mid-run. One test drives
 * ConversionJob directly, with no window.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

#include "app/conversion_job.h"
#include "base/error.h"
#include "imaging/orientation.h"
#include "imaging/picture_reader.h"
#include "imaging/png_writer.h"
#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::Bitmap;
using mitoitin::BoxAnswer;
using mitoitin::MainWindow;
using mitoitin::testing::ClickEntry;
using mitoitin::testing::Command;
using mitoitin::testing::FilesIn;
using mitoitin::testing::Find;
using mitoitin::testing::FolderModel;
using mitoitin::testing::ListFolder;
using mitoitin::testing::Quadrants;
using mitoitin::testing::ReadBytes;
using mitoitin::testing::WriteBytes;
using mitoitin::testing::WriteNoisyPicture;
using mitoitin::testing::WritePicture;

namespace {

// Texts the window shows when it refuses to convert; the data rows of refusesToConvert compare
// against them.
const char kNoPictures[] = "Valitussa hakemistossa ei ole kuvia!";
const char kNoTarget[] = "Valitse ensin kansio, johon kuvat tallennetaan! (Selaa..)";
const char kNoneSelected[] = "Valitse ensin muunnettavat kuvat listasta!";
// Object names of the folder command and the selected-pictures command, looked up with Command.
const char kFolderCommand[] = "Muutahakemistonkaikkikuvat1";
const char kSelectedCommand[] = "muutavalitut";

// A whole JPEG file: its start and end markers, and Qt decodes it.
bool IsCompleteJpeg(const QString& path) {
  // A file cut off mid-save lacks the end marker, and one with both markers but broken data fails
  // the decode.
  const QByteArray bytes = ReadBytes(path);
  return bytes.startsWith("\xFF\xD8") && bytes.endsWith("\xFF\xD9") && !QImage(path).isNull();
}

}  // namespace

class WindowConversionTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> target_;  // the chosen target folder

  QString target(const QString& name = {}) const { return target_->path() + "/" + name; }
  // Reads the label that the run writes its progress and summary to.
  QString status() { return Find<QLabel>(&w(), "sb1")->text(); }
  QTreeWidget* list() { return Find<QTreeWidget>(&w(), "tw"); }

  void chooseTarget() {
    dialogs_->folder = target_->path();
    QTest::mouseClick(Find<QPushButton>(&w(), "Button2"), Qt::LeftButton);
  }

  void choosePrefix(const QString& prefix) {
    dialogs_->textAnswers = {prefix};
    Command(w(), "tkuvannimi")->trigger();
    QCOMPARE(w().namePrefix(), prefix);
  }

  // Three pictures of different sizes and formats; listed by name they are a.png, b.bmp, c.png,
  // which is the order the run follows, not the order they were written.
  void writeThreePictures() {
    QVERIFY(WritePicture(pictures("c.png"), 200, 150, Qt::darkGreen));
    QVERIFY(WritePicture(pictures("a.png"), 300, 200, Qt::darkBlue));
    QVERIFY(WritePicture(pictures("b.bmp"), 250, 250, Qt::darkRed));
    ListFolder(w(), pictures());
  }

  // Pictures a.png, b.png, ... in list order.
  void writePictures(int count) {
    for (int i = 0; i < count; ++i) {
      // Widths grow by 10 per picture: a.png is 200, b.png 210, and so on up to e.png at 240, so
      // with preset 6 the shown width tells which picture is loaded.
      QVERIFY(WritePicture(pictures(QString("%1.png").arg(QChar('a' + i))), 200 + 10 * i, 150));
    }
    ListFolder(w(), pictures());
  }

  void convert() { Command(w(), kFolderCommand)->trigger(); }

  // The run goes on behind the window: wait for its end, however slow the
  // machine (the thread checker's builds are).
  void waitForTheEnd() { QTRY_VERIFY_WITH_TIMEOUT(!w().converting(), 120000); }

  void convertAndWait() {
    convert();
    waitForTheEnd();
  }

  // Looked up by object name on every call; the dialog may be gone after a run, so callers accept
  // nullptr.
  QProgressDialog* progress() { return w().findChild<QProgressDialog*>("muunnos"); }

 private slots:
  void initTestCase() {
    // The tests close windows; the application itself goes on.
    QApplication::setQuitOnLastWindowClosed(false);
  }

  void init() {
    target_ = std::make_unique<QTemporaryDir>();
    openFreshWindow();
  }

  void cleanup() { closeWindow(); }

  void convertsEveryPictureInListOrder() {
    writeThreePictures();
    chooseTarget();
    // A first run into an empty target asks nothing and reports 3 converted, 0 skipped and 0
    // failed.
    convertAndWait();
    QCOMPARE(FilesIn(target()), (QStringList{"muok_a.jpg", "muok_b.jpg", "muok_c.jpg"}));
    QVERIFY(dialogs_->informed.isEmpty());
    QVERIFY(dialogs_->errors.isEmpty());
    QCOMPARE(status(), QString("Valmis: muunnettu 3, ohitettu 0, epäonnistui 0"));
    QVERIFY(Find<QPushButton>(&w(), "Button1")->isEnabled());

    // Run again: one question per picture, in list order, while its progress
    // shows; Peruuta skips only that picture.
    const QByteArray firstA = ReadBytes(target("muok_a.jpg"));
    const QByteArray firstB = ReadBytes(target("muok_b.jpg"));
    // Changing the quality makes a rewritten file differ from the first run's, so its bytes show
    // whether it was replaced.
    Find<QSlider>(&w(), "Tb1")->setValue(30);
    QStringList progressTexts;
    // Runs while each question is up: the status and the progress dialog's label must read the
    // same text.
    dialogs_->onConfirm = [&] {
      progressTexts << status();
      QCOMPARE(progress()->labelText(), status());
    };
    // Answers in list order: Peruuta on a.png keeps it, Kyllä on b.png replaces it, Ei on c.png
    // keeps it, giving 1 converted and 2 skipped.
    dialogs_->confirmAnswers = {BoxAnswer::Cancel, BoxAnswer::Yes, BoxAnswer::No};
    convertAndWait();
    QCOMPARE(dialogs_->confirmed,
             (QStringList{"Tiedosto on jo olemassa, korvataanko " + target("muok_a.jpg"),
                          "Tiedosto on jo olemassa, korvataanko " + target("muok_b.jpg"),
                          "Tiedosto on jo olemassa, korvataanko " + target("muok_c.jpg")}));
    QCOMPARE(progressTexts, (QStringList{"Muunnetaan 1/3: a.png", "Muunnetaan 2/3: b.bmp",
                                         "Muunnetaan 3/3: c.png"}));
    QCOMPARE(ReadBytes(target("muok_a.jpg")), firstA);
    QVERIFY(ReadBytes(target("muok_b.jpg")) != firstB);
    QCOMPARE(status(), QString("Valmis: muunnettu 1, ohitettu 2, epäonnistui 0"));
    // The progress dialog is gone or hidden once the run ends.
    QVERIFY(progress() == nullptr || !progress()->isVisible());
  }

  // The workers start on the largest files, here the last ones; the
  // questions still come in list order, each with its picture shown and its
  // progress on the status bar and in the dialog.
  void asksInListOrderWithSeveralWorkers() {
    // Eight pictures of widths 100 + 40 * i, each with its own noise seed, and an old vanha file
    // at each result name, so every picture asks.
    const int count = 8;
    QStringList names;
    for (int i = 0; i < count; ++i) {
      names << QString("%1.png").arg(QChar('a' + i));
      QVERIFY(WriteNoisyPicture(pictures(names.last()), 100 + 40 * i, 90, i));
      QVERIFY(WriteBytes(target("muok_" + names.last().left(1) + ".jpg"), "vanha"));
    }
    ListFolder(w(), pictures());
    chooseTarget();
    w().setPreset(6);  // the own size: the shown width tells the picture
    QStringList seen;
    // Records the status text, the shown width and the progress value at each question.
    dialogs_->onConfirm = [&] {
      seen << QString("%1 %2 %3")
                  .arg(status())
                  .arg(w().workingBitmap()->width())
                  .arg(progress()->findChild<QProgressBar*>()->value());
    };
    convertAndWait();
    QStringList expected;
    QStringList questions;
    for (int i = 0; i < count; ++i) {
      // For picture i the record holds its number, its width and a progress value of i: a.png
      // gives Muunnetaan 1/8: a.png 100 0, and h.png gives 8/8: h.png 380 7.
      expected << QString("Muunnetaan %1/%2: %3 %4 %5").arg(i + 1).arg(count).arg(names[i]).arg(100 + 40 * i).arg(i);
      questions << "Tiedosto on jo olemassa, korvataanko " + target("muok_" + names[i].left(1) + ".jpg");
    }
    QCOMPARE(seen, expected);
    QCOMPARE(dialogs_->confirmed, questions);
    // Every written result must be a whole JPEG, whatever order the workers finished in.
    for (const QString& name : FilesIn(target())) QVERIFY2(IsCompleteJpeg(target(name)), qPrintable(name));
    QCOMPARE(status(), QString("Valmis: muunnettu 8, ohitettu 0, epäonnistui 0"));
  }

  // Questions, save failures and unreadable pictures each come up when the
  // run reaches their picture, whatever the workers finished first.
  void boxesOfEveryKindComeInListOrder() {
    // Six pictures a to f: a and e already have a result and ask, b's result name is a directory
    // so its save fails, c is not a picture and asks to skip, and d and f convert plainly.
    writePictures(6);
    QVERIFY(WriteBytes(target("muok_a.jpg"), "vanha"));
    QVERIFY(QDir(target()).mkdir("muok_b.jpg"));
    QVERIFY(WriteBytes(pictures("c.png"), "ei kuva"));
    QVERIFY(WriteBytes(target("muok_e.jpg"), "vanha"));
    chooseTarget();
    QStringList seen;
    // Each record notes the kind of box, the status, and how many information and skip boxes came
    // before it.
    const auto record = [&](const char* kind) {
      seen << QString("%1 %2, %3 told, %4 asked to skip")
                  .arg(kind, status())
                  .arg(dialogs_->informed.size())
                  .arg(dialogs_->skipAsked.size());
    };
    dialogs_->onConfirm = [&] { record("question"); };
    dialogs_->onSkipAsked = [&] { record("skip"); };
    // Skipping c lets the run go on to d, e and f.
    dialogs_->skipAnswers = {true};
    convertAndWait();
    // At c, one save failure, b's, has already been told, so b's box came before c's prompt.
    QCOMPARE(seen, (QStringList{"question Muunnetaan 1/6: a.png, 0 told, 0 asked to skip",
                                "skip Muunnetaan 3/6: c.png, 1 told, 1 asked to skip",
                                "question Muunnetaan 5/6: e.png, 1 told, 1 asked to skip"}));
    QCOMPARE(dialogs_->informed,
             QStringList{"Kuvan tallennus epäonnistui!\n" + target("muok_b.jpg") + ": on kansio"});
    QCOMPARE(FilesIn(target()), (QStringList{"muok_a.jpg", "muok_d.jpg", "muok_e.jpg", "muok_f.jpg"}));
    // a, d, e and f convert, while b and c count as failed.
    QCOMPARE(status(), QString("Valmis: muunnettu 4, ohitettu 0, epäonnistui 2"));
  }

  // With the pictures' own folder as the target: a.png's result pa.jpg
  // replaces a picture of the run, which is converted from its original
  // first; x.jpg's result would share x.bmp's name px.jpg and is skipped.
  void convertsNoPictureBeforeItIsReadAndSkipsASharedName() {
    // Four pictures in distinct colours, so each result's corner pixel shows which picture it came
    // from.
    QVERIFY(WritePicture(pictures("a.png"), 200, 150, Qt::blue));
    QVERIFY(WritePicture(pictures("pa.jpg"), 200, 150, Qt::red));
    QVERIFY(WritePicture(pictures("x.bmp"), 200, 150, Qt::green));
    QVERIFY(WritePicture(pictures("x.jpg"), 200, 150, Qt::yellow));
    ListFolder(w(), pictures());
    // The pictures' own folder is chosen as the target, with the prefix p.
    dialogs_->folder = folder_->path();
    QTest::mouseClick(Find<QPushButton>(&w(), "Button2"), Qt::LeftButton);
    choosePrefix("p");
    convertAndWait();
    // x.jpg would also become px.jpg, a name x.bmp already claimed, so it is skipped with a
    // message and counted as skipped.
    QCOMPARE(dialogs_->informed, QStringList{"Ohitettu: sama tallennusnimi kuin x.bmp"});
    QCOMPARE(dialogs_->confirmed,
             QStringList{"Tiedosto on jo olemassa, korvataanko " + pictures("pa.jpg")});
    // The files starting with p: pa.jpg rewritten from a.png, ppa.jpg from the original pa.jpg,
    // and px.jpg from x.bmp.
    QCOMPARE(FilesIn(pictures()).filter(QRegularExpression("^p")),
             (QStringList{"pa.jpg", "ppa.jpg", "px.jpg"}));
    const auto corner = [this](const QString& name) { return QImage(pictures(name)).pixelColor(2, 2); };
    // ppa.jpg must be red, the colour of the original pa.jpg, which shows pa.jpg was read before
    // a.png's result replaced it.
    QVERIFY2(corner("ppa.jpg").red() > 200 && corner("ppa.jpg").blue() < 60,
             "ppa.jpg is not made from the original pa.jpg");
    QVERIFY(corner("pa.jpg").blue() > 200 && corner("pa.jpg").red() < 60);
    QVERIFY(corner("px.jpg").green() > 200 && corner("px.jpg").red() < 60);
    QCOMPARE(status(), QString("Valmis: muunnettu 3, ohitettu 1, epäonnistui 0"));
  }

  // Five rows: for each command an empty list and a missing target, plus the selected command with
  // nothing selected.
  void refusesToConvert_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("withPictures");
    QTest::addColumn<bool>("withTarget");
    QTest::addColumn<QString>("message");
    for (const char* command : {kFolderCommand, kSelectedCommand}) {
      QTest::addRow("%s, empty list", command) << command << false << true << QString(kNoPictures);
      QTest::addRow("%s, no target folder", command) << command << true << false << QString(kNoTarget);
    }
    QTest::newRow("nothing selected") << kSelectedCommand << true << true << QString(kNoneSelected);
  }

  void refusesToConvert() {
    QFETCH(QString, command);
    QFETCH(bool, withPictures);
    QFETCH(bool, withTarget);
    QFETCH(QString, message);
    if (withPictures) writeThreePictures();
    if (withTarget) chooseTarget();
    // The selection is cleared in every row, so the selected command meets the nothing-selected
    // case once the other checks pass.
    list()->clearSelection();
    Command(w(), qPrintable(command))->trigger();
    // A refused command starts no run, writes nothing in either folder and loads no picture.
    QVERIFY(!w().converting());
    QCOMPARE(dialogs_->informed, QStringList{message});
    QCOMPARE(FilesIn(pictures()).filter("muok_"), QStringList());
    QCOMPARE(FilesIn(target()), QStringList());
    QVERIFY(!w().pictureLoaded());
  }

  // Ctrl and Shift clicks select several pictures; each click loads the one
  // clicked; the command converts the selected ones only, in list order.
  void convertsOnlyTheSelectedPictures() {
    writePictures(5);
    chooseTarget();
    w().setPreset(6);  // the own size: the shown width tells the picture
    // Clicks the centre of the named row with the given keys, as a user would.
    const auto click = [this](const QString& name, Qt::KeyboardModifiers keys) {
      QTreeWidgetItem* item = list()->findItems(name, Qt::MatchExactly).front();
      QTest::mouseClick(list()->viewport(), Qt::LeftButton, keys, list()->visualItemRect(item).center());
    };
    // Selection steps: b, then d added with Ctrl, then e added with Shift, then d removed; e.png
    // stays shown at width 240.
    click("b.png", {});
    click("d.png", Qt::ControlModifier);
    QCOMPARE(w().workingBitmap()->width(), 230);  // d.png, clicked last
    click("e.png", Qt::ShiftModifier);
    QCOMPARE(list()->selectedItems().size(), 3);
    click("d.png", Qt::ControlModifier);  // out of the selection again
    QCOMPARE(list()->selectedItems().size(), 2);
    QCOMPARE(w().workingBitmap()->width(), 240);  // still e.png

    QStringList progressTexts;
    dialogs_->onConfirm = [&] { progressTexts << status(); };
    // Only e has an old result, so the one question reads 2/2, counted over the selected pictures.
    QVERIFY(WriteBytes(target("muok_e.jpg"), "vanha"));
    Command(w(), kSelectedCommand)->trigger();
    waitForTheEnd();
    QCOMPARE(FilesIn(target()), (QStringList{"muok_b.jpg", "muok_e.jpg"}));
    QVERIFY(IsCompleteJpeg(target("muok_e.jpg")));
    QCOMPARE(progressTexts, QStringList{"Muunnetaan 2/2: e.png"});
    QCOMPARE(status(), QString("Valmis: muunnettu 2, ohitettu 0, epäonnistui 0"));
    QVERIFY(dialogs_->informed.isEmpty());
  }

  // "Peruuta" while the third picture is being saved: it is saved whole, the
  // two before stay, none after is written, no temporary file is left.
  void cancelStopsAfterThePictureBeingSaved() {
    writePictures(6);
    chooseTarget();
    QVERIFY(WriteBytes(target("muok_c.jpg"), "vanha"));
    // At the only question, on c, the test clicks the progress dialog's Peruuta button.
    dialogs_->onConfirm = [this] {
      QPushButton* cancel = progress()->findChild<QPushButton*>();
      QCOMPARE(cancel->text(), QString("Peruuta"));
      QTest::mouseClick(cancel, Qt::LeftButton);
    };
    convertAndWait();
    QCOMPARE(dialogs_->confirmed.size(), 1);
    QCOMPARE(FilesIn(target()), (QStringList{"muok_a.jpg", "muok_b.jpg", "muok_c.jpg"}));
    for (const QString& name : FilesIn(target())) QVERIFY2(IsCompleteJpeg(target(name)), qPrintable(name));
    QCOMPARE(FilesIn(pictures()).filter("muok_"), QStringList());
    // The run is reported as Keskeytetty, with c, the picture being saved, counted among the 3
    // converted.
    QCOMPARE(status(), QString("Keskeytetty: muunnettu 3, ohitettu 0, epäonnistui 0"));
    QVERIFY(dialogs_->errors.isEmpty());
    QVERIFY(dialogs_->informed.isEmpty());

    // The window takes commands again.
    dialogs_->onConfirm = nullptr;
    // A second run with no hook fills the folder with all six results.
    convertAndWait();
    QCOMPARE(FilesIn(target()).size(), 6);
  }

  // A picture that cannot be read asks: "Ohita" goes on, "Lopeta" (the
  // default) ends the run as before.
  void unreadablePictureAsksToSkipOrStop_data() {
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QStringList>("saved");
    QTest::addColumn<QString>("summary");
    // With Ohita the run goes past b to c and d; with Lopeta it stops after a; both count b as
    // failed.
    QTest::newRow("Ohita") << true << QStringList{"muok_a.jpg", "muok_c.jpg", "muok_d.jpg"}
                           << QString("Valmis: muunnettu 3, ohitettu 0, epäonnistui 1");
    QTest::newRow("Lopeta") << false << QStringList{"muok_a.jpg"}
                            << QString("Keskeytetty: muunnettu 1, ohitettu 0, epäonnistui 1");
  }

  void unreadablePictureAsksToSkipOrStop() {
    QFETCH(bool, skip);
    QFETCH(QStringList, saved);
    QFETCH(QString, summary);
    writePictures(4);
    // b.png holds text, not a picture, so reading it fails.
    QVERIFY(WriteBytes(pictures("b.png"), "ei kuva"));
    chooseTarget();
    QString statusWhileAsked;
    dialogs_->onSkipAsked = [&] { statusWhileAsked = status(); };
    dialogs_->skipAnswers = {skip};
    convertAndWait();
    QCOMPARE(dialogs_->skipAsked.size(), 1);
    QVERIFY2(dialogs_->skipAsked.front().startsWith("Kuvaa ei voi lukea: " + pictures("b.png")),
             qPrintable(dialogs_->skipAsked.front()));
    // While the prompt is up, the status must have moved on from Odota..
    QVERIFY(statusWhileAsked != "Odota..");
    QCOMPARE(FilesIn(target()), saved);
    QCOMPARE(status(), summary);
    QVERIFY(dialogs_->errors.isEmpty());
  }

  // The box's default, as the run ended before it asked.
  void endsTheRunAtADamagedPicture() {
    writeThreePictures();
    // b.bmp starts with the BMP signature but is cut short, so reading fails; with no skip answer
    // queued, the prompt takes its default and the run ends after a.
    QVERIFY(WriteBytes(pictures("b.bmp"), "BM rikki"));
    chooseTarget();
    convertAndWait();
    QCOMPARE(FilesIn(target()), QStringList{"muok_a.jpg"});
    QCOMPARE(dialogs_->skipAsked.size(), 1);
    QVERIFY(dialogs_->skipAsked.front().contains("b.bmp"));
    QVERIFY(status() != "Odota..");
  }

  // The run and a click then a save by hand go through the same steps.
  void convertsEachPictureAsAClickRendersIt() {
    writeThreePictures();
    chooseTarget();
    // Text, a combo box choice and quality 70 are set so the comparison covers more than a plain
    // conversion.
    Find<QLineEdit>(&w(), "Edit1")->setText("Myydään");
    Find<QComboBox>(&w(), "cb")->setCurrentIndex(4);
    Find<QSlider>(&w(), "Tb1")->setValue(70);
    convertAndWait();
    for (const QString name : {"a.png", "b.bmp", "c.png"}) {
      // Clicking each picture afterwards renders it with the same settings; its result bytes must
      // equal the file the run wrote.
      ClickEntry(w(), name);
      const QByteArray clicked(reinterpret_cast<const char*>(w().resultJpeg().data()),
                               qsizetype(w().resultJpeg().size()));
      QCOMPARE(ReadBytes(target("muok_" + name.left(1) + ".jpg")), clicked);
    }
  }

  void passesOverAPictureGoneSinceTheListing() {
    writeThreePictures();
    chooseTarget();
    // b.bmp is removed after listing, so the run passes over it with no box and counts it as
    // skipped.
    QVERIFY(QFile::remove(pictures("b.bmp")));
    convertAndWait();
    QCOMPARE(FilesIn(target()), (QStringList{"muok_a.jpg", "muok_c.jpg"}));
    QVERIFY(dialogs_->errors.isEmpty());
    QVERIFY(dialogs_->informed.isEmpty());
    QVERIFY(dialogs_->skipAsked.isEmpty());
    QCOMPARE(status(), QString("Valmis: muunnettu 2, ohitettu 1, epäonnistui 0"));
  }

  // Closed while the third picture's question is up: the run ends there and
  // keeps that file; the two saved before stay.
  void stopsWhenTheWindowCloses() {
    writePictures(5);
    chooseTarget();
    QVERIFY(WriteBytes(target("muok_c.jpg"), "vanha"));
    // Closing the window at c's question ends the run there: c's old file is kept and no later
    // picture is written.
    dialogs_->onConfirm = [this] { w().close(); };
    convert();
    QTRY_VERIFY_WITH_TIMEOUT(!w().isVisible(), 120000);
    QVERIFY(!w().converting());
    QCOMPARE(FilesIn(target()), (QStringList{"muok_a.jpg", "muok_b.jpg", "muok_c.jpg"}));
    QCOMPARE(ReadBytes(target("muok_c.jpg")), QByteArray("vanha"));
    QVERIFY(IsCompleteJpeg(target("muok_b.jpg")));
    QVERIFY(dialogs_->errors.isEmpty());
  }

  void survivesTheWindowBeingDestroyedDuringTheRun() {
    writePictures(5);
    chooseTarget();
    QVERIFY(WriteBytes(target("muok_c.jpg"), "vanha"));
    // The window is taken out of the harness so that only the test deletes it; the QPointer turns
    // null once it is gone.
    QPointer<MainWindow> window = window_.release();
    // The window is closed and deleted while its own run waits on the question about c.
    dialogs_->onConfirm = [window] {
      window->close();
      delete window.data();
    };
    window->convertFolder();
    // Waits until the deletion has happened.
    QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 120000);
    QCOMPARE(FilesIn(target()), (QStringList{"muok_a.jpg", "muok_b.jpg", "muok_c.jpg"}));
    QCOMPARE(ReadBytes(target("muok_c.jpg")), QByteArray("vanha"));
    // Calls the run had on their way find nobody and do nothing.
    QTest::qWait(0);
    QVERIFY(dialogs_->errors.isEmpty());
  }

  void ignoresOtherCommandsWhileConverting() {
    writeThreePictures();
    chooseTarget();
    // A second folder command, the selected command, the save button, reset, the prefix command, a
    // folder change and a click all come during the run and must do nothing.
    convert();
    QVERIFY(w().converting());
    convert();
    Command(w(), kSelectedCommand)->trigger();
    QTest::mouseClick(Find<QPushButton>(&w(), "Button1"), Qt::LeftButton);
    Command(w(), "palautaase")->trigger();
    Command(w(), "tkuvannimi")->trigger();
    Find<QTreeView>(&w(), "sw")->setCurrentIndex(FolderModel(w())->index(target_->path()));
    w().onFolderChosen();
    ClickEntry(w(), "c.png");
    waitForTheEnd();
    // Only the first run's three results appear, no box opens, the target checkbox stays enabled
    // and the folder stays the pictures folder.
    QCOMPARE(FilesIn(target()), (QStringList{"muok_a.jpg", "muok_b.jpg", "muok_c.jpg"}));
    QVERIFY(dialogs_->confirmed.isEmpty());
    QVERIFY(dialogs_->informed.isEmpty());
    QVERIFY(dialogs_->asked.isEmpty());
    QVERIFY(Find<QCheckBox>(&w(), "cb1")->isEnabled());
    QCOMPARE(w().currentFolder(), pictures());
  }

  // An error thrown by a call on the window's thread ends the run, as one
  // thrown on the run's own thread would, and reaches `finished`.
  void jobEndsTheRunWithWhatAWindowCallThrew() {
    writePictures(3);
    // Builds a request by hand: every picture of the folder, written into the target folder, with
    // two jobs.
    mitoitin::ConversionRequest request;
    request.pictures = mitoitin::FolderPictures(pictures().toStdString());
    request.naming.useTargetFolder = true;
    request.naming.targetFolder = target().toStdString();
    request.jobs = 2;
    mitoitin::ConversionCallbacks onWindow;
    QStringList reported;
    // The report callback throws on its first picture; the job must end and pass the error text to
    // its finished callback.
    onWindow.report = [&](const mitoitin::PictureReport& report) {
      reported << QString::fromStdString(report.source);
      throw mitoitin::Error("ikkuna");
    };
    bool finished = false;
    std::string error;
    // No start call follows: the test only waits, turning the event loop through QTRY, until
    // finished is set.
    mitoitin::ConversionJob job(request, onWindow,
                                [&](const mitoitin::ConversionSummary&, const std::string& e) {
                                  finished = true;
                                  error = e;
                                });
    QTRY_VERIFY_WITH_TIMEOUT(finished, 120000);
    QCOMPARE(error, std::string("ikkuna"));
    // Only a.png was reported and only its result was written, even with two jobs.
    QCOMPARE(reported, QStringList{pictures("a.png")});
    QCOMPARE(FilesIn(target()), QStringList{"muok_a.jpg"});
  }

  void folderConversionDoesNotTurn() {
    QVERIFY(WritePicture(pictures("a.png"), 800, 600));
    ListFolder(w(), pictures());
    ClickEntry(w(), "a.png");
    QVERIFY(w().pictureLoaded());
    // Turning the shown picture before the run does not turn the saved result, which keeps 800 by
    // 600.
    Command(w(), "kaannaoikealle")->trigger();
    chooseTarget();
    convertAndWait();
    const Bitmap saved = mitoitin::ReadPicture(target("muok_a.jpg").toStdString());
    QCOMPARE(saved.width(), 800);
    QCOMPARE(saved.height(), 600);
  }

  // The conversion leaves the last converted picture shown: a turn then turns
  // that one, not the picture clicked before the run.
  void turnAfterConversionTurnsTheLastConverted() {
    const Bitmap first = Quadrants(60, 40);
    const Bitmap last = Quadrants(50, 30);
    mitoitin::WritePng(first, pictures("a.png").toStdString());
    mitoitin::WritePng(last, pictures("b.png").toStdString());
    ListFolder(w(), pictures());
    // Preset 6 keeps each picture's own size, so the shown bitmap can be compared pixel for pixel.
    w().setPreset(6);
    ClickEntry(w(), "a.png");
    QVERIFY(w().pictureLoaded());
    chooseTarget();
    convertAndWait();
    // The turn applies to b.png, the last one converted, not to a.png, which was clicked before
    // the run.
    Command(w(), "kaannaoikealle")->trigger();
    QVERIFY(mitoitin::SamePixels(*w().workingBitmap(), Turned(last, mitoitin::kTurnRight)));
    QVERIFY(dialogs_->errors.isEmpty());
  }

  void folderConversionMeetsTheLimitPerPicture() {
    for (quint32 seed : {1u, 2u, 3u}) {
      // Noisy pictures of widths 260, 320 and 380, so that their JPEG sizes press against the
      // limit.
      QVERIFY(WriteNoisyPicture(pictures(QString("k%1.png").arg(seed)), 200 + 60 * seed, 240, seed));
    }
    ListFolder(w(), pictures());
    chooseTarget();
    // 25 is typed and taken with Return before the limit checkbox is turned on; the checks below
    // read it as 25000 bytes.
    Find<QLineEdit>(&w(), "limitField")->setText("25");
    Find<QLineEdit>(&w(), "limitField")->setFocus();
    QTest::keyClick(Find<QLineEdit>(&w(), "limitField"), Qt::Key_Return);
    Find<QCheckBox>(&w(), "limitCheck")->setChecked(true);
    convertAndWait();
    const QStringList saved = FilesIn(target());
    QCOMPARE(saved, (QStringList{"muok_k1.jpg", "muok_k2.jpg", "muok_k3.jpg"}));
    QSet<qsizetype> sizes;
    for (const QString& name : saved) {
      const qsizetype size = ReadBytes(target(name)).size();
      QVERIFY2(size <= 25000, qPrintable(name));
      QVERIFY2(size > 20000, qPrintable(name));  // the highest quality, not any that fits
      sizes.insert(size);
    }
    // Three distinct sizes are expected, one per picture.
    QCOMPARE(sizes.size(), 3);
  }
};

QTEST_MAIN(WindowConversionTest)
#include "window_conversion_test.moc"
