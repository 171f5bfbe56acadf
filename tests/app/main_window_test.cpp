/*
 * Drives the main window with real mouse and key events and checks its fixed pixel layout, how
 * typed fields are corrected, and how loading, resizing and rendering a picture update the
 * headers, the preview and the encoded JPEG. Each test opens a fresh window in init and closes it
 * in cleanup through WindowHarness, which also provides folder_, dialogs_ and fullView_. Controls
 * are found by object name with Find, so renaming an object breaks these tests. Pictures are
 * written into folder_, the folder is listed through the folder tree, and the file is picked from
 * the file list, as a user would.
 */
#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "app/main_window.h"
#include "imaging/text_render.h"
#include "pipeline/renderer.h"
#include "window_harness.h"
#include "window_test_support.h"

using mitoitin::MainWindow;
using mitoitin::testing::Find;
using mitoitin::testing::StatusColour;
using mitoitin::testing::WritePicture;
using mitoitin::testing::FolderModel;

class MainWindowTest : public QObject, private mitoitin::testing::WindowHarness {
  Q_OBJECT

 private:
  // Selects the folder in the tree and double-clicks it, as the user does.
  void listFolder(const QString& path) {
    // A folder whose parents are collapsed has no visual rectangle, so each ancestor is expanded
    // before the item is selected.
    const QModelIndex index = FolderModel(w())->index(path);
    QVERIFY(index.isValid());
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) Find<QTreeView>(&w(), "sw")->expand(up);
    Find<QTreeView>(&w(), "sw")->setCurrentIndex(index);
    Find<QTreeView>(&w(), "sw")->scrollTo(index);
    // QFileSystemModel fills in rows in the background, so this waits until the row is laid out;
    // otherwise the clicks would land on nothing.
    QTRY_VERIFY(Find<QTreeView>(&w(), "sw")->visualRect(index).isValid());
    const QPoint centre = Find<QTreeView>(&w(), "sw")->visualRect(index).center();
    // A real double click arrives as a click followed by the double-click press.
    QTest::mouseClick(Find<QTreeView>(&w(), "sw")->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(Find<QTreeView>(&w(), "sw")->viewport(), Qt::LeftButton, {}, centre);
  }

  void clickEntry(const QString& name, Qt::MouseButton button = Qt::LeftButton) {
    // Exactly one match is required so the click cannot land on another entry with the same text.
    const QList<QTreeWidgetItem*> found = Find<QTreeWidget>(&w(), "tw")->findItems(name, Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    const QPoint centre = Find<QTreeWidget>(&w(), "tw")->visualItemRect(found.front()).center();
    QTest::mouseClick(Find<QTreeWidget>(&w(), "tw")->viewport(), button, {}, centre);
  }

  void loadPortrait() {
    // A 600 x 800 portrait; the worked sizes in the tests below all start from these dimensions.
    QVERIFY(WritePicture(folder_->filePath("A.png"), 600, 800));
    listFolder(folder_->path());
    clickEntry("A.png");
    QVERIFY(w().pictureLoaded());
  }

  // Without Enter, focus moves to the file list, so the field loses focus; that is the other
  // moment when a field's value is corrected.
  void typeInto(QLineEdit* field, const QString& text, bool pressEnter) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    if (pressEnter) {
      QTest::keyClick(field, Qt::Key_Return);
    } else {
      Find<QTreeWidget>(&w(), "tw")->setFocus();
    }
  }

  void clickTab(int page) {
    QTabBar* bar = Find<QTabWidget>(&w(), "tnb")->tabBar();
    // Clicks the centre of the tab as a user would, so the window's response to a tab click is
    // what gets tested.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
  }

 private slots:
  void init() { openFreshWindow(); }
  void cleanup() { closeWindow(); }

