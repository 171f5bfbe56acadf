/*
 * Builds the main window by hand at fixed pixel positions. It makes a menu bar, a folder label, a
 * header strip and preview label that stay hidden until a picture loads, a five-page tab widget,
 * and a grey status label along the bottom. Small helpers in the anonymous namespace create each
 * widget with an object name, placed either at an explicit rectangle or at its natural size at a
 * point. buildLayout calls buildFolderBrowser, then one builder per tab page in tab order, and
 * only then collects the six sliders into trackBars_. placeAnchored later shifts the anchored
 * widgets by how far the client area has grown past 799 x 537.
 */
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

#include "app/main_window.h"

namespace mitoitin {

namespace {

// The layout is in pixels of a 799 x 537 client area.
constexpr int kClientWidth = 799;
constexpr int kClientHeight = 537;
// Height of the status label; it sits at y 537 - 22 = 515 and spans the full client width.
constexpr int kStatusHeight = 22;

// One caption per radio button in the preset group; the array index becomes the button's id in
// presetButtons_.
const char* const kPresetCaptions[] = {
    "Huutonet (800 x 600) max",      "Kuvapalvelin ym. (Leveys 600)",
    "Kuvapalvelin ym. (Leveys 800)", "Kuvapalvelin ym. (Leveys 1000)",
    "Valinnainen leveys:",           "Valinnainen korkeus:",
    "Pidä originaali koko",
};

// Entries of both placement lists; Placements selects index 3 as the default for each.
const char* const kPlacements[] = {"Vasen yläreuna", "Vasen alareuna", "Oikea yläreuna",
                                   "Oikea alareuna", "Keskelle"};

// With the default w of -1, the widget takes its own size hint and is only moved, and h is
// ignored; otherwise x, y, w and h set the rectangle. The parent owns the new widget.
template <typename W>
W* Make(QWidget* parent, const char* name, int x, int y, int w = -1, int h = -1) {
  auto* widget = new W(parent);
  widget->setObjectName(name);
  if (w < 0) {
    widget->adjustSize();
    widget->move(x, y);
  } else {
    widget->setGeometry(x, y, w, h);
  }
  return widget;
}

// A pixelHeight of 0 or less keeps the inherited font; the label is sized only after the font is
// set, so it fits the text at the new size.
QLabel* Text(QWidget* parent, const char* name, int x, int y, const QString& caption,
             int pixelHeight = 0) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  if (pixelHeight > 0) {
    QFont font = label->font();
    font.setPixelSize(pixelHeight);
    label->setFont(font);
  }
  label->adjustSize();
  label->move(x, y);
  return label;
}

QLineEdit* Field(QWidget* parent, const char* name, int x, int y, int w, int h,
                 const QString& text) {
  auto* field = Make<QLineEdit>(parent, name, x, y, w, h);
  field->setText(text);
  return field;
}

QSlider* TrackBar(QWidget* parent, const char* name, int x, int y, int w, int h, int low,
                  int high, int tick) {
  auto* bar = Make<QSlider>(parent, name, x, y, w, h);
  bar->setOrientation(Qt::Horizontal);
  bar->setRange(low, high);
  bar->setTickPosition(QSlider::TicksBelow);
  bar->setTickInterval(tick);
  bar->setPageStep(tick);
  return bar;
}

QPushButton* Button(QWidget* parent, const char* name, int x, int y, int w, int h,
                    const QString& caption) {
  auto* button = Make<QPushButton>(parent, name, x, y, w, h);
  button->setText(caption);
  return button;
}

// A width that shows `sample` in full in the field's font: Qt's line edit
// keeps 2 pixels beside the text and one for the cursor, inside its frame.
int FieldWidthFor(const QLineEdit* field, const QString& sample) {
  QStyleOptionFrame option;
  option.initFrom(field);
  // The frame width goes into the option so that sizeFromContents adds the frame around the text
  // width.
  option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
  const QMargins margins = field->textMargins();
  // Worked example: if the sample advances 42 pixels and both text margins are 0, the inner width
  // is 42 + 5 = 47, and the style then adds its frame. Only the width of the result is used; the
  // height passes through.
  const int text =
      field->fontMetrics().horizontalAdvance(sample) + 5 + margins.left() + margins.right();
  return field->style()
      ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, field->height()), field)
      .width();
}

