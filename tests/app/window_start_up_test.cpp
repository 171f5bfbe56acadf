/*
 * Builds a MainWindow over a temporary program folder that holds a written mitoitin.dat and a 64 x
 * 32 logo, then reads the widgets straight after construction.
 */
#include <QButtonGroup>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/main_window.h"
#include "fake_dialogs.h"
#include "window_test_support.h"

using mitoitin::MainWindow;
using mitoitin::testing::FakeDialogs;
using mitoitin::testing::WriteBytes;
using mitoitin::testing::WritePicture;

// A window started on a prepared settings file shows what start-up does with
// it: the preset chosen, quality 0 raised to 90 and shown, the logo loaded,
// the text decoded from Windows-1252.
class WindowStartUpTest : public QObject {
  Q_OBJECT

 private slots:
  void startsOnThePreparedSettingsFile() {
    QTemporaryDir program;
    const QString logo = program.filePath("logo.png");
    QVERIFY(WritePicture(logo, 64, 32));
    // The lines are CRLF-separated, with the logo's full path inserted as UTF-8 among them. The
    // one non-ASCII text line is written in single bytes, and it must come back as "Myydään".
    const QByteArray lines = "\r\n500\r\n500\r\n0\r\n2\r\n0\r\n0\r\nmuok_\r\nMyyd\xe4\xe4n\r\n30\r\n1\r\n"
                             "3\r\n0\r\n" +
                             logo.toUtf8() + "\r\n40\r\n200\r\n3\r\n0\r\n";
    QVERIFY(WriteBytes(program.filePath("mitoitin.dat"), lines));

    FakeDialogs dialogs;
    // The window reads mitoitin.dat from the folder it is given while it is being built, since no
    // other call comes before the checks.
    const auto window = std::make_unique<MainWindow>(dialogs, nullptr, program.path());
    // The first QButtonGroup found is the preset group, and its checked id must agree with
    // preset().
    auto* presets = window->findChild<QButtonGroup*>();
    QVERIFY(presets != nullptr);
    QCOMPARE(presets->checkedId(), 2);
    QCOMPARE(window->preset(), 2);
    QCOMPARE(window->findChild<QSlider*>("Tb1")->value(), 90);
    QCOMPARE(window->findChild<QLineEdit*>("ed1")->text(), QString("90"));
    QCOMPARE(window->findChild<QLineEdit*>("Edit1")->text(), QString("Myydään"));
    QCOMPARE(window->findChild<QLineEdit*>("Edit9")->text(), logo);
    QCOMPARE(window->findChild<QLineEdit*>("Edit10")->text(), QString("40"));
    // The logo's source size matches the written file, so the logo was loaded and not only its
    // path shown.
    QCOMPARE(window->logoSourceSize().width(), 64);
    QCOMPARE(window->logoSourceSize().height(), 32);
    QVERIFY(dialogs.errors.isEmpty());
  }
};

QTEST_MAIN(WindowStartUpTest)
#include "window_start_up_test.moc"
