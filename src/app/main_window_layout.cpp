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
constexpr int kStatusHeight = 22;

const char* const kPresetCaptions[] = {
    "Huutonet (800 x 600) max",      "Kuvapalvelin ym. (Leveys 600)",
    "Kuvapalvelin ym. (Leveys 800)", "Kuvapalvelin ym. (Leveys 1000)",
    "Valinnainen leveys:",           "Valinnainen korkeus:",
    "Pidä originaali koko",
};

const char* const kPlacements[] = {"Vasen yläreuna", "Vasen alareuna", "Oikea yläreuna",
                                   "Oikea alareuna", "Keskelle"};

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
  option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
  const QMargins margins = field->textMargins();
  const int text =
      field->fontMetrics().horizontalAdvance(sample) + 5 + margins.left() + margins.right();
  return field->style()
      ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, field->height()), field)
      .width();
}

QComboBox* Placements(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* box = Make<QComboBox>(parent, name, x, y, w, h);
  for (const char* item : kPlacements) box->addItem(QString::fromUtf8(item));
  box->setCurrentIndex(3);
  return box;
}

}  // namespace

void TForm1::buildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName("PieMainMenu1");
  bar->setStyleSheet(
      "QMenuBar { background-image: url(:/tausta.png); font-weight: bold; }"
      "QMenuBar::item { background: transparent; padding: 2px 8px; }"
      "QMenuBar::item:selected { background-image: url(:/valinta.png); }"
      "QMenu { background-image: url(:/tausta.png); font-weight: bold; }"
      "QMenu::item { padding: 3px 20px; background: transparent; }"
      "QMenu::item:selected { background-image: url(:/valinta.png); color: black; }");
  menuTiedosto = bar->addMenu("Tiedosto");
  menuToiminnot = bar->addMenu("Toiminnot");
  menuAsetukset = bar->addMenu("Asetukset");
  menuTiedot = bar->addMenu("Tiedot");
  QAction* quit = menuTiedosto->addAction("Lopeta");
  quit->setObjectName("Lopeta1");
  connect(quit, &QAction::triggered, this, &QWidget::close);
}

void TForm1::buildLayout() {
  client_ = new QWidget(this);
  client_->setObjectName("client");
  setCentralWidget(client_);

  l1 = Text(client_, "l1", 8, 2, "My Computer", 16);
  buildFolderBrowser();

  he1 = new QHeaderView(Qt::Horizontal, client_);
  he1->setObjectName("he1");
  auto* headerModel = new QStandardItemModel(0, 3, he1);
  he1->setModel(headerModel);
  he1->setSectionResizeMode(QHeaderView::Interactive);
  he1->setStretchLastSection(true);
  he1->setGeometry(395, 0, 400, 25);
  he1->hide();

  image1 = new QLabel(client_);
  image1->setObjectName("image1");
  image1->setGeometry(392, 25, 400, 300);
  image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  image1->hide();

  tnb = new QTabWidget(client_);
  tnb->setObjectName("tnb");
  tnb->setGeometry(395, 328, 400, 177);
  tnb->tabBar()->setStyleSheet("QTabBar::tab { padding: 3px 5px; }");
  const char* const pages[] = {"Päävalikko", "Pakkaus", "Värit", "Tekstin lisäys",
                               "Kuvan lisäys (logo)"};
  for (const char* caption : pages) {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    tnb->addTab(page, QString::fromUtf8(caption));
  }
  buildMainPage(tnb->widget(0));
  buildCompressionPage(tnb->widget(1));
  buildColourPage(tnb->widget(2));
  buildTextPage(tnb->widget(3));
  buildLogoPage(tnb->widget(4));

  sb1 = new QLabel("Valmis..", client_);
  sb1->setObjectName("sb1");
  QFont statusFont = sb1->font();
  statusFont.setPixelSize(13);
  sb1->setFont(statusFont);
  sb1->setAutoFillBackground(true);
  sb1->setIndent(4);
  QPalette statusPalette = sb1->palette();
  statusPalette.setColor(QPalette::Window, QColor(180, 180, 180));  // active border
  sb1->setPalette(statusPalette);
  sb1->setGeometry(0, kClientHeight - kStatusHeight, kClientWidth, kStatusHeight);

  trackBars_ = {Tb1, tkirkkaus, tkontrasti, tvaloisuus, vesit, tb2};
}

