#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>
#include <algorithm>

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

// Red and green follow x and y modulo 256, so grabbed pixels can be matched to a known position;
// blue is fixed at 128.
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
  // Registers the application resources so that paths like :/tausta.png load in later tests.
  void initTestCase() { InitAppResources(); }

  void helpTextHasFortyLines() {
    const QStringList lines = HelpLines("kuvat.example");
    QCOMPARE(lines.size(), 40);
    QCOMPARE(lines[0], QString("+++ Mitoitin v. 1.13 +++"));
    QCOMPARE(lines[3], QString(11, '*'));
    QCOMPARE(lines[30], QString(44, '*'));
    QCOMPARE(lines[19], QString("Kuva tallennetaan samaan hakemistoon missä alkuperäinen. "
                                "Tai \"Selaa..\" napilla voi valita "));
    QCOMPARE(lines[2], QString("Asennus:"));
    QCOMPARE(lines[8], QString());
    QCOMPARE(lines[9], QString("Käyttö tarkoitus:"));
    QCOMPARE(lines[39], ContactLine());
  }

  // Lines 5-8 tell how the program is set up here, not on Windows.
  void helpTextInstallsOnThisPlatform() {
    const QStringList lines = HelpLines("kuvat.example");
    for (const QString& line : lines) {
      QVERIFY2(!line.contains("C:/") && !line.contains(".exe"), qPrintable(line));
    }
    // Indexes 4 to 7 are joined, so phrases split across lines are still found.
    const QString install = lines.mid(4, 4).join("");
    QVERIFY(install.contains("~/.config/mitoitin/"));
    QVERIFY(install.contains("sovellusvalikosta"));
    QVERIFY(install.contains("pikakuvakkeen työpöydälle"));
    for (int i = 4; i < 8; ++i) QVERIFY(!lines[i].isEmpty());
  }

  void siteNameLine_data() {
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("line");
    QTest::newRow("site name")
        << "kuvat.example"
        << "Kuvia voi myös lähettää kuvat.example kuvapalvelimelle ja näin lisätä helposti "
           "useampia kuvia ";
    // With an empty site, the name and the space after it drop out of the line.
    QTest::newRow("no address") << ""
                                << "Kuvia voi myös lähettää kuvapalvelimelle ja näin lisätä "
                                   "helposti useampia kuvia ";
  }
  void siteNameLine() {
    QFETCH(QString, site);
    QTEST(HelpLines(site)[13], "line");
  }

  void helpWindowShowsTheText() {
    HelpWindow help("kuvat.example");
    QCOMPARE(help.windowTitle(), QString("Ohjeet"));
    QVERIFY(help.Memo1->isReadOnly());
    QCOMPARE(help.Memo1->font().pixelSize(), 16);
    QCOMPARE(help.Memo1->document()->blockCount(), 40);
    QVERIFY(help.Memo1->document()->findBlockByNumber(13).text().contains("kuvat.example"));
    QCOMPARE(help.Memo1->document()->findBlockByNumber(4).text(), HelpLines("")[4]);

    // Changing the site rebuilds the text in place, still with 40 lines.
    help.setSiteName("toinen.example");
    QCOMPARE(help.Memo1->document()->blockCount(), 40);
    QVERIFY(help.Memo1->document()->findBlockByNumber(13).text().contains("toinen.example"));
  }

  void aboutTextHasAnEmptyLine() {
    QCOMPARE(AboutText(), "Versio 1.14\r\r" + ContactLine());
  }

  void fullViewStartsSmallWithTiles() {
    FullViewWindow view;
    QCOMPARE(view.windowTitle(), QString("Täysikokoinen kuva"));
    QCOMPARE(view.size(), QSize(115, 74));
    // Equal minimum and maximum sizes keep the window from being resized.
    QCOMPARE(view.minimumSize(), view.maximumSize());
    const QImage tile(":/tausta.png");
    QCOMPARE(tile.size(), QSize(96, 96));
    const QImage shown = view.grab().toImage();
    QCOMPARE(shown.pixelColor(0, 0), tile.pixelColor(0, 0));
    // The 96-pixel tile repeats across the 115-pixel window, so x 100 shows tile column 4.
    QCOMPARE(shown.pixelColor(100, 70), tile.pixelColor(4, 70));
  }

  void fullViewClientAreaIsThePicture_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("larger") << QSize(640, 480);
    // The rows are larger and smaller than the empty window's 115 by 74, so the window must both
    // grow and shrink to the picture.
    QTest::newRow("smaller") << QSize(50, 20);
  }
  void fullViewClientAreaIsThePicture() {
    QFETCH(QSize, size);
    FullViewWindow view;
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

  // A picture larger than the screen: the window stays within the screen's
  // available area and scroll bars reach the rest of the picture.
  void fullViewFitsTheScreen_data() {
    QTest::addColumn<QSize>("size");
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    QTest::newRow("photo") << QSize(5640, 3172);
    // Taller or wider than the available area by 100 pixels, in one direction only.
    QTest::newRow("tall") << QSize(90, area.height() + 100);
    QTest::newRow("wide") << QSize(area.width() + 100, 60);
  }
  void fullViewFitsTheScreen() {
    QFETCH(QSize, size);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 160));
    const QColor corner(230, 200, 40);
    // A distinct colour in the last pixel shows whether scrolling reaches the picture's far
    // corner.
    picture.setPixelColor(size.width() - 1, size.height() - 1, corner);
    FullViewWindow view;
    view.showPicture(picture);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The failure message prints the frame geometry that fell outside the area.
    QVERIFY2(area.contains(view.frameGeometry()),
             qPrintable(QString("%1,%2 %3x%4")
                            .arg(view.frameGeometry().x())
                            .arg(view.frameGeometry().y())
                            .arg(view.frameGeometry().width())
                            .arg(view.frameGeometry().height())));
    QCOMPARE(view.minimumSize(), view.maximumSize());
    QCOMPARE(view.Image1->size(), size);

    auto* scroll = view.findChild<QScrollArea*>();
    QVERIFY(scroll != nullptr);
    const QSize seen = scroll->viewport()->size();
    // Each scroll range equals the part of the picture that is not visible, or 0 when it fits.
    QCOMPARE(scroll->horizontalScrollBar()->maximum(), std::max(0, size.width() - seen.width()));
    QCOMPARE(scroll->verticalScrollBar()->maximum(), std::max(0, size.height() - seen.height()));
    // The viewport is cut short only in a direction where the picture exceeds the available area.
    QCOMPARE(seen.width() < size.width(), size.width() > area.width());
    QCOMPARE(seen.height() < size.height(), size.height() > area.height());
    scroll->horizontalScrollBar()->setValue(scroll->horizontalScrollBar()->maximum());
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    const QImage shown = scroll->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // After scrolling to both maxima, the viewport's last pixel must be the coloured corner.
    QCOMPARE(shown.pixelColor(seen.width() - 1, seen.height() - 1), corner);
  }

  void screenshotOfFullView() {
    FullViewWindow view;
    view.showPicture(Gradient(200, 120));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    SaveScreenshot(&view, "full_view.png");
    // A window with no picture is also captured.
    FullViewWindow empty;
    empty.show();
    QVERIFY(QTest::qWaitForWindowExposed(&empty));
    SaveScreenshot(&empty, "full_view_empty.png");
  }

  void closingHidesAndTellsTheMainWindow() {
    FullViewWindow view;
    view.showPicture(Gradient(30, 30));
    view.show();
    QSignalSpy closed(&view, &FullViewWindow::closed);
    // close succeeds, but the window only hides and emits closed exactly once.
    QVERIFY(view.close());
    QVERIFY(!view.isVisible());
    QCOMPARE(closed.count(), 1);
    view.show();
    // Showing it again keeps the 30 by 30 size of the last picture.
    QCOMPARE(view.size(), QSize(30, 30));
  }
};

QTEST_MAIN(SecondaryWindowsTest)
#include "secondary_windows_test.moc"
