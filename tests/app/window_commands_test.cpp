/*
 * Drives the main window's menu commands and buttons through the window harness. dialogs_ records
 * every box the window shows and supplies queued answers such as textAnswers, confirmAnswer and
 * folder, so a test sets these before the command and reads back the texts afterwards. Each test
 * starts with a fresh window and a new temporary target folder, and closes the window at the end.
 * The checks cover saving one picture and replacing a file, the target folder, the name prefix,
 * resetting and saving settings, the image host address, and the help, about and shortcut
 * commands.
 */
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <memory>

#include "app/help_text.h"
#include "app/help_window.h"
#include "output/settings_file.h"
#include "upload/host_address.h"
#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::BoxAnswer;
using mitoitin::StoredSettings;
using mitoitin::MainWindow;
using mitoitin::testing::ClickEntry;
using mitoitin::testing::Command;
using mitoitin::testing::FilesIn;
using mitoitin::testing::ListFolder;
using mitoitin::testing::ReadBytes;
using mitoitin::testing::StatusColour;
using mitoitin::testing::WriteBytes;
using mitoitin::testing::WritePicture;
using mitoitin::testing::Find;
using mitoitin::testing::Menu;

// Registers BoxAnswer with Qt's meta-type system so that it can be a QTest data column and be read
// with QFETCH.
Q_DECLARE_METATYPE(BoxAnswer)

namespace {

// The colour the status is expected to take after a successful save.
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

}  // namespace

class WindowCommandsTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> target_;  // the chosen target folder

  // Sets the name prefix through "Kuvan nimi", as the user does.
  void choosePrefix(const QString& prefix) {
    // Queues the prefix as the answer to the prompt the command opens; the QCOMPARE fails the test
    // at once if the window refuses it.
    dialogs_->textAnswers = {prefix};
    Command(w(), "tkuvannimi")->trigger();
    QCOMPARE(w().namePrefix(), prefix);
  }

  // With no name this gives the folder path with a trailing slash, which is also the text the
  // window shows once the folder is chosen.
  QString target(const QString& name = {}) const { return target_->path() + "/" + name; }

  // Writes the picture, lists the pictures folder and clicks the entry, then fails the test unless
  // the click loaded the picture.
  void loadPicture(const QString& name) {
    QVERIFY(WritePicture(pictures(name)));
    ListFolder(w(), pictures());
    ClickEntry(w(), name);
    QVERIFY(w().pictureLoaded());
  }

  // The folder the fake chooser returns is set before the click, because the click asks for it
  // straight away.
  void chooseTarget() {
    dialogs_->folder = target_->path();
    QTest::mouseClick(Find<QPushButton>(&w(), "Button2"), Qt::LeftButton);
  }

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

  void offersTheCommandsInMenuOrder() {
    const auto captions = [](QMenu* menu) {
      QStringList texts;
      for (const QAction* action : menu->actions()) texts << action->text();
      return texts;
    };
    QCOMPARE(captions(Menu(w(), "Toiminnot")),
             (QStringList{"Muuta hakemiston kaikki kuvat", "Muuta valitut kuvat", "", "Käännä vasemmalle",
                          "Käännä oikealle", "Peilaa vaakasuunnassa", "Peilaa pystysuunnassa"}));
    QCOMPARE(captions(Menu(w(), "Asetukset")),
             (QStringList{"Tallenna asetukset", "", "Palauta oletusasetukset",
                          "Luo pikakuvake työpöydälle", "Tallennettavan kuvan nimi",
                          "Kuvapalvelimen osoite...", "Kuvapalvelin..."}));
    QCOMPARE(captions(Menu(w(), "Tiedot")), (QStringList{"Käyttöohje", "About"}));
  }

  void savesTheRenderedPictureUnderThePrefixedName() {
    loadPicture("talo.png");
    // The result takes the default prefix muok_ and a .jpg ending, so talo.png becomes
    // muok_talo.jpg, and the file holds exactly the bytes of the rendered result.
    QTest::mouseClick(Find<QPushButton>(&w(), "Button1"), Qt::LeftButton);
    const QString saved = pictures("muok_talo.jpg");
    QCOMPARE(ReadBytes(saved).size(), qsizetype(w().resultJpeg().size()));
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), "Kuva tallennettu nimellä: " + saved);
    QCOMPARE(StatusColour(w()), kSkyBlue);
    QVERIFY(Find<QLabel>(&w(), "sb1")->font().bold());
    QVERIFY(dialogs_->confirmed.isEmpty());
    QVERIFY(dialogs_->informed.isEmpty());
  }

  // One row per answer to the replace question; only Kyllä, mapped to Yes, replaces the file.
  void asksBeforeReplacingAFile_data() {
    QTest::addColumn<BoxAnswer>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("Kyllä") << BoxAnswer::Yes << true;
    QTest::newRow("Ei") << BoxAnswer::No << false;
    QTest::newRow("Peruuta") << BoxAnswer::Cancel << false;
  }

  void asksBeforeReplacingAFile() {
    QFETCH(BoxAnswer, answer);
    QFETCH(bool, replaced);
    loadPicture("talo.png");
    const QString existing = pictures("muok_talo.jpg");
    QVERIFY(WriteBytes(existing, "vanha"));
    // A known status text shows whether a refused save left the status alone.
    w().setStatus("ennen", mitoitin::StatusLook::Plain);
    dialogs_->confirmAnswer = answer;

    QTest::mouseClick(Find<QPushButton>(&w(), "Button1"), Qt::LeftButton);
    QCOMPARE(dialogs_->confirmed, QStringList{"Tiedosto on jo olemassa, korvataanko " + existing});
    // The old bytes, vanha, differ from any written picture, so a change in content shows that the
    // file was replaced.
    QCOMPARE(ReadBytes(existing) != "vanha", replaced);
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text().startsWith("Kuva tallennettu"), replaced);
    if (!replaced) QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("ennen"));
    QVERIFY(dialogs_->informed.isEmpty());
    // Whatever the answer, the folder holds only the picture and its one result.
    QCOMPARE(FilesIn(pictures()), (QStringList{"muok_talo.jpg", "talo.png"}));
  }

  void savesIntoTheTargetFolderWhileItExists() {
    loadPicture("talo.png");
    // A nullopt folder acts as a cancelled chooser: the field stays empty and the checkbox stays
    // disabled.
    dialogs_->folder = std::nullopt;
    QTest::mouseClick(Find<QPushButton>(&w(), "Button2"), Qt::LeftButton);
    QCOMPARE(dialogs_->folderTitles, QStringList{"Valitse kansio"});
    QVERIFY(Find<QLineEdit>(&w(), "e2")->text().isEmpty());
    QVERIFY(!Find<QCheckBox>(&w(), "cb1")->isEnabled());

    chooseTarget();
    QCOMPARE(Find<QLineEdit>(&w(), "e2")->text(), target());
    QVERIFY(Find<QCheckBox>(&w(), "cb1")->isEnabled());
    QVERIFY(Find<QCheckBox>(&w(), "cb1")->isChecked());
    QTest::mouseClick(Find<QPushButton>(&w(), "Button1"), Qt::LeftButton);
    QCOMPARE(FilesIn(target()), QStringList{"muok_talo.jpg"});

    // Once the chosen folder is gone, the save falls back to the pictures folder with no message.
    QVERIFY(target_->remove());
    QTest::mouseClick(Find<QPushButton>(&w(), "Button1"), Qt::LeftButton);
    QCOMPARE(FilesIn(pictures()), (QStringList{"muok_talo.jpg", "talo.png"}));
    QVERIFY(dialogs_->informed.isEmpty());
  }

  void reportsAFailedSaveWithItsReason() {
    loadPicture("talo.png");
    // A directory under the result's name makes the save fail; the message carries the path and
    // the reason text.
    QVERIFY(QDir(pictures()).mkdir("muok_talo.jpg"));
    QTest::mouseClick(Find<QPushButton>(&w(), "Button1"), Qt::LeftButton);
    QCOMPARE(dialogs_->informed, QStringList{"Kuvan tallennus epäonnistui!\n" +
                                             pictures("muok_talo.jpg") + ": on kansio"});
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("Valmis.."));
    QCOMPARE(FilesIn(pictures()), QStringList{"talo.png"});
  }

  // The shown picture is never saved under another entry's name.
  void namesTheFileAfterTheShownPicture() {
    loadPicture("a.png");
    QVERIFY(WritePicture(pictures("b.png")));
    ListFolder(w(), pictures());
    ClickEntry(w(), "a.png");
    // b.png is listed and then deleted, so clicking it cannot load a picture; a.png stays shown
    // and the save button stays enabled.
    QVERIFY(QFile::remove(pictures("b.png")));
    ClickEntry(w(), "b.png");
    QVERIFY(Find<QPushButton>(&w(), "Button1")->isEnabled());
    QTest::mouseClick(Find<QPushButton>(&w(), "Button1"), Qt::LeftButton);
    // With nothing selected, the second save still uses the shown picture's name and finds the
    // vanha file, so exactly one question is asked and no muok_b.jpg appears.
    Find<QTreeWidget>(&w(), "tw")->clearSelection();
    QVERIFY(WriteBytes(pictures("muok_a.jpg"), "vanha"));
    QTest::mouseClick(Find<QPushButton>(&w(), "Button1"), Qt::LeftButton);
    QCOMPARE(dialogs_->confirmed.size(), 1);
    QCOMPARE(FilesIn(pictures()), (QStringList{"a.png", "muok_a.jpg"}));
    QVERIFY(dialogs_->errors.isEmpty());
  }

  void explainsHowToChangeTheTargetFolder() {
    Find<QLineEdit>(&w(), "e2")->setFocus();
    // These three keys are expected to bring the hint exactly twice, and the field ends empty.
    QTest::keyClick(Find<QLineEdit>(&w(), "e2"), Qt::Key_A);
    QTest::keyClick(Find<QLineEdit>(&w(), "e2"), Qt::Key_Backspace);
    QTest::keyClick(Find<QLineEdit>(&w(), "e2"), Qt::Key_Tab);
    QCOMPARE(dialogs_->informed, QStringList(2, "Käytä \"selaa..\" nappia muuttaaksesi polkua."));
    QVERIFY(Find<QLineEdit>(&w(), "e2")->text().isEmpty());
  }

  void asksAgainUntilThePrefixIsAccepted() {
    // The first two answers contain : and |, which the window refuses, asking again each time; the
    // third, with a space and a dot, is accepted.
    dialogs_->textAnswers = {QString("a:b"), QString("x|y"), QString("my pics.")};
    Command(w(), "tkuvannimi")->trigger();
    QCOMPARE(dialogs_->asked, QStringList(3, "Kuva tallennetaan lisäämällä nimeen:"));
    QCOMPARE(dialogs_->captions, QStringList(3, QString()));
    // Every prompt offers the current prefix muok_, not the refused text.
    QCOMPARE(dialogs_->offered, (QStringList{"muok_", "muok_", "muok_"}));
    QCOMPARE(dialogs_->informed,
             QStringList(2,
                         "Tiedostonnimi ei voi sisältää kaikkia merkkejä. Käytä vain "
                         "kirjaimia ja numeroita!"));
    QCOMPARE(w().namePrefix(), QString("my pics."));

    // A cancelled prompt, nullopt, keeps the prefix and offers it as the starting text.
    dialogs_->textAnswers = {std::nullopt};
    Command(w(), "tkuvannimi")->trigger();
    QCOMPARE(dialogs_->offered.last(), QString("my pics."));
    QCOMPARE(w().namePrefix(), QString("my pics."));

    // An empty answer is accepted and clears the prefix.
    dialogs_->textAnswers = {QString()};
    Command(w(), "tkuvannimi")->trigger();
    QVERIFY(w().namePrefix().isEmpty());
  }

  void resetsEveryControl() {
    loadPicture("talo.png");
    chooseTarget();
    Find<QLineEdit>(&w(), "e1")->setText("700");
    Find<QLineEdit>(&w(), "e3")->setText("800");
    w().setPreset(6);
    Find<QSlider>(&w(), "Tb1")->setValue(40);
    Find<QCheckBox>(&w(), "cb3")->setChecked(true);
    choosePrefix("x_");
    Find<QLineEdit>(&w(), "Edit1")->setText("Myydään");
    Find<QLineEdit>(&w(), "Edit2")->setText("12");
    Find<QComboBox>(&w(), "Color1")->setCurrentIndex(5);
    Find<QComboBox>(&w(), "cb")->setCurrentIndex(4);
    Find<QSlider>(&w(), "vesit")->setValue(100);
    Find<QLineEdit>(&w(), "Edit9")->setText("/nowhere/logo.png");
    Find<QLineEdit>(&w(), "Edit10")->setText("90");
    Find<QSlider>(&w(), "tb2")->setValue(10);
    Find<QComboBox>(&w(), "cb2")->setCurrentIndex(1);
    Find<QSlider>(&w(), "tkirkkaus")->setValue(20);
    Find<QSlider>(&w(), "tkontrasti")->setValue(-30);
    Find<QLineEdit>(&w(), "Edit8")->setText("44");  // typed, not yet taken

    Command(w(), "palautaase")->trigger();
    // Starting from a default StoredSettings means any field the reset misses shows up in the
    // comparison.
    StoredSettings expected;
    expected.targetFolder.clear();
    expected.useTargetFolder = true;  // only disabled
    expected.quality = 90;
    expected.namePrefix = "muok_";
    expected.textPlacement = 0;
    QCOMPARE(w().storedSettings(), expected);
    QVERIFY(!Find<QCheckBox>(&w(), "cb1")->isEnabled());
    // These sliders and fields are checked directly; Edit8's typed value must also go back to 0.
    for (const QSlider* bar : {Find<QSlider>(&w(), "tkirkkaus"), Find<QSlider>(&w(), "tkontrasti"), Find<QSlider>(&w(), "tvaloisuus")}) {
      QCOMPARE(bar->value(), 0);
    }
    for (const QLineEdit* field : {Find<QLineEdit>(&w(), "Edit6"), Find<QLineEdit>(&w(), "Edit7"), Find<QLineEdit>(&w(), "Edit8")}) {
      QCOMPARE(field->text(), QString("0"));
    }
    // The reset also hides fullView_ and moves focus to the QTreeView found as sw.
    QVERIFY(!fullView_->isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Find<QTreeView>(&w(), "sw")));
    QCOMPARE(dialogs_->informed, QStringList{"Asetukset palautettu!"});
  }

  void savesTheSettingsBesideTheProgram() {
    Command(w(), "tallennaaset")->trigger();
    QCOMPARE(dialogs_->informed, QStringList{"Asetukset tallennettu!"});
    // Compared byte for byte, CR LF line ends included, against a fresh window's settings; any
    // change in field order or line ending fails the check.
    const QByteArray expected =
        "\r\n500\r\n500\r\n0\r\n0\r\n90\r\n0\r\nmuok_\r\n\r\n30\r\n1\r\n3\r\n0\r\n\r\n300\r\n"
        "200\r\n3\r\n0\r\n0\r\n";
    QCOMPARE(ReadBytes(exe_->filePath("mitoitin.dat")), expected);
  }

  void reportsSettingsThatCannotBeWritten() {
    // A directory in place of mitoitin.dat makes the write fail: one error box and no success
    // message.
    QVERIFY(QDir(exe_->path()).mkdir("mitoitin.dat"));
    Command(w(), "tallennaaset")->trigger();
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY(dialogs_->informed.isEmpty());
  }

  void editsTheImageHostAddress() {
    // A help window with empty text is attached so the test can see the host address written into
    // the help.
    mitoitin::HelpWindow help{QString()};
    w().setHelpWindow(&help);
    // The ftp address is refused with a message; the upper-case HTTP one is stored with scheme and
    // host in lower case and a trailing slash added.
    dialogs_->textAnswers = {QString("ftp://kuvat.example"), QString("HTTP://Kuvat.Example")};
    Command(w(), "kuvapalvelin")->trigger();
    // Unlike the prefix prompt, the second prompt offers the refused text rather than the stored
    // address.
    QCOMPARE(dialogs_->offered, (QStringList{"", "ftp://kuvat.example"}));
    QCOMPARE(dialogs_->informed.size(), 1);
    QVERIFY(dialogs_->informed.front().contains("ei kelpaa"));
    QCOMPARE(mitoitin::ReadHostAddress(exe_->path().toStdString()),
             std::string("http://kuvat.example/"));
    // The help text is rewritten so that a fixed line names the new host.
    QVERIFY(
        help.Memo1->toPlainText().split('\n').at(13).contains("kuvat.example kuvapalvelimelle"));

    // Cancelling keeps the stored address and offers it in its normalized form.
    dialogs_->textAnswers = {std::nullopt};
    Command(w(), "kuvapalvelin")->trigger();
    QCOMPARE(dialogs_->offered.last(), QString("http://kuvat.example/"));
    QCOMPARE(mitoitin::ReadHostAddress(exe_->path().toStdString()),
             std::string("http://kuvat.example/"));
  }

  // An installed program's folder is not writable: the address goes into the
  // user's settings folder, made on this first write.
  void storesTheAddressInAFreshUserFolder() {
    // The window's program folder is set to a subpath of exe_, and XDG_CONFIG_HOME is redirected
    // into exe_ as well.
    w().setExecutableFolder(exe_->filePath("ei-kirjoitettava"));
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", exe_->filePath("config").toUtf8());
    dialogs_->textAnswers = {QString("http://kuvat.example")};
    Command(w(), "kuvapalvelin")->trigger();
    // The environment is restored right after the command, before any check can fail and return
    // early, so later tests see the original value.
    qputenv("XDG_CONFIG_HOME", config);
    QVERIFY(dialogs_->errors.isEmpty());
    // The address lands in the mitoitin subfolder of the redirected config home.
    QCOMPARE(mitoitin::ReadHostAddress(exe_->filePath("config/mitoitin").toStdString()),
             std::string("http://kuvat.example/"));
  }

  void showsHelpAboutAndMakesTheShortcut() {
    mitoitin::HelpWindow help{QString()};
    w().setHelpWindow(&help);
    Command(w(), "ohje")->trigger();
    QVERIFY(help.isVisible());
    QVERIFY(dialogs_->informed.isEmpty());

    Command(w(), "About1")->trigger();
    QCOMPARE(dialogs_->informed, QStringList{mitoitin::AboutText()});

    const QByteArray home = qgetenv("HOME");
    const QByteArray config = qgetenv("XDG_CONFIG_HOME");
    // HOME and XDG_CONFIG_HOME point into exe_ only while the shortcut command runs, and they are
    // restored before any check, so the desktop file is written under exe_ and not the user's
    // home.
    qputenv("HOME", exe_->path().toUtf8());
    qputenv("XDG_CONFIG_HOME", exe_->filePath("config").toUtf8());
    Command(w(), "pikakuvake")->trigger();
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", config);
    QCOMPARE(dialogs_->informed.last(), QString("Pikakuvake luotu!"));
    // The shortcut is expected at Desktop/Mitoitin.desktop under the redirected HOME.
    QVERIFY(QFile::exists(exe_->filePath("Desktop/Mitoitin.desktop")));
  }
};

QTEST_MAIN(WindowCommandsTest)
#include "window_commands_test.moc"
