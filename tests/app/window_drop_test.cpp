/*
 * Tests dropping files, folders and other data on the main window. Each drop is sent as enter,
 * move and drop events to the window's screen window at a point over the picture list or a chosen
 * field, so Qt routes it to the widget under that point. The window's state is then read back: the
 * listed and selected entries, the folder-tree path, the status label and the loaded picture. For
 * each test, init builds fresh folders with three pictures and a text file, plus one picture in a
 * second folder. cleanup fails the test if any error or information dialog was raised.
 */
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <memory>
#include <sys/stat.h>

#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::testing::Find;
using mitoitin::testing::FolderModel;
using mitoitin::testing::StatusColour;
using mitoitin::testing::WriteBytes;
using mitoitin::testing::WritePicture;

namespace {

// As file managers offer them: the addresses, and as text too.
std::unique_ptr<QMimeData> FileUrls(const QStringList& paths) {
  // Each path becomes a file URL, and that URL's string form is also collected for the plain-text
  // copy.
  auto data = std::make_unique<QMimeData>();
  QList<QUrl> urls;
  QStringList lines;
  for (const QString& path : paths) {
    urls << QUrl::fromLocalFile(path);
    lines << urls.back().toString();
  }
  data->setUrls(urls);
  data->setText(lines.join('\n'));
  return data;
}

// URLs only, with no text part; the web-address refusal uses it.
std::unique_ptr<QMimeData> Urls(const QList<QUrl>& urls) {
  auto data = std::make_unique<QMimeData>();
  data->setUrls(urls);
  return data;
}

}  // namespace

