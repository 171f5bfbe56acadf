
/*
 * Opens a fresh main window through WindowHarness, with two pictures written in its folder. It
 * then checks what openPicture does with a picture path given at start-up. A listed picture gets
 * its folder listed and is selected and loaded; a name not in the list only lists the folder. No
 * error is reported in either case.
 */
#include <QFileSystemModel>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::testing::WritePicture;
using mitoitin::testing::FolderModel;
using mitoitin::testing::Find;

// The window started with a picture, as the menu entry's %f does.
class OpenPictureTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  QStringList listed() {
    QStringList names;
    // Reads the first column of each top-level item in the tw list, in display order.
    for (int i = 0; i < Find<QTreeWidget>(&w(), "tw")->topLevelItemCount(); ++i) names << Find<QTreeWidget>(&w(), "tw")->topLevelItem(i)->text(0);
    return names;
  }

 private slots:
  void init() {
    openFreshWindow();
    QVERIFY(WritePicture(pictures("a.png")));
    QVERIFY(WritePicture(pictures("b.png"), 200, 100));
  }

  void cleanup() { closeWindow(); }

  void showsTheFolderAndLoadsThePicture() {
    w().openPicture(pictures("b.png"));
    // currentFolder keeps a trailing slash, while the folder tree's path for the current index has
    // none.
    QCOMPARE(w().currentFolder(), folder_->path() + "/");
    QCOMPARE(FolderModel(w())->filePath(Find<QTreeView>(&w(), "sw")->currentIndex()), folder_->path());
    QCOMPARE(listed(), (QStringList{"a.png", "b.png"}));
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->currentItem()->text(0), QString("b.png"));
    QVERIFY(w().pictureLoaded());
    QVERIFY(dialogs_->errors.isEmpty());
  }

  // A name the list does not have (gone, or no picture) lists the folder only.
  void aPictureNotInTheListOnlyListsItsFolder() {
    // init writes neither name; each is opened in turn on the same window.
    for (const QString& name : {QString("puuttuu.png"), QString("muistio.txt")}) {
      w().openPicture(pictures(name));
      QCOMPARE(listed(), (QStringList{"a.png", "b.png"}));
      QVERIFY(!w().pictureLoaded());
      QVERIFY(dialogs_->errors.isEmpty());
    }
  }
};

QTEST_MAIN(OpenPictureTest)
#include "open_picture_test.moc"
