#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

#include "app/app_resources.h"
#include "app/full_view_window.h"
#include "app/help_text.h"
#include "app/help_window.h"

using namespace mitoitin;

namespace {

void SaveScreenshot(QWidget* window, const QString& name) {
  const QString folder = qEnvironmentVariable("MITOITIN_SCREENSHOT_DIR");
  if (!folder.isEmpty()) window->grab().save(QDir(folder).filePath(name));
}

QImage Gradient(int width, int height) {
  QImage picture(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.setPixelColor(x, y, QColor(x % 256, y % 256, 128));
  }
  return picture;
}

}  // namespace

class SecondaryWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InitAppResources(); }

  void helpTextHasFortyLines() {
    const QStringList lines = HelpLines("kuvat.example");
    QCOMPARE(lines.size(), 40);
    QCOMPARE(lines[0], QString("+++ Mitoitin v. 1.13 +++"));
    QCOMPARE(lines[3], QString(11, '*'));
    QCOMPARE(lines[30], QString(44, '*'));
    QCOMPARE(lines[19], QString("Kuva tallennetaan samaan hakemistoon missä alkuperäinen. "
                                "Tai \"Selaa..\" napilla voi valita "));
    QVERIFY(lines[4].endsWith("hakemisto. "));
    QCOMPARE(lines[39], ContactLine());
  }

  void siteNameLine_data() {
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("line");
    QTest::newRow("site name")
        << "kuvat.example"
        << "Kuvia voi myös lähettää kuvat.example kuvapalvelimelle ja näin lisätä helposti "
           "useampia kuvia ";
    QTest::newRow("no address") << ""
                                << "Kuvia voi myös lähettää kuvapalvelimelle ja näin lisätä "
                                   "helposti useampia kuvia ";
  }
  void siteNameLine() {
    QFETCH(QString, site);
    QTEST(HelpLines(site)[13], "line");
  }

  void helpWindowShowsTheText() {
    TForm2 help("kuvat.example");
    QCOMPARE(help.windowTitle(), QString("Ohjeet"));
    QVERIFY(help.Memo1->isReadOnly());
    QCOMPARE(help.Memo1->font().pixelSize(), 16);
    QCOMPARE(help.Memo1->document()->blockCount(), 40);
    QVERIFY(help.Memo1->document()->findBlockByNumber(13).text().contains("kuvat.example"));
    QCOMPARE(help.Memo1->document()->findBlockByNumber(4).text(), HelpLines("")[4]);

    help.setSiteName("toinen.example");
    QCOMPARE(help.Memo1->document()->blockCount(), 40);
    QVERIFY(help.Memo1->document()->findBlockByNumber(13).text().contains("toinen.example"));
  }

  void aboutTextHasAnEmptyLine() {
    QCOMPARE(AboutText(), "Versio 1.14\r\r" + ContactLine());
  }

  void fullViewStartsSmallWithTiles() {
    TForm3 view;
    QCOMPARE(view.windowTitle(), QString("Täysikokoinen kuva"));
    QCOMPARE(view.size(), QSize(115, 74));
    QCOMPARE(view.minimumSize(), view.maximumSize());
    const QImage tile(":/tausta.png");
    QCOMPARE(tile.size(), QSize(96, 96));
    const QImage shown = view.grab().toImage();
    QCOMPARE(shown.pixelColor(0, 0), tile.pixelColor(0, 0));
    QCOMPARE(shown.pixelColor(100, 70), tile.pixelColor(4, 70));
  }

  void fullViewClientAreaIsThePicture_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("larger") << QSize(640, 480);
    QTest::newRow("smaller") << QSize(50, 20);
    QTest::newRow("tall") << QSize(90, 700);
  }
  void fullViewClientAreaIsThePicture() {
    QFETCH(QSize, size);
    TForm3 view;
    const QImage picture = Gradient(size.width(), size.height());
    view.showPicture(picture);
    QCOMPARE(view.size(), size);
    QCOMPARE(view.minimumSize(), size);
    QCOMPARE(view.maximumSize(), size);
    QCOMPARE(view.Image1->geometry(), QRect(QPoint(0, 0), size));
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.pixelColor(size.width() - 1, size.height() - 1),
             picture.pixelColor(size.width() - 1, size.height() - 1));
  }

  void screenshotOfFullView() {
    TForm3 view;
    view.showPicture(Gradient(200, 120));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    SaveScreenshot(&view, "full_view.png");
    TForm3 empty;
    empty.show();
    QVERIFY(QTest::qWaitForWindowExposed(&empty));
    SaveScreenshot(&empty, "full_view_empty.png");
  }

  void closingHidesAndTellsTheMainWindow() {
    TForm3 view;
    view.showPicture(Gradient(30, 30));
    view.show();
    QSignalSpy closed(&view, &TForm3::closed);
    QVERIFY(view.close());
    QVERIFY(!view.isVisible());
    QCOMPARE(closed.count(), 1);
    view.show();
    QCOMPARE(view.size(), QSize(30, 30));
  }
};

QTEST_MAIN(SecondaryWindowsTest)
#include "secondary_windows_test.moc"