// The text page and the logo page both use this, so both lists start on the same entry.
QComboBox* Placements(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* box = Make<QComboBox>(parent, name, x, y, w, h);
  for (const char* item : kPlacements) box->addItem(QString::fromUtf8(item));
  box->setCurrentIndex(3);
  return box;
}

}  // namespace

// The style sheet draws bar, menus and selection with images from Qt resources. The four menus are
// kept in members so that other methods, such as addTurnCommands, can add actions later.
void MainWindow::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("PieMainMenu1");
  bar->setStyleSheet(
      "QMenuBar { background-image: url(:/tausta.png); font-weight: bold; }"
      "QMenuBar::item { background: transparent; padding: 2px 8px; }"
      "QMenuBar::item:selected { background-image: url(:/valinta.png); }"
      "QMenu { background-image: url(:/tausta.png); font-weight: bold; }"
      "QMenu::item { padding: 3px 20px; background: transparent; }"
      "QMenu::item:selected { background-image: url(:/valinta.png); color: black; }");
  // Alt and the underlined letter open a menu.
  fileMenu_ = bar->addMenu("&Tiedosto");
  actionsMenu_ = bar->addMenu("T&oiminnot");
  settingsMenu_ = bar->addMenu("&Asetukset");
  infoMenu_ = bar->addMenu("Tie&dot");
  QAction* quit = fileMenu_->addAction("Lopeta");
  quit->setObjectName("Lopeta1");
  // Choosing the quit action closes the window.
  connect(quit, &QAction::triggered, this, &QWidget::close);
}

// All later coordinates are relative to client_, the central widget below the menu bar.
void MainWindow::buildLayout() {
  client_ = new QWidget(this);
  client_->setObjectName("client");
  setCentralWidget(client_);

  folderLabel_ = Text(client_, "l1", 8, 2, "My Computer", 16);
  buildFolderBrowser();

  previewHeader_ = new QHeaderView(Qt::Horizontal, client_);
  previewHeader_->setObjectName("he1");
  // A model with no rows and three columns gives the header three sections; showLoaded fills them
  // through setHeaderTexts. The model's parent is the header, so both are deleted together.
  auto* headerModel = new QStandardItemModel(0, 3, previewHeader_);
  previewHeader_->setModel(headerModel);
  previewHeader_->setSectionResizeMode(QHeaderView::Interactive);
  previewHeader_->setStretchLastSection(true);
  previewHeader_->setGeometry(395, 0, 400, 25);
  // showLoaded shows both the header and the preview once a picture has loaded.
  previewHeader_->hide();

  preview_ = new QLabel(client_);
  preview_->setObjectName("image1");
  // 400 x 300 is the starting size only; showLoaded resizes the label to each preview bitmap.
  preview_->setGeometry(392, 25, 400, 300);
  preview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  preview_->hide();

  pages_ = new QTabWidget(client_);
  pages_->setObjectName("tnb");
  // The pages start at y 328, just below the preview area, which ends at 25 + 300 = 325.
  pages_->setGeometry(395, 328, 400, 177);
  pages_->tabBar()->setStyleSheet("QTabBar::tab { padding: 3px 5px; }");
  const char* const captions[] = {"Päävalikko", "Pakkaus", "Värit", "Tekstin lisäys",
                                  "Kuvan lisäys (logo)"};
  // Pages are created without a parent; addTab reparents them. Auto-fill makes each page paint its
  // own background.
  for (const char* caption : captions) {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    pages_->addTab(page, QString::fromUtf8(caption));
  }
  // Each page is found by its index, so this order must match the captions above.
  buildMainPage(pages_->widget(0));
  buildCompressionPage(pages_->widget(1));
  buildColourPage(pages_->widget(2));
  buildTextPage(pages_->widget(3));
  buildLogoPage(pages_->widget(4));

  statusLabel_ = new QLabel("Valmis..", client_);
  statusLabel_->setObjectName("sb1");
  QFont statusFont = statusLabel_->font();
  statusFont.setPixelSize(13);
  statusLabel_->setFont(statusFont);
  // Without auto-fill, the Window colour set below would not be painted behind the text.
  statusLabel_->setAutoFillBackground(true);
  statusLabel_->setIndent(4);
  QPalette statusPalette = statusLabel_->palette();
  statusPalette.setColor(QPalette::Window, QColor(180, 180, 180));  // active border
  statusLabel_->setPalette(statusPalette);
  // placeAnchored repeats this placement for the current client size.
  statusLabel_->setGeometry(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);

  // Reads the six slider members, so it must run after every page builder has set them.
  trackBars_ = {qualitySlider_, brightnessSlider_, contrastSlider_, lightnessSlider_, textTransparencySlider_, logoTransparencySlider_};
}