void TForm1::buildMainPage(QWidget* page) {
  Button1 = Button(page, "Button1", 8, 12, 161, 25, "Tallenna muutettu kuva");
  Button1->setEnabled(false);
  cb1 = Make<QCheckBox>(page, "cb1", 5, 56, 16, 25);
  cb1->setEnabled(false);
  Label7 = Text(page, "Label7", 26, 61, "Tallenna kansioon", 13);
  Button2 = Button(page, "Button2", 144, 60, 57, 20, "Selaa..");
  e2 = Field(page, "e2", 0, 88, 201, 21, "");
  e2->setReadOnly(true);
  e2->setToolTip(
      "Tässä polku, jonne uusi kuva tallennetaan.\n"
      "Jos tyhjä, niin tallennetaan kuvan \n"
      "alkuperäiseen kansioon.");
  Button4 = Button(page, "Button4", 8, 120, 129, 25, "Lähetä kuvapalvelimelle");
  Button4->setEnabled(false);
  Label1 = Text(page, "Label1", 144, 120, "", 16);
  Label1->resize(56, 20);

  rg = Make<QGroupBox>(page, "rg", 200, 0, 185, 145);
  rg->setAutoFillBackground(true);
  QPalette face = rg->palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  rg->setPalette(face);
  rgButtons = new QButtonGroup(rg);
  for (int i = 0; i < 7; ++i) {
    auto* radio = new QRadioButton(QString::fromUtf8(kPresetCaptions[i]), rg);
    radio->setObjectName(QString("rg%1").arg(i));
    radio->setGeometry(4, 6 + i * 19, 180, 17);
    rgButtons->addButton(radio, i);
  }
  rgButtons->button(0)->setChecked(true);
  e1 = Field(page, "e1", 336, 84, 41, 21, "500");
  e3 = Field(page, "e3", 336, 104, 41, 21, "500");
}

void TForm1::buildCompressionPage(QWidget* page) {
  Text(page, "StaticText6", 80, 0, "Pakkaus laatu (0-100) %", 19);
  Tb1 = TrackBar(page, "Tb1", 72, 32, 217, 45, 0, 100, 10);
  ed1 = Field(page, "ed1", 296, 33, 25, 21, "0");
  ed1->setReadOnly(true);
  Text(page, "StaticText1", 80, 62, "0");
  Text(page, "StaticText2", 176, 62, "50");
  Text(page, "StaticText3", 268, 62, "100");
  Text(page, "StaticText5", 64, 80, "Heikoin");
  Text(page, "StaticText4", 264, 80, "Paras");
  cb3 = Make<QCheckBox>(page, "cb3", 80, 104, 16, 16);
  Text(page, "StaticText16", 96, 103, "Näytä kuva", 13);
  Text(page, "StaticText14", 176, 103, "Koko:", 13);
  Edit5 = Field(page, "Edit5", 216, 103, 33, 21, "");
  Edit5->setReadOnly(true);
  // The largest picture the loader takes compresses to six digits.
  Edit5->resize(FieldWidthFor(Edit5, "999999"), Edit5->height());
  Text(page, "StaticText15", Edit5->geometry().right() + 8, 103, "kt", 13);
  buildSizeLimit(page);
}

void TForm1::buildColourPage(QWidget* page) {
  const char* const captions[] = {"Kirkkaus:", "Kontrasti:", "Valoisuus:"};
  const char* const labels[] = {"StaticText17", "StaticText18", "StaticText19"};
  const char* const bars[] = {"tkirkkaus", "tkontrasti", "tvaloisuus"};
  const char* const fields[] = {"Edit6", "Edit7", "Edit8"};
  QSlider** barMembers[] = {&tkirkkaus, &tkontrasti, &tvaloisuus};
  QLineEdit** fieldMembers[] = {&Edit6, &Edit7, &Edit8};
  for (int i = 0; i < 3; ++i) {
    const int y = 8 + 48 * i;
    Text(page, labels[i], 24, y, captions[i], 13);
    *barMembers[i] = TrackBar(page, bars[i], 96, y, 150, 33, -255, 255, 25);
    *fieldMembers[i] = Field(page, fields[i], 248, y, 33, 21, "0");
  }
}

