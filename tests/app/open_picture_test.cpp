
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

#include "app/full_view_window.h"
#include "fake_dialogs.h"
#include "window_test_support.h"

using mitoitin::MainWindow;
using mitoitin::FullViewWindow;
using mitoitin::testing::FakeDialogs;
using mitoitin::testing::WritePicture;
using mitoitin::testing::FolderModel;
using mitoitin::testing::Find;

// The window started with a picture, as the menu entry's %f does.
class OpenPictureTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<QTemporaryDir> exe_;
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<FullViewWindow> fullView_;
  std::unique_ptr<MainWindow> window_;

  MainWindow& w() { return *window_; }
  QString picture(const QString& name) const { return folder_->path() + "/" + name; }

  QStringList listed() {
    QStringList names;
    for (int i = 0; i < Find<QTreeWidget>(&w(), "tw")->topLevelItemCount(); ++i) names << Find<QTreeWidget>(&w(), "tw")->topLevelItem(i)->text(0);
    return names;
  }

 private slots:
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    exe_ = std::make_unique<QTemporaryDir>();
    dialogs_ = std::make_unique<FakeDialogs>();
    fullView_ = std::make_unique<FullViewWindow>();
    window_ = std::make_unique<MainWindow>(*dialogs_, fullView_.get());
    w().setExecutableFolder(exe_->path());
    w().show();
    QVERIFY(WritePicture(picture("a.png")));
    QVERIFY(WritePicture(picture("b.png"), 200, 100));
  }

  void cleanup() {
    window_.reset();
    fullView_.reset();
  }

  void showsTheFolderAndLoadsThePicture() {
    w().openPicture(picture("b.png"));
    QCOMPARE(w().currentFolder(), folder_->path() + "/");
    QCOMPARE(FolderModel(w())->filePath(Find<QTreeView>(&w(), "sw")->currentIndex()), folder_->path());
    QCOMPARE(listed(), (QStringList{"a.png", "b.png"}));
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->currentItem()->text(0), QString("b.png"));
    QVERIFY(w().pictureLoaded());
    QVERIFY(dialogs_->errors.isEmpty());
  }

  // A name the list does not have (gone, or no picture) lists the folder only.
  void aPictureNotInTheListOnlyListsItsFolder() {
    for (const QString& name : {QString("puuttuu.png"), QString("muistio.txt")}) {
      w().openPicture(picture(name));
      QCOMPARE(listed(), (QStringList{"a.png", "b.png"}));
      QVERIFY(!w().pictureLoaded());
      QVERIFY(dialogs_->errors.isEmpty());
    }
  }
};

QTEST_MAIN(OpenPictureTest)
#include "open_picture_test.moc"