void MainWindow::buildMainPage(QWidget* page) {
  saveButton_ = Button(page, "Button1", 8, 12, 161, 25, "Tallenna muutettu kuva");
  // Saving and uploading start disabled; showLoaded enables them after a load, the upload button
  // only while no upload is running.
  saveButton_->setEnabled(false);
  noEnlargeCheck_ = Make<QCheckBox>(page, "cb4", 5, 37, 16, 17);
  Text(page, "Label8", 26, 38, "Älä suurenna", 13);
  targetFolderCheck_ = Make<QCheckBox>(page, "cb1", 5, 56, 16, 25);
  // Starts disabled; applyStoredSettings restores the stored enabled state.
  targetFolderCheck_->setEnabled(false);
  targetFolderCaption_ = Text(page, "Label7", 26, 61, "Tallenna kansioon", 13);
  browseButton_ = Button(page, "Button2", 144, 60, 57, 20, "Selaa..");
  targetFolderField_ = Field(page, "e2", 0, 88, 201, 21, "");
  targetFolderField_->setReadOnly(true);
  targetFolderField_->setToolTip(
      "Tässä polku, jonne uusi kuva tallennetaan.\n"
      "Jos tyhjä, niin tallennetaan kuvan \n"
      "alkuperäiseen kansioon.");
  uploadButton_ = Button(page, "Button4", 8, 120, 129, 25, "Lähetä kuvapalvelimelle");
  uploadButton_->setEnabled(false);
  uploadLabel_ = Text(page, "Label1", 144, 120, "", 16);
  // The empty caption gives adjustSize almost nothing to measure, so the label gets an explicit
  // size.
  uploadLabel_->resize(56, 20);

  presetGroup_ = Make<QGroupBox>(page, "rg", 200, 0, 185, 145);
  presetGroup_->setAutoFillBackground(true);
  QPalette face = presetGroup_->palette();
  // Together with auto-fill, this paints the group in the button face colour instead of the window
  // colour.
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  presetGroup_->setPalette(face);
  // Owned by the group box. The seven radios sit 19 pixels apart from y 6, so rows 4 and 5 start
  // at y 82 and 101.
  presetButtons_ = new QButtonGroup(presetGroup_);
  for (int i = 0; i < 7; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(kPresetCaptions[i]), presetGroup_);
    radio->setObjectName(QString("rg%1").arg(i));
    radio->setGeometry(4, 6 + i * 19, 180, 17);
    presetButtons_->addButton(radio, i);
  }
  // The first preset is checked until stored settings set another.
  presetButtons_->button(0)->setChecked(true);
  // Placed at x 336, beside rows 4 and 5 of the preset group.
  customWidthField_ = Field(page, "e1", 336, 84, 41, 21, "500");
  customHeightField_ = Field(page, "e3", 336, 104, 41, 21, "500");
}

