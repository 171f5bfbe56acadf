#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <fcntl.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

#include "base/file_stamp.h"
#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::FileStamp;
using mitoitin::StampOf;
using mitoitin::testing::ClickEntry;
using mitoitin::testing::Find;
using mitoitin::testing::ListFolder;
using mitoitin::testing::ReadBytes;
using mitoitin::testing::WriteBytes;
using mitoitin::testing::WritePicture;

namespace {

// Puts `bytes` into the file in place (the same file, the same size) and its
// modification time back as it was: to stat it is the file that was read.
bool ReplaceUnseen(const QString& path, const QByteArray& bytes) {
  struct stat before;
  if (::stat(path.toLocal8Bit().constData(), &before) != 0) return false;
  if (!WriteBytes(path, bytes)) return false;
  const timespec times[2] = {before.st_atim, before.st_mtim};
  return ::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0) == 0;
}

// The same, then a later modification time.
bool ReplaceTouched(const QString& path, const QByteArray& bytes) {
  struct stat before;
  if (::stat(path.toLocal8Bit().constData(), &before) != 0) return false;
  if (!WriteBytes(path, bytes)) return false;
  timespec times[2] = {before.st_atim, before.st_mtim};
  times[1].tv_sec += 10;
  return ::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0) == 0;
}

// The top left pixel of the shown picture, blue, green, red.
std::vector<int> Corner(const mitoitin::Bitmap* shown) {
  const std::uint8_t* p = shown->row(0);
  return {p[0], p[1], p[2]};
}

const std::vector<int> kBlue{200, 40, 20};
const std::vector<int> kRed{30, 30, 210};

}  // namespace

// The shown picture is kept decoded: a new size is made from it while its
// file is unchanged, the file is read again when it has changed.
class WindowKeptPictureTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  QByteArray blue_;
  QByteArray red_;

  void show(const QString& name) {
    ClickEntry(w(), name);
    QVERIFY(w().pictureLoaded());
  }

 private slots:
  void init() {
    openFreshWindow();
    // Two BMPs of one size: the same number of bytes, other pixels.
    QVERIFY(WritePicture(pictures("sininen.bmp"), 160, 120, QColor(20, 40, 200)));
    QVERIFY(WritePicture(pictures("punainen.bmp"), 160, 120, QColor(210, 30, 30)));
    blue_ = ReadBytes(pictures("sininen.bmp"));
    red_ = ReadBytes(pictures("punainen.bmp"));
    QCOMPARE(blue_.size(), red_.size());
    QVERIFY(blue_ != red_);
    QVERIFY(WritePicture(pictures("maisema.jpg"), 640, 360));
    ListFolder(w(), pictures());
  }

  void cleanup() {
    QVERIFY(dialogs_->errors.isEmpty());
    closeWindow();
  }

  // The file now holds another picture, unseen by its stamp: what is shown
  // after a new preset or size is the kept picture, not a new read.
  void aNewSizeComesFromTheKeptPicture() {
    show("sininen.bmp");
    QCOMPARE(Corner(w().workingBitmap()), kBlue);
    const std::optional<FileStamp> stamp = StampOf(pictures("sininen.bmp").toStdString());
    QVERIFY(ReplaceUnseen(pictures("sininen.bmp"), red_));
    QVERIFY(StampOf(pictures("sininen.bmp").toStdString()) == stamp);

    w().setPreset(1);
    QCOMPARE(w().workingBitmap()->width(), 600);
    QCOMPARE(Corner(w().workingBitmap()), kBlue);
    w().setPreset(4);
    QLineEdit* width = Find<QLineEdit>(&w(), "e1");
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, "300");
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(w().workingBitmap()->width(), 300);
    QCOMPARE(Corner(w().workingBitmap()), kBlue);
    // A click on it again too.
    show("sininen.bmp");
    QCOMPARE(Corner(w().workingBitmap()), kBlue);
  }

  void aChangedFileIsReadAgain() {
    show("sininen.bmp");
    QVERIFY(ReplaceTouched(pictures("sininen.bmp"), red_));
    w().setPreset(1);
    QCOMPARE(Corner(w().workingBitmap()), kRed);

    // Another file put in its place, by a rename as editors save.
    QVERIFY(QFile::remove(pictures("sininen.bmp")));
    QVERIFY(QFile::copy(pictures("maisema.jpg"), pictures("sininen.bmp")));
    w().setPreset(2);
    QCOMPARE(w().headerText(0), QString("Alkuperäinen koko: 640 x 360"));
  }

  // One picture is kept: the one shown before is read again when it comes back.
  void onlyTheShownPictureIsKept() {
    show("sininen.bmp");
    show("maisema.jpg");
    QVERIFY(ReplaceUnseen(pictures("sininen.bmp"), red_));
    show("sininen.bmp");
    QCOMPARE(Corner(w().workingBitmap()), kRed);
  }

  // Every preset and the custom sizes, from memory, give the bytes a fresh
  // load at that preset gives.
  void sameBytesAsAFreshLoad() {
    for (int preset = 0; preset <= 6; ++preset) {
      w().setPreset(0);
      show("punainen.bmp");
      show("maisema.jpg");
      w().setPreset(preset);
      const std::vector<std::uint8_t> fromMemory = w().resultJpeg();
      show("punainen.bmp");
      show("maisema.jpg");
      QVERIFY2(w().resultJpeg() == fromMemory, qPrintable(QString::number(preset)));
    }
  }
};

QTEST_MAIN(WindowKeptPictureTest)
#include "window_kept_picture_test.moc"
