/*
 * Checks how the main window responds to user actions. The wait status must be painted before a
 * picture loads, right clicks must leave the file list selection alone, and the folder tree sw
 * (backed by the QFileSystemModel from FolderModel) must neither refresh nor jump on its own. It
 * also checks the start folders handed to the file dialogs and that Qt's own button texts come out
 * in Finnish. Each test opens a fresh window in init and closes it in cleanup.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "app/qt_translations.h"
#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::testing::ClickEntry;
using mitoitin::testing::Command;
using mitoitin::testing::ListFolder;
using mitoitin::testing::WriteBytes;
using mitoitin::testing::WritePicture;
using mitoitin::testing::FolderModel;
using mitoitin::testing::Find;

namespace {

// The texts a label had each time it was drawn.
class PaintedTexts : public QObject {
 public:
  // The filter is installed on construction and removed on destruction, so the object must not
  // outlive the label. Copying is deleted so that only one object owns the registration.
  explicit PaintedTexts(QLabel* label) : label_(label) { label->installEventFilter(this); }
  ~PaintedTexts() override { label_->removeEventFilter(this); }
  PaintedTexts(const PaintedTexts&) = delete;
  PaintedTexts& operator=(const PaintedTexts&) = delete;

  QStringList texts;

 protected:
  // Records the label's text at each paint, which is what was actually on screen. Returning false
  // lets the paint go ahead.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_ && event->type() == QEvent::Paint) texts << label_->text();
    return false;
  }

 private:
  QLabel* label_;
};

// cleanPath makes path comparisons ignore trailing slashes and similar spelling differences.
QString Folder(const QString& path) { return QDir::cleanPath(path); }

}  // namespace

class WindowUserActionsTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  void listTwoPictures() {
    QVERIFY(WritePicture(folder_->filePath("a.png")));
    // b.png is 200 x 300 so it can be told apart from a.png by size.
    QVERIFY(WritePicture(folder_->filePath("b.png"), 200, 300));
    ListFolder(w(), folder_->path());
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->topLevelItemCount(), 2);
  }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void init() { openFreshWindow(); }
  void cleanup() { closeWindow(); }

  // A long load holds the window: "Odota.." must be on screen before it.
  void drawsTheWaitStatusBeforeTheLoad() {
    listTwoPictures();
    // The short wait lets the paints caused by listing happen before the recorder is attached, so
    // only paints around the click are counted.
    QTest::qWait(50);
    const PaintedTexts painted(Find<QLabel>(&w(), "sb1"));
    ClickEntry(w(), "a.png");
    QVERIFY(w().pictureLoaded());
    QVERIFY2(painted.texts.contains("Odota.."), qPrintable(painted.texts.join('|')));
  }

  void rightButtonLeavesTheSelectionAlone() {
    listTwoPictures();
    ClickEntry(w(), "a.png");
    QTreeWidgetItem* shown = Find<QTreeWidget>(&w(), "tw")->currentItem();
    QTreeWidgetItem* other = Find<QTreeWidget>(&w(), "tw")->findItems("b.png", Qt::MatchExactly).front();
    const QPoint centre = Find<QTreeWidget>(&w(), "tw")->visualItemRect(other).center();
    // Both a right click and a right double click on b.png must leave a.png current and as the
    // only selected item.
    QTest::mouseClick(Find<QTreeWidget>(&w(), "tw")->viewport(), Qt::RightButton, {}, centre);
    QTest::mouseDClick(Find<QTreeWidget>(&w(), "tw")->viewport(), Qt::RightButton, {}, centre);
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->currentItem(), shown);
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->selectedItems(), QList<QTreeWidgetItem*>{shown});
    QTest::mouseClick(Find<QTreeWidget>(&w(), "tw")->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->currentItem(), other);
    // A left click does switch pictures: 200 x 300 at the default preset becomes 600 high.
    QCOMPARE(w().workingBitmap()->height(), 600);
  }

  // Folders made elsewhere do not change the tree by themselves.
  void folderTreeDoesNotRefreshByItself() {
    // Kuvat is created before the folder is first listed, so the tree starts with exactly one
    // child.
    QVERIFY(QDir(folder_->path()).mkdir("Kuvat"));
    const QPersistentModelIndex index = FolderModel(w())->index(folder_->path());
    QVERIFY(index.isValid());
    // Expands every ancestor and then the folder itself; the model loads rows asynchronously, so
    // QTRY_COMPARE waits for the one row.
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) Find<QTreeView>(&w(), "sw")->expand(up);
    Find<QTreeView>(&w(), "sw")->expand(index);
    Find<QTreeView>(&w(), "sw")->setCurrentIndex(index);
    Find<QTreeView>(&w(), "sw")->scrollTo(index);
    QTRY_COMPARE(FolderModel(w())->rowCount(index), 1);
    // Gives scrolling time to settle before the scroll bar value is taken as the baseline.
    QTest::qWait(300);
    const int scrolled = Find<QTreeView>(&w(), "sw")->verticalScrollBar()->value();

    for (const char* name : {"uusi1", "uusi2", "uusi3"}) {
      QVERIFY(QDir(folder_->path()).mkdir(name));
    }
    // Three folders made behind the tree's back must not appear within 2 s. The current folder and
    // the scroll position must not move either.
    QTest::qWait(2000);
    QCOMPARE(FolderModel(w())->rowCount(index), 1);
    QCOMPARE(FolderModel(w())->filePath(Find<QTreeView>(&w(), "sw")->currentIndex()), folder_->path());
    QCOMPARE(Find<QTreeView>(&w(), "sw")->verticalScrollBar()->value(), scrolled);
  }

  // The tree scrolls to the user's folder before its siblings have arrived;
  // sorting them in must not push it out of sight.
  void userFolderStaysInViewWhileTheTreeLoads() {
    QDir parent(folder_->path());
    // 200 siblings a000 to a199 sort ahead of m, so their late arrival would push m down if the
    // view did not keep it in sight.
    for (int i = 0; i < 200; ++i) QVERIFY(parent.mkdir(QString("a%1").arg(i, 3, 10, QChar('0'))));
    QVERIFY(parent.mkdir("m"));
    // The window is opened only after all 201 folders exist.
    openWindow();
    const QString mine = folder_->filePath("m");
    const QModelIndex index = FolderModel(w())->index(mine);
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) Find<QTreeView>(&w(), "sw")->expand(up);
    Find<QTreeView>(&w(), "sw")->setCurrentIndex(index);
    Find<QTreeView>(&w(), "sw")->scrollTo(index);
    // Waits until all 201 rows have loaded. After that, m must still be current and lie inside the
    // viewport.
    QTRY_COMPARE(FolderModel(w())->rowCount(FolderModel(w())->index(folder_->path())), 201);
    QTest::qWait(300);
    const QModelIndex shown = Find<QTreeView>(&w(), "sw")->currentIndex();
    QCOMPARE(FolderModel(w())->filePath(shown), mine);
    QVERIFY(Find<QTreeView>(&w(), "sw")->viewport()->rect().contains(Find<QTreeView>(&w(), "sw")->visualRect(shown)));
  }

  void fileDialogsOpenInThePictureFolder() {
    QTest::mouseClick(Find<QPushButton>(&w(), "Button2"), Qt::LeftButton);
    // With no picture shown, the folder dialog starts at the home folder.
    QCOMPARE(dialogs_->folderStarts, QStringList{QDir::homePath()});

    listTwoPictures();
    ClickEntry(w(), "b.png");
    QTest::mouseClick(Find<QPushButton>(&w(), "Button2"), Qt::LeftButton);
    // Once b.png is shown, both the folder dialog and the logo dialog start in its folder.
    QCOMPARE(Folder(dialogs_->folderStarts.last()), Folder(folder_->path()));
    w().chooseLogo();
    QCOMPARE(Folder(dialogs_->pictureStarts.last()), Folder(folder_->path()));

    const QString logo = folder_->filePath("a.png");
    // After a logo is opened, choosing a logo starts at that logo file itself rather than at its
    // folder.
    w().openLogo(logo);
    w().chooseLogo();
    QCOMPARE(dialogs_->pictureStarts.last(), logo);
  }

  void qtOwnTextsAreFinnish() {
    // InstallQtTranslations must succeed, after which Qt's standard buttons read Peru and Avaa.
    QVERIFY(mitoitin::InstallQtTranslations(*qApp));
    QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString("Peru"));
    QCOMPARE(buttons.button(QDialogButtonBox::Open)->text(), QString("Avaa"));
  }
};

QTEST_MAIN(WindowUserActionsTest)
#include "window_user_actions_test.moc"
