/*
 * Checks what the main window opens at start-up through openAtStart. A picture argument lists its
 * folder and loads that picture, and a folder argument lists the folder. A relative argument is
 * resolved against the working folder. An argument that cannot be opened is reported in a yellow
 * status bar, and the folder listed last is used instead. Pictures from several folders are
 * refused. With no argument, the folder kept in viimeisin_kansio.dat from the last close is
 * reopened, or the home folder if that folder is gone.
 */
#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "output/settings_file.h"
#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::testing::Find;
using mitoitin::testing::FolderModel;
using mitoitin::testing::ReadBytes;
using mitoitin::testing::StatusColour;
using mitoitin::testing::WriteBytes;
using mitoitin::testing::WritePicture;

// `mitoitin [PICTURE | FOLDER]`, and without one the folder listed when the
// program last closed.
class WindowOpenAtStartTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  // Path of the folder tree's current index, read through the tree's QFileSystemModel; unlike
  // currentFolder(), it carries no trailing slash.
  QString treeFolder() {
    return FolderModel(w())->filePath(Find<QTreeView>(&w(), "sw")->currentIndex());
  }
  // Names of the list's top-level entries in the list's own order.
  QStringList listed() {
    QStringList names;
    const QTreeWidget* list = Find<QTreeWidget>(&w(), "tw");
    for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
    return names;
  }
  QString status() { return Find<QLabel>(&w(), "sb1")->text(); }
  // The file a close writes the listed folder into: the folder's path and a newline, in UTF-8,
  // inside the settings folder of the program's path.
  QString lastFolderFile() {
    return QString::fromStdString(mitoitin::SettingsFolder(exe_->path().toStdString())) +
           "viimeisin_kansio.dat";
  }
  QString kept() { return pictures("Huutonet"); }

 private slots:
  void initTestCase() {
    // The tests close windows; the application itself goes on.
    QApplication::setQuitOnLastWindowClosed(false);
  }

  // Two pictures of distinct sizes, a non-picture file and a subfolder holding one JPEG, so the
  // tests can tell which entries are listed and which folder is current.
  void init() {
    openFreshWindow();
    QVERIFY(WritePicture(pictures("a.png"), 120, 90));
    QVERIFY(WritePicture(pictures("b.png"), 200, 100));
    QVERIFY(WriteBytes(pictures("muistio.txt"), "ei kuva"));
    QVERIFY(QDir(pictures()).mkdir("Huutonet"));
    QVERIFY(WritePicture(kept() + "/myytävä.jpg", 80, 60));
  }

  // Any error or information dialog fails the test, so the failures below must be reported in the
  // status bar alone.
  void cleanup() {
    QVERIFY(dialogs_->errors.isEmpty());
    QVERIFY(dialogs_->informed.isEmpty());
    closeWindow();
  }

  void aPictureArgumentIsShown() {
    w().openAtStart({pictures("b.png")});
    QCOMPARE(w().currentFolder(), pictures());
    QCOMPARE(treeFolder(), folder_->path());
    // Only pictures are listed: the text file and the subfolder are left out.
    QCOMPARE(listed(), (QStringList{"a.png", "b.png"}));
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->currentItem()->text(0), QString("b.png"));
    QVERIFY(w().pictureLoaded());
    // The header shows b.png's own 200 x 100 size, so the argument's picture, not the first one
    // listed, was loaded.
    QCOMPARE(w().headerText(0), QString("Alkuperäinen koko: 200 x 100"));
    QCOMPARE(status(), QString("Valmis.."));
  }

  void aFolderArgumentIsListed() {
    w().openAtStart({kept()});
    QCOMPARE(w().currentFolder(), kept() + "/");
    QCOMPARE(treeFolder(), kept());
    QCOMPARE(listed(), QStringList{"myytävä.jpg"});
    QVERIFY(!w().pictureLoaded());
  }

  // Taken from the folder the program was started in.
  void aRelativeArgumentIsFromTheWorkingFolder() {
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(kept()));
    w().openAtStart({"../b.png"});
    // Restored before any check, so that a failing comparison, which returns at once, cannot leave
    // later tests in the subfolder.
    QDir::setCurrent(before);
    QCOMPARE(w().currentFolder(), pictures());
    QVERIFY(w().pictureLoaded());
  }

  // Arguments are relative to the pictures folder, and %1 stands for that folder in the expected
  // status. In the last row, the newline and the escape character each show as "?".
  void anArgumentThatCannotBeOpenedIsTold_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("told");
    QTest::newRow("missing") << "puuttuu.png" << "Kuvaa tai kansiota ei löydy: %1puuttuu.png";
    QTest::newRow("not a picture") << "muistio.txt" << "Ei kuva eikä kansio: %1muistio.txt";
    QTest::newRow("control characters") << "puuttuu\n\x1b[2J.png"
                                        << "Kuvaa tai kansiota ei löydy: %1puuttuu??[2J.png";
  }

  // The start goes on as without it: at the folder listed last.
  void anArgumentThatCannotBeOpenedIsTold() {
    QFETCH(QString, argument);
    QFETCH(QString, told);
    // Closing after listing the subfolder saves it as the last folder, and the window opened next
    // must fall back to it.
    w().openFolder(kept());
    w().close();
    openWindow();
    w().openAtStart({pictures(argument)});
    QCOMPARE(status(), told.arg(pictures()));
    QCOMPARE(StatusColour(w()), QColor(Qt::yellow));
    QVERIFY(!w().pictureLoaded());
    QCOMPARE(w().currentFolder(), kept() + "/");
  }

  // One picture from the pictures folder and one from its subfolder.
  void picturesOfSeveralFoldersAreRefused() {
    w().openAtStart({pictures("a.png"), kept() + "/myytävä.jpg"});
    QCOMPARE(status(), QString("Avaa yksi kansio tai saman kansion kuvia"));
    QVERIFY(!w().pictureLoaded());
  }

  void startsWhereTheLastRunLeftOff() {
    // Nothing listed: nothing to keep.
    w().close();
    QVERIFY(!QFile::exists(lastFolderFile()));

    openWindow();
    w().openFolder(pictures());
    w().openFolder(kept());
    w().close();
    QCOMPARE(ReadBytes(lastFolderFile()), (kept() + "\n").toUtf8());

    openWindow();
    // An empty argument list reads the kept folder back.
    w().openAtStart({});
    QCOMPARE(w().currentFolder(), kept() + "/");
    QCOMPARE(treeFolder(), kept());
    QCOMPARE(listed(), QStringList{"myytävä.jpg"});
    QCOMPARE(status(), QString("Valmis.."));

    // An argument wins.
    openWindow();
    w().openAtStart({pictures("a.png")});
    QCOMPARE(w().currentFolder(), pictures());
    QVERIFY(w().pictureLoaded());
  }

  // With the kept folder removed, the tree goes to the home folder, the l1 label reads "My
  // Computer" and nothing is listed.
  void startsAtTheHomeFolderWhenTheLastOneIsGone() {
    w().openFolder(kept());
    w().close();
    QVERIFY(QDir(kept()).removeRecursively());
    openWindow();
    w().openAtStart({});
    QCOMPARE(treeFolder(), QDir::homePath());
    QCOMPARE(Find<QLabel>(&w(), "l1")->text(), QString("My Computer"));
    QVERIFY(listed().isEmpty());
  }
};

// Runs every private slot in order, with init before and cleanup after each test.
QTEST_MAIN(WindowOpenAtStartTest)
#include "window_open_at_start_test.moc"