void TForm1::buildTextPage(QWidget* page) {
  apu = Text(page, "apu", 96, 112, "");
  apu->setFont(QFont("Arial"));
  apu->hide();
  Text(page, "StaticText8", 16, 8, "Teksti:", 16);
  Edit1 = Field(page, "Edit1", 72, 8, 97, 22, "");
  Edit1->setFont(QFont("Arial", font().pointSize()));
  Edit1->setMaxLength(20);
  Text(page, "StaticText9", 176, 8, "Fontti:", 16);
  Edit2 = Field(page, "Edit2", 224, 8, 25, 21, "30");

  Color1 = Make<QComboBox>(page, "Color1", 264, 8, 105, 22);
  for (const NamedColour& entry : kColourList) {
    QPixmap swatch(12, 12);
    swatch.fill(QColor(entry.rgb.r, entry.rgb.g, entry.rgb.b));
    Color1->addItem(QIcon(swatch), entry.name);
  }
  Color1->setCurrentIndex(1);

  Text(page, "StaticText11", 16, 50, "Paikka X:", 16);
  Edit3 = Field(page, "Edit3", 96, 50, 33, 21, "9999");
  Text(page, "StaticText12", 136, 50, "Paikka Y:", 16);
  Edit4 = Field(page, "Edit4", 216, 50, 33, 21, "9999");
  cb = Placements(page, "cb", 264, 48, 105, 21);
  Text(page, "StaticText13", 16, 88, "Läpinäkyvyys:", 16);
  vesit = TrackBar(page, "vesit", 120, 88, 257, 33, 0, 255, 5);
  Text(page, "StaticText10", 128, 120, "0%");
  Text(page, "Vaaleampi", 352, 120, "100%");
}

void TForm1::buildLogoPage(QWidget* page) {
  Button3 = Button(page, "Button3", 16, 8, 113, 22, "Valitse kuvatiedosto");
  Edit9 = Field(page, "Edit9", 144, 8, 137, 21, "");
  Edit9->setReadOnly(true);
  Edit9->setEnabled(false);
  BitBtn1 = Button(page, "BitBtn1", 296, 8, 75, 22, "Tyhjennä");
  Text(page, "StaticText20", 16, 48, "Leveys:", 16);
  Edit10 = Field(page, "Edit10", 80, 48, 41, 21, "300");
  Text(page, "StaticText21", 136, 48, "X:", 16);
  Edit11 = Field(page, "Edit11", 160, 48, 33, 21, "0");
  Text(page, "StaticText22", 200, 48, "Y:", 16);
  Edit12 = Field(page, "Edit12", 224, 48, 33, 21, "0");
  cb2 = Placements(page, "cb2", 272, 48, 97, 21);
  cb2->setEditable(true);
  cb2->setInsertPolicy(QComboBox::NoInsert);
  // Its line edit scrolls a longer entry out of sight at the start.
  cb2->resize(std::max(cb2->width(), cb2->sizeHint().width()), cb2->height());
  Text(page, "StaticText23", 16, 88, "Läpinäkyvyys:", 16);
  tb2 = TrackBar(page, "tb2", 120, 88, 257, 33, 0, 255, 5);
  tb2->setValue(200);
  Text(page, "StaticText24", 128, 120, "0%");
  Text(page, "StaticText25", 352, 120, "100%");
}

// Anchors: the tree stretches, the list, header strip and pages follow the
// right edge, the list and tree the bottom edge, the status bar the bottom.
void TForm1::placeAnchored() {
  const int dx = client_->width() - kClientWidth;
  const int dy = client_->height() - kClientHeight;
  sw->setGeometry(0, 25, 200 + dx, 485 + dy);
  tw->setGeometry(199 + dx, 25, 193, 485 + dy);
  he1->move(395 + dx, 0);
  tnb->move(395 + dx, 328);
  sb1->setGeometry(0, client_->height() - kStatusHeight, client_->width(), kStatusHeight);
}

}  // namespace mitoitin