void MainWindow::buildCompressionPage(QWidget* page) {
  Text(page, "StaticText6", 80, 0, "Pakkaus laatu (0-100) %", 19);
  // Range 0..100. Its value field is read-only, and the 0, 50 and 100 labels below sit under the
  // slider's ends and middle.
  qualitySlider_ = TrackBar(page, "Tb1", 72, 32, 217, 45, 0, 100, 10);
  qualityField_ = Field(page, "ed1", 296, 33, 25, 21, "0");
  qualityField_->setReadOnly(true);
  Text(page, "StaticText1", 80, 62, "0");
  Text(page, "StaticText2", 176, 62, "50");
  Text(page, "StaticText3", 268, 62, "100");
  Text(page, "StaticText5", 64, 80, "Heikoin");
  Text(page, "StaticText4", 264, 80, "Paras");
  fullSizeCheck_ = Make<QCheckBox>(page, "cb3", 80, 104, 16, 16);
  Text(page, "StaticText16", 96, 103, "Näytä kuva", 13);
  Text(page, "StaticText14", 176, 103, "Koko:", 13);
  sizeField_ = Field(page, "Edit5", 216, 103, 33, 21, "");
  sizeField_->setReadOnly(true);
  // The largest picture the loader takes compresses to six digits.
  sizeField_->resize(FieldWidthFor(sizeField_, "999999"), sizeField_->height());
  // The unit label follows the resized field: its right edge plus 8 pixels.
  Text(page, "StaticText15", sizeField_->geometry().right() + 8, 103, "kt", 13);
  // Adds the size-limit controls in the free space to the right of this page.
  buildSizeLimit(page);
}

// Three rows at y 8, 56 and 104 (8 + 48 * i). The arrays of member addresses let one loop set
// three slider members and three field members.
void MainWindow::buildColourPage(QWidget* page) {
  const char* const captions[] = {"Kirkkaus:", "Kontrasti:", "Valoisuus:"};
  const char* const labels[] = {"StaticText17", "StaticText18", "StaticText19"};
  const char* const bars[] = {"tkirkkaus", "tkontrasti", "tvaloisuus"};
  const char* const fields[] = {"Edit6", "Edit7", "Edit8"};
  QSlider** barMembers[] = {&brightnessSlider_, &contrastSlider_, &lightnessSlider_};
  QLineEdit** fieldMembers[] = {&brightnessField_, &contrastField_, &lightnessField_};
  for (int i = 0; i < 3; ++i) {
    const int y = 8 + 48 * i;
    Text(page, labels[i], 24, y, captions[i], 13);
    *barMembers[i] = TrackBar(page, bars[i], 96, y, 150, 33, -255, 255, 25);
    *fieldMembers[i] = Field(page, fields[i], 248, y, 33, 21, "0");
  }
}

void MainWindow::buildTextPage(QWidget* page) {
  // A hidden label in Arial; showTextFields gives it the text and point size of the last
  // placement.
  textMeasure_ = Text(page, "apu", 96, 112, "");
  textMeasure_->setFont(QFont("Arial"));
  textMeasure_->hide();
  Text(page, "StaticText8", 16, 8, "Teksti:", 16);
  textField_ = Field(page, "Edit1", 72, 8, 97, 22, "");
  // Arial at the window font's point size.
  textField_->setFont(QFont("Arial", font().pointSize()));
  textField_->setMaxLength(20);
  Text(page, "StaticText9", 176, 8, "Fontti:", 16);
  textSizeField_ = Field(page, "Edit2", 224, 8, 25, 21, "30");

  // Each entry gets a 12 x 12 swatch of its colour. Index 0 makes onTextColourChosen open the
  // colour dialog, and index 1 is the default.
  textColourList_ = Make<QComboBox>(page, "Color1", 264, 8, 105, 22);
  for (const NamedColour& entry : kColourList) {
    QPixmap swatch(12, 12);
    swatch.fill(QColor(entry.rgb.r, entry.rgb.g, entry.rgb.b));
    textColourList_->addItem(QIcon(swatch), entry.name);
  }
  textColourList_->setCurrentIndex(1);

  Text(page, "StaticText11", 16, 50, "Paikka X:", 16);
  // Default position 9999 for both X and Y.
  textXField_ = Field(page, "Edit3", 96, 50, 33, 21, "9999");
  Text(page, "StaticText12", 136, 50, "Paikka Y:", 16);
  textYField_ = Field(page, "Edit4", 216, 50, 33, 21, "9999");
  textPlacementList_ = Placements(page, "cb", 264, 48, 105, 21);
  Text(page, "StaticText13", 16, 88, "Läpinäkyvyys:", 16);
  // 0..255 with ticks every 5; the 0% and 100% labels sit under its ends.
  textTransparencySlider_ = TrackBar(page, "vesit", 120, 88, 257, 33, 0, 255, 5);
  Text(page, "StaticText10", 128, 120, "0%");
  Text(page, "Vaaleampi", 352, 120, "100%");
}