// Drags from a file manager, delivered to the window's screen window at a
// point over the picture list, as the window system delivers them: the drop
// reaches the main window through the widgets under the cursor.
class WindowDropTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  // A second folder holding only d.png; it lets tests drop pictures from two folders and check
  // that a refused drop leaves this folder shown.
  std::unique_ptr<QTemporaryDir> other_;

  // When set, drops aim at the centre of this widget instead of the picture list; init resets it
  // so each test starts over the list.
  const QWidget* overField_ = nullptr;

  // Over the picture list, or the field a test names.
  QPoint overList() {
    const QWidget* under = overField_ != nullptr ? overField_ : Find<QTreeWidget>(&w(), "tw");
    // The centre is mapped into the main window's coordinates, the ones used by events sent to its
    // window handle.
    return under->mapTo(&w(), under->rect().center());
  }

  // True when the window takes the drag as it enters and moves.
  bool dragOver(const QMimeData& data) {
    QDragEnterEvent enter(overList(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    // Sent to the QWindow, not the widget, so Qt itself picks the widget under the point.
    QCoreApplication::sendEvent(w().windowHandle(), &enter);
    // A refused enter ends the drag there, and no move is sent.
    if (!enter.isAccepted()) return false;
    // The move lands 3 pixels right of and below the enter point, so it is a real move rather than
    // a repeat of the enter.
    QDragMoveEvent move(overList() + QPoint(3, 3), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                        &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w().windowHandle(), &move);
    return move.isAccepted();
  }

  // Entered, moved and dropped; true when the drop was taken.
  bool drop(const QMimeData& data) {
    if (!dragOver(data)) return false;
    // The drop follows only an accepted enter and move, as in a real drag.
    return dropOnly(data);
  }

  // Sends the drop alone, so a test can drop after a refused drag or after the file changed since
  // the drag was accepted.
  bool dropOnly(const QMimeData& data) {
    QDropEvent dropped(QPointF(overList()), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                       &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w().windowHandle(), &dropped);
    return dropped.isAccepted();
  }

  QStringList listed() {
    QStringList names;
    const QTreeWidget* list = Find<QTreeWidget>(&w(), "tw");
    // Column 0 of every top-level item, in list order.
    for (int i = 0; i < list->topLevelItemCount(); ++i) names << list->topLevelItem(i)->text(0);
    return names;
  }

  QStringList selected() {
    QStringList names;
    const QTreeWidget* list = Find<QTreeWidget>(&w(), "tw");
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
      if (list->topLevelItem(i)->isSelected()) names << list->topLevelItem(i)->text(0);
    }
    return names;
  }

  QString treeFolder() {
    // The path of the folder tree's current index, read through its file-system model; it has no
    // trailing slash.
    return FolderModel(w())->filePath(Find<QTreeView>(&w(), "sw")->currentIndex());
  }

  QString status() { return Find<QLabel>(&w(), "sb1")->text(); }

 private slots:
  void init() {
    overField_ = nullptr;
    openFreshWindow();
    other_ = std::make_unique<QTemporaryDir>();
    QVERIFY(WritePicture(pictures("a.png"), 120, 90));
    QVERIFY(WritePicture(pictures("b.jpg"), 200, 100));
    QVERIFY(WritePicture(pictures("c.bmp"), 90, 160));
    // A non-picture in the folder: the listing checks show it is left out.
    QVERIFY(WriteBytes(pictures("muistio.txt"), "ei kuva"));
    QVERIFY(WritePicture(other_->filePath("d.png"), 80, 80));
  }

  void cleanup() {
    QVERIFY(dialogs_->errors.isEmpty());
    QVERIFY(dialogs_->informed.isEmpty());
    closeWindow();
  }

  void aDroppedFolderIsListedAndShownInTheTree() {
    QVERIFY(drop(*FileUrls({folder_->path()})));
    // The window's current folder carries a trailing slash, unlike the tree path.
    QCOMPARE(w().currentFolder(), folder_->path() + "/");
    QCOMPARE(treeFolder(), folder_->path());
    QCOMPARE(listed(), (QStringList{"a.png", "b.jpg", "c.bmp"}));
    QVERIFY(!w().pictureLoaded());
    QCOMPARE(status(), QString("Valmis.."));
  }

  void aDroppedPictureIsLoadedAsAClickWould() {
    QVERIFY(drop(*FileUrls({pictures("b.jpg")})));
    QCOMPARE(treeFolder(), folder_->path());
    QCOMPARE(listed(), (QStringList{"a.png", "b.jpg", "c.bmp"}));
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->currentItem()->text(0), QString("b.jpg"));
    QCOMPARE(selected(), QStringList{"b.jpg"});
    QVERIFY(w().pictureLoaded());
    // b.jpg is 200 x 100, and the working bitmap is 800 x 400: the 2:1 shape is kept.
    QCOMPARE(w().workingBitmap()->width(), 800);
    QCOMPARE(w().workingBitmap()->height(), 400);
    QVERIFY(!w().resultJpeg().empty());
  }

  // Over an edit field too: the file is opened, not its name typed in.
  void aDropOverAFieldIsTheWindows() {
    QLineEdit* field = Find<QLineEdit>(&w(), "e1");
    const QString before = field->text();
    overField_ = field;
    QVERIFY(drop(*FileUrls({pictures("b.jpg")})));
    QVERIFY(w().pictureLoaded());
    // The field's text is unchanged, so the path was not inserted as text.
    QCOMPARE(field->text(), before);
  }

  // The first of them is shown; all are selected for the commands on the
  // selection.
  void droppedPicturesOfOneFolderAreSelected() {
    // c.bmp is dropped first: it becomes the current item, while selected() reports list order,
    // a.png then c.bmp.
    QVERIFY(drop(*FileUrls({pictures("c.bmp"), pictures("a.png")})));
    QCOMPARE(w().currentFolder(), folder_->path() + "/");
    QCOMPARE(selected(), (QStringList{"a.png", "c.bmp"}));
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->currentItem()->text(0), QString("c.bmp"));
    QVERIFY(w().pictureLoaded());
    QCOMPARE(w().workingBitmap()->height(), 600);
    // c.bmp is 90 x 160: at height 600 the width is 600 * 90 / 160 = 337.5, rounded to 338.
    QCOMPARE(w().workingBitmap()->width(), 338);
  }

  // kind picks how the dragged data is built; refusal is the expected status text. The last two
  // rows expect a different message from the rest.
  void refusesWhatIsNoPictureOrFolder_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("text") << "text" << "Pudota kuva tai kansio";
    QTest::newRow("not a picture") << "muistio.txt" << "Pudota kuva tai kansio";
    QTest::newRow("a picture and a text file") << "a.png+muistio.txt" << "Pudota kuva tai kansio";
    QTest::newRow("missing") << "puuttuu.png" << "Pudota kuva tai kansio";
    QTest::newRow("web address") << "web" << "Pudota kuva tai kansio";
    QTest::newRow("FIFO named as a picture") << "fifo" << "Pudota kuva tai kansio";
    QTest::newRow("hidden picture") << ".piilo.png" << "Pudota kuva tai kansio";
    QTest::newRow("pictures of two folders") << "two folders" << "Pudota yksi kansio tai saman kansion kuvia";
    QTest::newRow("two folders") << "folder+folder" << "Pudota yksi kansio tai saman kansion kuvia";
  }

  void refusesWhatIsNoPictureOrFolder() {
    QFETCH(QString, kind);
    QFETCH(QString, refusal);
    std::unique_ptr<QMimeData> data;
    if (kind == "text") {
      data = std::make_unique<QMimeData>();
      data->setText(pictures("a.png"));
    } else if (kind == "web") {
      data = Urls({QUrl("https://example.invalid/a.png")});
    } else if (kind == "fifo") {
      // A FIFO with a picture's name; mkfifo must return 0 or the row fails.
      QCOMPARE(::mkfifo(pictures("putki.jpg").toLocal8Bit().constData(), 0600), 0);
      data = FileUrls({pictures("putki.jpg")});
    } else if (kind == ".piilo.png") {
      QVERIFY(WritePicture(pictures(".piilo.png")));
      data = FileUrls({pictures(".piilo.png")});
    } else if (kind == "two folders") {
      // Two pictures, one in each temporary folder.
      data = FileUrls({pictures("a.png"), other_->filePath("d.png")});
    } else if (kind == "folder+folder") {
      data = FileUrls({folder_->path(), other_->path()});
    } else {
      QStringList paths;
      // The default branch splits kind on '+' into names in the picture folder; puuttuu.png is
      // never created.
      for (const QString& name : kind.split('+')) paths << pictures(name);
      data = FileUrls(paths);
    }
    // A known folder is shown first, so the checks after the refused drop can see that nothing
    // changed.
    w().openFolder(other_->path());
    QVERIFY(!dragOver(*data));
    QCOMPARE(status(), refusal);
    // The refusal is shown at drag time, in the status label and in yellow.
    QCOMPARE(StatusColour(w()), QColor(Qt::yellow));
    // Dropped all the same: the window keeps what it shows.
    QVERIFY(!dropOnly(*data));
    // After the forced drop the window still shows the second folder and no loaded picture.
    QCOMPARE(w().currentFolder(), other_->path() + "/");
    QCOMPARE(listed(), QStringList{"d.png"});
    QVERIFY(!w().pictureLoaded());
  }

  // Gone between entering and dropping: refused at the drop.
  void aPictureGoneBeforeTheDropIsRefused() {
    const auto data = FileUrls({pictures("a.png")});
    // The drag is accepted while the file still exists.
    QVERIFY(dragOver(*data));
    QVERIFY(QFile::remove(pictures("a.png")));
    QVERIFY(!dropOnly(*data));
    QCOMPARE(status(), QString("Pudota kuva tai kansio"));
    QVERIFY(!w().pictureLoaded());
    // No folder was opened in this test, so the empty list shows the refused drop listed nothing.
    QVERIFY(listed().isEmpty());
  }
};

QTEST_MAIN(WindowDropTest)
#include "window_drop_test.moc"