  void startsWithTheWindowDefaults() {
    QCOMPARE(w().windowTitle(), QString("Mitoitin"));
    // The layout uses fixed pixels, so the central widget's default size is checked exactly.
    QCOMPARE(w().centralWidget()->size(), QSize(799, 537));
    QCOMPARE(Find<QSlider>(&w(), "Tb1")->value(), 90);
    QCOMPARE(Find<QLineEdit>(&w(), "ed1")->text(), QString("90"));
    QCOMPARE(w().preset(), 0);
    // The three fields tied to the colour sliders all start at zero.
    for (QLineEdit* field : {Find<QLineEdit>(&w(), "Edit6"), Find<QLineEdit>(&w(), "Edit7"), Find<QLineEdit>(&w(), "Edit8")}) QCOMPARE(field->text(), "0");
    QCOMPARE(Find<QComboBox>(&w(), "cb")->currentText(), QString("Oikea alareuna"));
    QCOMPARE(Find<QComboBox>(&w(), "cb2")->currentText(), QString("Oikea alareuna"));
    QCOMPARE(Find<QSlider>(&w(), "tb2")->value(), 200);
    QCOMPARE(Find<QComboBox>(&w(), "Color1")->currentText(), QString("Black"));
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->topLevelItemCount(), 0);
    QCOMPARE(Find<QLabel>(&w(), "l1")->text(), QString("My Computer"));
    QCOMPARE(w().namePrefix(), QString("muok_"));
    QVERIFY(w().currentFolder().endsWith('/'));
    QVERIFY(!w().pictureLoaded());
    QVERIFY(!Find<QPushButton>(&w(), "Button1")->isEnabled());
    QVERIFY(!Find<QPushButton>(&w(), "Button4")->isEnabled());
    QVERIFY(!Find<QCheckBox>(&w(), "cb1")->isEnabled());
    QVERIFY(Find<QHeaderView>(&w(), "he1")->isHidden());
    QVERIFY(Find<QLabel>(&w(), "image1")->isHidden());
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("Valmis.."));
    QCOMPARE(Find<QTabWidget>(&w(), "tnb")->currentIndex(), 0);
    const QStringList pages = {"Päävalikko", "Pakkaus", "Värit", "Tekstin lisäys",
                               "Kuvan lisäys (logo)"};
    for (int i = 0; i < pages.size(); ++i) QCOMPARE(Find<QTabWidget>(&w(), "tnb")->tabText(i), pages[i]);
    QCOMPARE(Find<QRadioButton>(&w(), "rg6")->text(), QString("Pidä originaali koko"));
  }

  void placesControlsAndFollowsTheRightEdge_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<int>("shift");  // how far it moves when the window widens by 100
    // A row with shift 100 is anchored to the right edge and moves by the full widening, while
    // shift 0 stays put; the status label must always stay as wide as the central widget.
    QTest::newRow("sw") << "sw" << QRect(0, 25, 200, 485) << 0;
    QTest::newRow("tw") << "tw" << QRect(199, 25, 193, 485) << 100;
    QTest::newRow("he1") << "he1" << QRect(395, 0, 400, 25) << 100;
    QTest::newRow("tnb") << "tnb" << QRect(395, 328, 400, 177) << 100;
    QTest::newRow("Button1") << "Button1" << QRect(8, 12, 161, 25) << 0;
    QTest::newRow("rg") << "rg" << QRect(200, 0, 185, 145) << 0;
    QTest::newRow("e1") << "e1" << QRect(336, 84, 41, 21) << 0;
    QTest::newRow("Tb1") << "Tb1" << QRect(72, 32, 217, 45) << 0;
    QTest::newRow("Edit10") << "Edit10" << QRect(80, 48, 41, 21) << 0;
  }

  void placesControlsAndFollowsTheRightEdge() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(int, shift);
    auto* control = w().findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), place);
    w().resize(w().width() + 100, w().height());
    QCOMPARE(control->x(), place.x() + shift);
    QCOMPARE(Find<QLabel>(&w(), "sb1")->width(), w().centralWidget()->width());
  }

  // The layout is in fixed pixels, so a wider font clips captions.
  void fitsEveryCaption() {
    // The width needed is the indicator, the label spacing and the text advance, all taken from
    // the radio's own style and font, so the check holds under any style.
    for (const QRadioButton* radio : Find<QGroupBox>(&w(), "rg")->findChildren<QRadioButton*>()) {
      const QStyle* style = radio->style();
      const int needed = style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, radio) +
                         style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, radio) +
                         radio->fontMetrics().horizontalAdvance(radio->text());
      QVERIFY2(needed <= radio->width(), qPrintable(radio->text()));
    }
    for (const QPushButton* button : {Find<QPushButton>(&w(), "Button1"), Find<QPushButton>(&w(), "Button2"), Find<QPushButton>(&w(), "Button4"), Find<QPushButton>(&w(), "Button3"),
                                      Find<QPushButton>(&w(), "BitBtn1")}) {
      // The text advance plus a small margin must fit inside each button's fixed width.
      QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(),
               qPrintable(button->text()));
    }
    loadPortrait();
    // Header section 2 is read only after a picture is loaded, because its text exists only then.
    const QString widest = w().headerText(2);
    QVERIFY(Find<QHeaderView>(&w(), "he1")->fontMetrics().horizontalAdvance(widest) + 8 <= Find<QHeaderView>(&w(), "he1")->sectionSize(2));
  }

  void listsOnlyPictureFilesWithTheirIcons() {
    // A BMP saved as b.JPG is still listed, so listing goes by extension whatever its case. The
    // hidden .jpg, the text file and the folder named d.jpg are skipped, which leaves two entries,
    // and their UserRole icon values differ (4 for the PNG, 1 for the JPG name).
    QVERIFY(WritePicture(folder_->filePath("A.png"), 20, 10));
    QVERIFY(WritePicture(folder_->filePath("b.JPG"), 20, 10, QColor(40, 90, 160), "BMP"));
    QVERIFY(WritePicture(folder_->filePath(".hidden.jpg"), 20, 10, QColor(40, 90, 160), "BMP"));
    QFile text(folder_->filePath("c.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.close();
    QVERIFY(QDir(folder_->path()).mkdir("d.jpg"));

    listFolder(folder_->path());

    QCOMPARE(Find<QLabel>(&w(), "l1")->text(), folder_->path());
    // currentFolder always carries a trailing slash, unlike the label's text.
    QCOMPARE(w().currentFolder(), folder_->path() + "/");
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->topLevelItemCount(), 2);
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->topLevelItem(0)->text(0), QString("A.png"));
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 4);
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->topLevelItem(1)->text(0), QString("b.JPG"));
    QCOMPARE(Find<QTreeWidget>(&w(), "tw")->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 1);
    QVERIFY(!w().pictureLoaded());
  }

  // Preset 0 scales 600 x 800 by 0.75 to 450 x 600, which is also the working bitmap's width, and
  // the preview shows half of that, 225 x 300. Edit5 shows the encoded JPEG's size in kilobytes
  // through Kilobytes.
  void loadsAPortraitWithTheHuutonetPreset() {
    loadPortrait();
    QCOMPARE(w().headerText(0), QString("Alkuperäinen koko: 600 x 800"));
    QCOMPARE(w().headerText(1), QString("Muutettu: 450 x 600"));
    QCOMPARE(w().headerText(2), QString("Kuvassa: 225 x 300"));
    QCOMPARE(w().workingBitmap()->width(), 450);
    QCOMPARE(Find<QLabel>(&w(), "image1")->size(), QSize(225, 300));
    // The preview keeps a fixed offset from the header's x, so it moves with the header when the
    // window widens.
    QCOMPARE(Find<QLabel>(&w(), "image1")->x(), Find<QHeaderView>(&w(), "he1")->x() + 88);
    QCOMPARE(Find<QLabel>(&w(), "image1")->y(), 25);
    QVERIFY(Find<QLabel>(&w(), "image1")->isVisible());
    QVERIFY(Find<QHeaderView>(&w(), "he1")->isVisible());
    QVERIFY(Find<QPushButton>(&w(), "Button1")->isEnabled());
    QVERIFY(Find<QPushButton>(&w(), "Button4")->isEnabled());
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("Valmis.."));
    QVERIFY(!w().resultJpeg().empty());
    QCOMPARE(Find<QLineEdit>(&w(), "Edit5")->text(),
             QString::number(mitoitin::Kilobytes(w().resultJpeg().size())));
    QVERIFY(dialogs_->errors.isEmpty());

    // The preview stays centred over its band when the window grows.
    w().resize(w().width() + 60, w().height());
    QCOMPARE(Find<QLabel>(&w(), "image1")->x(), Find<QHeaderView>(&w(), "he1")->x() + 88);
  }

  void reloadsWhenThePresetOrACustomSizeChanges() {
    loadPortrait();
    // rg6 keeps 600 x 800. rg4 gives width 500 and height 800 × 500 / 600 = 666.7, rounded to 667;
    // typing 250 into e1 gives 250 x 333, while the preview stays 225 x 300.
    QTest::mouseClick(Find<QRadioButton>(&w(), "rg6"), Qt::LeftButton);
    QCOMPARE(w().headerText(1), QString("Muutettu: 600 x 800"));

    QTest::mouseClick(Find<QRadioButton>(&w(), "rg4"), Qt::LeftButton);
    QCOMPARE(w().headerText(1), QString("Muutettu: 500 x 667"));
    typeInto(Find<QLineEdit>(&w(), "e1"), "250", true);
    QCOMPARE(w().headerText(1), QString("Muutettu: 250 x 333"));
    QCOMPARE(w().headerText(2), QString("Kuvassa: 225 x 300"));

    QTest::mouseClick(Find<QRadioButton>(&w(), "rg0"), Qt::LeftButton);
    QCOMPARE(w().headerText(1), QString("Muutettu: 450 x 600"));
    // With preset 0 a custom size is corrected but the picture is not reloaded.
    Find<QLabel>(&w(), "image1")->hide();
    // The preview was hidden first so that a reload would be visible: 50 is raised to 100, but the
    // preview stays hidden.
    typeInto(Find<QLineEdit>(&w(), "e3"), "50", true);
    QCOMPARE(Find<QLineEdit>(&w(), "e3")->text(), QString("100"));
    QVERIFY(Find<QLabel>(&w(), "image1")->isHidden());
  }

  void correctsFieldsWhenLeftOrOnEnter_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enter");
    QTest::addColumn<QString>("shown");
    // e1 is held to 100..1200 and becomes 500 when it is not a number, as an empty e3 does. Edit6
    // is held to -255..255, trailing letters are cut ("300x" → 300 → 255), and "-12x" comes out as
    // 12 with its sign dropped.
    QTest::newRow("e1 below range") << "e1" << "50" << true << "100";
    QTest::newRow("e1 not a number") << "e1" << "abc" << true << "500";
    QTest::newRow("e1 above range, left") << "e1" << "5000" << false << "1200";
    QTest::newRow("e3 empty, left") << "e3" << "" << false << "500";
    QTest::newRow("Edit6 below range, left") << "Edit6" << "-300" << false << "-255";
    QTest::newRow("Edit6 trailing letter") << "Edit6" << "300x" << true << "255";
    QTest::newRow("Edit6 sign dropped") << "Edit6" << "-12x" << false << "12";
    QTest::newRow("Edit7 letters") << "Edit7" << "abc" << true << "0";
    QTest::newRow("Edit8 in range") << "Edit8" << "-40" << true << "-40";
  }

  void correctsFieldsWhenLeftOrOnEnter() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(QString, shown);
    auto* edit = w().findChild<QLineEdit*>(field);
    QVERIFY(edit != nullptr);
    typeInto(edit, typed, enter);
    QCOMPARE(edit->text(), shown);
    // For the colour fields, the linked slider must hold the corrected value too.
    const QMap<QString, QSlider*> bars = {
        {"Edit6", Find<QSlider>(&w(), "tkirkkaus")}, {"Edit7", Find<QSlider>(&w(), "tkontrasti")}, {"Edit8", Find<QSlider>(&w(), "tvaloisuus")}};
    if (bars.contains(field)) QCOMPARE(bars[field]->value(), shown.toInt());
  }

  void rendersOnlyOnALeftButtonReleaseOverASlider() {
    // Before any picture a release changes nothing.
    QTest::mouseRelease(Find<QSlider>(&w(), "Tb1"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(w().resultJpeg().empty());

    loadPortrait();
    const std::vector<std::uint8_t> first = w().resultJpeg();
    // The keyboard's moves render as the mouse's release does.
    Find<QSlider>(&w(), "Tb1")->setFocus();
    // Two PageDown presses move the slider from 90 to 70, ten per press, and ed1 follows.
    QTest::keyClick(Find<QSlider>(&w(), "Tb1"), Qt::Key_PageDown);
    QTest::keyClick(Find<QSlider>(&w(), "Tb1"), Qt::Key_PageDown);
    QCOMPARE(Find<QSlider>(&w(), "Tb1")->value(), 70);
    QCOMPARE(Find<QLineEdit>(&w(), "ed1")->text(), QString("70"));
    QVERIFY(w().resultJpeg() != first);
    const std::vector<std::uint8_t> keyed = w().resultJpeg();

    // Set as the settings are, the bar waits for the next render.
    Find<QSlider>(&w(), "Tb1")->setValue(60);
    QVERIFY(w().resultJpeg() == keyed);
    // A right-button release is ignored; only a left-button release renders.
    QTest::mouseRelease(Find<QSlider>(&w(), "Tb1"), Qt::RightButton, {}, QPoint(5, 5));
    QVERIFY(w().resultJpeg() == keyed);

    // The left release renders at value 60, so the result differs from both earlier renders.
    QTest::mouseRelease(Find<QSlider>(&w(), "Tb1"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(w().resultJpeg() != keyed);
    QVERIFY(w().resultJpeg() != first);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit5")->text(),
             QString::number(mitoitin::Kilobytes(w().resultJpeg().size())));

    // A colour typed with Enter renders too.
    const std::vector<std::uint8_t> second = w().resultJpeg();
    // Typing 100 into Edit7 with Enter sets tkontrasti to 100 and renders again.
    typeInto(Find<QLineEdit>(&w(), "Edit7"), "100", true);
    QCOMPARE(Find<QSlider>(&w(), "tkontrasti")->value(), 100);
    QVERIFY(w().resultJpeg() != second);
  }

  void refusesTheEditPagesUntilAPictureIsShown() {
    // Before any picture, tab 2 is refused with a yellow status warning. Tab 1 is allowed and
    // resets the status text and its colour to the palette's button colour, and tab 4 is refused
    // as well.
    Find<QTabWidget>(&w(), "tnb")->setCurrentIndex(0);
    clickTab(2);
    QCOMPARE(Find<QTabWidget>(&w(), "tnb")->currentIndex(), 0);
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("Valitse kuvatiedosto ensin.."));
    QCOMPARE(StatusColour(w()), QColor(Qt::yellow));

    clickTab(1);
    QCOMPARE(Find<QTabWidget>(&w(), "tnb")->currentIndex(), 1);
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("Valmis.."));
    QCOMPARE(StatusColour(w()), QApplication::palette().color(QPalette::Button));
    clickTab(4);
    QCOMPARE(Find<QTabWidget>(&w(), "tnb")->currentIndex(), 1);

    loadPortrait();
    clickTab(3);
    QCOMPARE(Find<QTabWidget>(&w(), "tnb")->currentIndex(), 3);
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("Valmis.."));
  }

  // After the failed load there is one error with the Finnish prefix, the preview and header are
  // hidden and the status stays at "Odota..". The earlier working bitmap remains 450 wide, and no
  // override cursor is left set.
  void reportsAnUnreadablePicture() {
    loadPortrait();
    QFile broken(folder_->filePath("broken.jpg"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture at all");
    broken.close();
    listFolder(folder_->path());
    clickEntry("broken.jpg");

    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY(dialogs_->errors.front().startsWith("Kuvaa ei voi lukea"));
    QVERIFY(Find<QLabel>(&w(), "image1")->isHidden());
    QVERIFY(Find<QHeaderView>(&w(), "he1")->isHidden());
    QCOMPARE(Find<QLabel>(&w(), "sb1")->text(), QString("Odota.."));
    QVERIFY(!w().pictureLoaded());
    QCOMPARE(w().workingBitmap()->width(), 450);
    QVERIFY(QApplication::overrideCursor() == nullptr);
  }

  void ignoresAnEntryWhoseFileIsGone() {
    QVERIFY(WritePicture(folder_->filePath("A.png"), 60, 80));
    listFolder(folder_->path());
    // The file is removed after listing, so clicking its stale entry neither loads a picture nor
    // reports an error.
    QVERIFY(QFile::remove(folder_->filePath("A.png")));
    clickEntry("A.png");
    QVERIFY(!w().hasWorkingBitmap());
    QVERIFY(dialogs_->errors.isEmpty());
  }

  void showsTheFullViewExactlyWhileTicked() {
    loadPortrait();
    // Ticking cb3 shows the full view, a render keeps it shown, and closing the view unticks the
    // box.
    QVERIFY(fullView_->isHidden());
    QTest::mouseClick(Find<QCheckBox>(&w(), "cb3"), Qt::LeftButton);
    QVERIFY(fullView_->isVisible());
    QTest::mouseRelease(Find<QSlider>(&w(), "Tb1"), Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(fullView_->isVisible());
    fullView_->close();
    QVERIFY(!Find<QCheckBox>(&w(), "cb3")->isChecked());
    QVERIFY(fullView_->isHidden());
  }

  void placesTheTextInTheChosenCorner() {
    loadPortrait();
    typeInto(Find<QLineEdit>(&w(), "Edit1"), "Testi", true);
    // In the default bottom-right corner, Edit3 = 450 − text width and Edit4 = 600 − text height,
    // measured with MeasureText at 30 on the 450 x 600 working picture.
    const mitoitin::TextExtent extent = mitoitin::MeasureText("Testi", 30);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit3")->text(), QString::number(450 - extent.width));
    QCOMPARE(Find<QLineEdit>(&w(), "Edit4")->text(), QString::number(600 - extent.height));

    Find<QComboBox>(&w(), "cb")->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand; index 0 places
    // the text at 0, 0.
    emit Find<QComboBox>(&w(), "cb")->activated(0);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit3")->text(), QString("0"));
    QCOMPARE(Find<QLineEdit>(&w(), "Edit4")->text(), QString("0"));

    // A font size of 300 left by focus is held down to 254.
    typeInto(Find<QLineEdit>(&w(), "Edit2"), "300", false);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit2")->text(), QString("254"));
  }

  void reportsAnInvalidFontSizeWhenPlacing() {
    loadPortrait();
    Find<QLineEdit>(&w(), "Edit2")->setText("abc");
    // An invalid Edit2 turns placing into one error box carrying exactly this message.
    emit Find<QComboBox>(&w(), "cb")->activated(3);
    QCOMPARE(dialogs_->errors.size(), 1);
    QCOMPARE(dialogs_->errors.front(), QString("'abc' is not a valid integer value"));
  }

  void placesScalesAndClearsTheLogo() {
    loadPortrait();
    const QString logo = folder_->filePath("logo.png");
    // A 400 x 300 logo scaled to width 300 is 225 tall, so its bottom-right place on the 450 x 600
    // picture is X = 450 − 300 = 150 and Y = 600 − 225 = 375.
    QVERIFY(WritePicture(logo, 400, 300));
    dialogs_->picture = logo;
    QTest::mouseClick(Find<QPushButton>(&w(), "Button3"), Qt::LeftButton);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit9")->text(), logo);
    QCOMPARE(w().logoSourceSize().width(), 400);

    typeInto(Find<QLineEdit>(&w(), "Edit10"), "300", true);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit11")->text(), QString("150"));
    QCOMPARE(Find<QLineEdit>(&w(), "Edit12")->text(), QString("375"));

    const std::vector<std::uint8_t> withLogo = w().resultJpeg();
    // BitBtn1 clears the logo path and renders again without the logo.
    QTest::mouseClick(Find<QPushButton>(&w(), "BitBtn1"), Qt::LeftButton);
    QVERIFY(Find<QLineEdit>(&w(), "Edit9")->text().isEmpty());
    QVERIFY(w().resultJpeg() != withLogo);

    // Edit10 is raised to 20, Edit11 is held to 450 and Edit12 is raised to 0, and none of these
    // corrections shows an error.
    typeInto(Find<QLineEdit>(&w(), "Edit10"), "5", true);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit10")->text(), QString("20"));
    typeInto(Find<QLineEdit>(&w(), "Edit11"), "9000", false);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit11")->text(), QString("450"));
    typeInto(Find<QLineEdit>(&w(), "Edit12"), "-3", true);
    QCOMPARE(Find<QLineEdit>(&w(), "Edit12")->text(), QString("0"));
    QVERIFY(dialogs_->errors.isEmpty());
  }

  // A logo file that cannot be read gives exactly one error and leaves Edit9 empty.
  void keepsTheLogoWhenTheFileCannotBeRead() {
    loadPortrait();
    const QString broken = folder_->filePath("broken.png");
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("junk");
    file.close();
    dialogs_->picture = broken;
    QTest::mouseClick(Find<QPushButton>(&w(), "Button3"), Qt::LeftButton);
    QCOMPARE(dialogs_->errors.size(), 1);
    QVERIFY(Find<QLineEdit>(&w(), "Edit9")->text().isEmpty());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