void MainWindow::buildLogoPage(QWidget* page) {
  logoBrowseButton_ = Button(page, "Button3", 16, 8, 113, 22, "Valitse kuvatiedosto");
  logoPathField_ = Field(page, "Edit9", 144, 8, 137, 21, "");
  logoPathField_->setReadOnly(true);
  // Read-only and disabled, it only shows the path chosen through the browse button.
  logoPathField_->setEnabled(false);
  logoClearButton_ = Button(page, "BitBtn1", 296, 8, 75, 22, "Tyhjennä");
  Text(page, "StaticText20", 16, 48, "Leveys:", 16);
  logoWidthField_ = Field(page, "Edit10", 80, 48, 41, 21, "300");
  Text(page, "StaticText21", 136, 48, "X:", 16);
  logoXField_ = Field(page, "Edit11", 160, 48, 33, 21, "0");
  Text(page, "StaticText22", 200, 48, "Y:", 16);
  logoYField_ = Field(page, "Edit12", 224, 48, 33, 21, "0");
  logoPlacementList_ = Placements(page, "cb2", 272, 48, 97, 21);
  logoPlacementList_->setEditable(true);
  // Typed text never adds an entry; code that reads this list looks up the current text with
  // findText, so text that matches no entry gives -1.
  logoPlacementList_->setInsertPolicy(QComboBox::NoInsert);
  // Its line edit scrolls a longer entry out of sight at the start.
  logoPlacementList_->resize(std::max(logoPlacementList_->width(), logoPlacementList_->sizeHint().width()), logoPlacementList_->height());
  Text(page, "StaticText23", 16, 88, "Läpinäkyvyys:", 16);
  logoTransparencySlider_ = TrackBar(page, "tb2", 120, 88, 257, 33, 0, 255, 5);
  // The logo starts at 200 of 255 on the transparency slider.
  logoTransparencySlider_->setValue(200);
  Text(page, "StaticText24", 128, 120, "0%");
  Text(page, "StaticText25", 352, 120, "100%");
}

// Anchors: the tree stretches, the list, header strip and pages_ follow the
// right edge, the list and tree the bottom edge, the status bar the bottom.
void MainWindow::placeAnchored() {
  // Growth past the design size; negative when the client area is smaller. Example: a 999 x 637
  // client gives dx 200 and dy 100, so the tree becomes 400 x 585 and the list moves to x 399.
  const int dx = client_->width() - kClientWidth;
  const int dy = client_->height() - kClientHeight;
  folderTree_->setGeometry(0, 25, 200 + dx, 485 + dy);
  pictureList_->setGeometry(199 + dx, 25, 193, 485 + dy);
  previewHeader_->move(395 + dx, 0);
  pages_->move(395 + dx, 328);
  statusLabel_->setGeometry(0, client_->height() - kStatusHeight, client_->width(), kStatusHeight);
}

}  // namespace mitoitin
