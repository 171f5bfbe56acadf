/*
 * Exercises the send button (Button4), which uploads the rendered JPEG to an image host whose
 * address is written next to the executable. The tests then check the clipboard snippet, the
 * Label1 text and colour, the status bar and the dialogs that were raised. Hosts come in three
 * kinds: a PhpHost running image_host.php (the test is skipped when php cannot start), a
 * SilentHost that accepts but never replies, or a free port with no listener. init puts "ennen" on
 * the clipboard so that any unwanted clipboard write shows up. Tests that act during the wait
 * start a single-shot timer before clicking, because the click returns only after the upload ends.
 */
#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "upload/host_address.h"
#include "php_host.h"
#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::MainWindow;
using mitoitin::testing::ClickEntry;
using mitoitin::testing::Command;
using mitoitin::testing::ListFolder;
using mitoitin::testing::StatusColour;
using mitoitin::testing::TextColour;
using mitoitin::testing::WritePicture;
using namespace std::chrono_literals;
using mitoitin::testing::Base;
using mitoitin::testing::Find;
using mitoitin::testing::FreePort;
using mitoitin::testing::PhpHost;

namespace {

// Takes every connection and request and never answers.
class SilentHost {
 public:
  // Listens on any free localhost port. Each accepted socket is counted and everything it sends is
  // read and discarded, so requests arrive but no answer is ever written.
  SilentHost() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++connections_;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->readAll(); });
      }
    });
  }
  // The port is chosen by listen, so the address is only known once the object has been
  // constructed.
  QString base() const { return Base(server_.serverPort()); }
  int connections() const { return connections_; }

 private:
  QTcpServer server_;
  int connections_ = 0;
};

const QColor kBlue(0x00, 0x00, 0xFF);
// Label1 colours the tests expect: green after a successful upload, red after a failed or
// timed-out one.
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

}  // namespace

class WindowUploadTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  // Writes the host address file into the executable's folder exe_, which is where the window's
  // uploads take their address from.
  void useHost(const QString& base) {
    mitoitin::WriteHostAddress(exe_->path().toStdString(), base.toStdString());
  }

  // Writes talo.png into folder_, lists the folder and opens the picture. The send button must be
  // enabled once a picture is shown.
  void loadPicture() {
    QVERIFY(WritePicture(folder_->filePath("talo.png")));
    ListFolder(w(), folder_->path());
    ClickEntry(w(), "talo.png");
    QVERIFY(Find<QPushButton>(&w(), "Button4")->isEnabled());
  }

  // A real mouse click. It returns only when the upload has finished or failed; timers started
  // earlier fire during the wait.
  void send() { QTest::mouseClick(Find<QPushButton>(&w(), "Button4"), Qt::LeftButton); }

 private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

  void init() {
    openFreshWindow();
    QGuiApplication::clipboard()->setText("ennen");
  }

  void cleanup() { closeWindow(); }

  void putsTheLinkSnippetOnTheClipboard() {
    PhpHost host("image_host.php");
    if (!host.ready()) QSKIP("php -S cannot be started");
    useHost(host.base("ok"));
    loadPicture();
    send();
    QVERIFY2(dialogs_->errors.isEmpty(), qPrintable(dialogs_->errors.join('\n')));
    const std::vector<std::uint8_t>& jpeg = w().resultJpeg();
    // The MD5 of the rendered JPEG, in hex, names the file in the snippet that the "ok" host leads
    // the window to build.
    const QString md5 =
        QCryptographicHash::hash(QByteArray(reinterpret_cast<const char*>(jpeg.data()),
                                            static_cast<qsizetype>(jpeg.size())),
                                 QCryptographicHash::Md5)
            .toHex();
    // The same hash appears twice: once for the full picture and once under /t/ for the image tag.
    QCOMPARE(
        QGuiApplication::clipboard()->text(),
        QString("<A HREF=http://kuvat.example/%1.jpg><IMG SRC=http://kuvat.example/t/%1.jpg></A>")
            .arg(md5));
    QCOMPARE(Find<QLabel>(&w(), "Label1")->text(), QString("OK!"));
    QCOMPARE(TextColour(Find<QLabel>(&w(), "Label1")), kGreen);
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(),
             QString("Valmis.. *** Kuvan img tagi löytyy työpöydältä (CTRL + V) ***"));
    QCOMPARE(StatusColour(w()), QColor(0xA6, 0xCA, 0xF0));
    QVERIFY(Find<QPushButton>(&w(), "Button4")->isEnabled());
  }

  // A fresh window has no host address, so sending shows one information box explaining where to
  // set it, and leaves Label1 and the clipboard alone.
  void explainsHowToSetAMissingAddress() {
    loadPicture();
    send();
    QCOMPARE(dialogs_->informed.size(), 1);
    QVERIFY(dialogs_->informed.front().startsWith("Kuvapalvelimen osoitetta ei ole asetettu."));
    QVERIFY(dialogs_->informed.front().contains("Asetukset > Kuvapalvelimen osoite..."));
    QVERIFY(Find<QLabel>(&w(), "Label1")->text().isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("ennen"));
  }

  void reportsAnUploadThatFails_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("errorBox");
    // Only a refused connection raises an error box; a reply without the marker and a time-out are
    // reported through Label1 alone.
    QTest::newRow("answer without the marker") << "nomarker" << false;
    QTest::newRow("time-out") << "silent" << false;
    QTest::newRow("connection refused") << "refused" << true;
  }

  void reportsAnUploadThatFails() {
    QFETCH(QString, host);
    QFETCH(bool, errorBox);
    // Both hosts are built for every row, but the address file points only at the one the row
    // names.
    PhpHost php("image_host.php");
    SilentHost silent;
    if (host == "nomarker") {
      if (!php.ready()) QSKIP("php -S cannot be started");
      useHost(php.base(host));
    } else if (host == "silent") {
      useHost(silent.base());
    } else {
      useHost(Base(FreePort()));
    }
    // The 1.5 s limit ends the silent row within the test's time.
    w().setUploadTimeLimit(1500ms);
    loadPicture();
    send();
    // Every failure ends the same way: "Virhe2!" in red, the clipboard unchanged, the status bar
    // back to "Valmis.." and the send button enabled again.
    QCOMPARE(Find<QLabel>(&w(), "Label1")->text(), QString("Virhe2!"));
    QCOMPARE(TextColour(Find<QLabel>(&w(), "Label1")), kRed);
    QCOMPARE(dialogs_->errors.size(), errorBox ? 1 : 0);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("ennen"));
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("Valmis.."));
    QVERIFY(Find<QPushButton>(&w(), "Button4")->isEnabled());
  }

  // Only the send button waits for the answer: a second upload is refused,
  // every other command runs as usual.
  void runsOtherCommandsWhileWaiting() {
    SilentHost host;
    useHost(host.base());
    w().setUploadTimeLimit(1500ms);
    loadPicture();
    bool enabledWhileWaiting = true;
    QString labelWhileWaiting;
    int widthAfterPreset = 0;
    bool saveEnabledAfterPreset = false;
    bool sendEnabledAfterPreset = true;
    // Runs 300 ms into the wait. It records the send button and label state, attempts a second
    // upload through uploadResult, switches to preset 1, runs two commands and clicks save. All of
    // this must work except the second upload.
    QTimer::singleShot(300ms, &w(), [&] {
      enabledWhileWaiting = Find<QPushButton>(&w(), "Button4")->isEnabled();
      labelWhileWaiting = Find<QLabel>(&w(), "Label1")->text();
      w().uploadResult();
      w().setPreset(1);
      widthAfterPreset = w().workingBitmap()->width();
      saveEnabledAfterPreset = Find<QPushButton>(&w(), "Button1")->isEnabled();
      sendEnabledAfterPreset = Find<QPushButton>(&w(), "Button4")->isEnabled();
      Command(w(), "Muutahakemistonkaikkikuvat1")->trigger();
      Command(w(), "tkuvannimi")->trigger();
      QTest::mouseClick(Find<QPushButton>(&w(), "Button1"), Qt::LeftButton);
    });
    send();
    QVERIFY(!enabledWhileWaiting);
    QCOMPARE(labelWhileWaiting, QString("Odota.."));
    QCOMPARE(TextColour(Find<QLabel>(&w(), "Label1")), kRed);
    // A single connection shows the second upload attempt was refused without contacting the host.
    QCOMPARE(host.connections(), 1);
    // Preset 1 still resizes during the wait: the working bitmap becomes 600 wide. Saving stays
    // enabled while sending stays disabled.
    QCOMPARE(widthAfterPreset, 600);
    QVERIFY(saveEnabledAfterPreset);
    QVERIFY(!sendEnabledAfterPreset);
    QCOMPARE(dialogs_->informed,
             QStringList{"Valitse ensin kansio, johon kuvat tallennetaan! (Selaa..)"});
    QCOMPARE(dialogs_->asked, QStringList{"Kuva tallennetaan lisäämällä nimeen:"});
    // The save click during the wait wrote muok_talo.jpg beside the original.
    QCOMPARE(mitoitin::testing::FilesIn(folder_->path()),
             QStringList({"muok_talo.jpg", "talo.png"}));
    QVERIFY(Find<QPushButton>(&w(), "Button4")->isEnabled());
  }

  void leavesTheClipboardAloneWhenTheWindowCloses() {
    SilentHost host;
    useHost(host.base());
    w().setUploadTimeLimit(1500ms);
    loadPicture();
    // Closing the window mid-wait must end the upload quietly: no clipboard write and no error
    // box.
    QTimer::singleShot(300ms, &w(), [this] { w().close(); });
    send();
    QVERIFY(!w().isVisible());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("ennen"));
    QVERIFY(dialogs_->errors.isEmpty());
  }

  void survivesTheWindowBeingDestroyedDuringTheWait() {
    SilentHost host;
    useHost(host.base());
    w().setUploadTimeLimit(1500ms);
    loadPicture();
    // Ownership moves from the harness to the QPointer, so the timer's delete is the only one. The
    // QPointer becomes null once the window is gone.
    QPointer<MainWindow> window = window_.release();
    QTimer::singleShot(300ms, window, [window] { delete window.data(); });
    // Calls the upload directly. It must return after the window is destroyed during the wait,
    // without writing the clipboard.
    window->uploadResult();
    QVERIFY(window.isNull());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("ennen"));
  }
};

QTEST_MAIN(WindowUploadTest)
#include "window_upload_test.moc"
