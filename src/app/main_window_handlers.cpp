#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

#include "app/full_view_window.h"
#include "app/main_window.h"
#include "base/integer_text.h"
#include "pipeline/defaults.h"

namespace mitoitin {

namespace {

constexpr int kColourLimit = kMaxColourAdjustment;

// A custom size that is not a whole number becomes "500", one out of range the
// nearer limit.
void ClampSizeField(QLineEdit* field) {
  const std::optional<int> value = TryStrToInt(field->text().toStdString());
  if (!value) {
    field->setText(QString::number(kDefaultCustomSide));
  } else if (*value < kMinCustomSide) {
    field->setText(QString::number(kMinCustomSide));
  } else if (*value > kMaxCustomSide) {
    field->setText(QString::number(kMaxCustomSide));
  }
}

int Loose(const QLineEdit* field) { return ParseIntLoose(field->text().toStdString()); }

bool IsEnter(const QEvent* event) {
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A key that types a character; Tab only moves the focus.
bool TypesCharacter(const QEvent* event) {
  const auto* key = static_cast<const QKeyEvent*>(event);
  return !key->text().isEmpty() && key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab;
}

// Leaving a field means moving to another control of the window, not the
// window losing the focus to a box or another window.
bool LeavesField(const QEvent* event) {
  const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

void TForm1::connectHandlers() {
  connect(rgButtons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) guarded([this] { vaihda(); });
  });
  connect(Tb1, &QSlider::valueChanged, this, [this] { tbmuutos(); });
  for (QSlider* bar : {tkirkkaus, tkontrasti, tvaloisuus}) {
    connect(bar, &QSlider::valueChanged, this, [this] { varit(); });
  }
  connect(cb3, &QCheckBox::toggled, this, [this] { ruutu(); });
  connect(tnb, &QTabWidget::currentChanged, this, [this](int page) {
    tnbChanging();
    tnbChange(page);
    currentPage_ = tnb->currentIndex();
  });
  connect(cb, &QComboBox::activated, this, [this] { guarded([this] { Paikanvaihto(); }); });
  connect(Color1, &QComboBox::activated, this,
          [this](int index) { guarded([this, index] { Color1Change(index); }); });
  connect(cb2, &QComboBox::activated, this, [this] { guarded([this] { Paikanvaihto2(); }); });
  connect(cb2->lineEdit(), &QLineEdit::textEdited, this,
          [this] { guarded([this] { Paikanvaihto2(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { guarded([this] { Avaakuva(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { tyhjaa(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { guarded([this] { Tallennakuva(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { guarded([this] { valitsekansio(); }); });
  connect(Button4, &QPushButton::clicked, this, [this] { guarded([this] { Laheta(); }); });
  e2->installEventFilter(this);
  connect(sw, &QTreeView::doubleClicked, this, [this] { guarded([this] { change(); }); });
  tw->viewport()->installEventFilter(this);
  for (QLineEdit* field : {e1, e3, Edit6, Edit7, Edit8, Edit1, Edit2, Edit3, Edit4, Edit10,
                           Edit11, Edit12}) {
    field->installEventFilter(this);
  }
  connectSizeLimit();
  if (fullView_ != nullptr) {
    connect(fullView_, &TForm3::closed, this, [this] { cb3->setChecked(false); });
  }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == tw->viewport() &&
      (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
      static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
    // Only the left button picks a picture; another would select one
    // without loading it.
    return true;
  }
  if (type == QEvent::MouseButtonRelease) {
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    if (watched == tw->viewport()) {
      if (button == Qt::LeftButton) guarded([this] { klik(); });
    } else if (std::find(trackBars_.begin(), trackBars_.end(), watched) != trackBars_.end()) {
      FormMouseUp(button);
    }
  } else if (watched == e2 && type == QEvent::KeyPress) {
    if (TypesCharacter(event)) viesti();
  } else if ((type == QEvent::FocusOut && LeavesField(event)) ||
             (type == QEvent::KeyPress && IsEnter(event))) {
    if (runFieldHandler(watched)) return false;
  }
  return QMainWindow::eventFilter(watched, event);
}

// The handler of an edit field, for leaving it or pressing Enter in it; the
// key itself goes on to the field.
bool TForm1::runFieldHandler(QObject* field) {
  std::function<void()> handler;
  if (field == e1 || field == e3) {
    handler = [this] { tarkista(); };
  } else if (field == Edit6) {
    handler = [this] { kitest(); };
  } else if (field == Edit7) {
    handler = [this] { kotest(); };
  } else if (field == Edit8) {
    handler = [this] { vatest(); };
  } else if (field == Edit1 || field == Edit2 || field == Edit3 || field == Edit4) {
    handler = [this] { katso(); };
  } else if (field == Edit10) {
    handler = [this] { tleveys(); };
  } else if (field == Edit11) {
    handler = [this] { tposx(); };
  } else if (field == Edit12) {
    handler = [this] { tposy(); };
  } else if (field == limitField) {
    handler = [this] { limitFieldDone(); };
  } else {
    return false;
  }
  guarded(handler);
  return true;
}

void TForm1::vaihda() {
  Button1->setEnabled(false);
  Button4->setEnabled(false);
  klik();
}

void TForm1::tarkista() {
  ClampSizeField(e1);
  ClampSizeField(e3);
  if (preset() > 3) klik();
}

void TForm1::tbmuutos() { ed1->setText(QString::number(Tb1->value())); }

void TForm1::varit() {
  Edit8->setText(QString::number(tvaloisuus->value()));
  Edit6->setText(QString::number(tkirkkaus->value()));
  Edit7->setText(QString::number(tkontrasti->value()));
}

void TForm1::colourField(QLineEdit* field, QSlider* bar) {
  if (Loose(field) < -kColourLimit) field->setText(QString::number(-kColourLimit));
  if (Loose(field) > kColourLimit) field->setText(QString::number(kColourLimit));
  bar->setValue(Loose(field));
  field->setText(QString::number(bar->value()));
}

void TForm1::kitest() { colourField(Edit6, tkirkkaus); }
void TForm1::kotest() { colourField(Edit7, tkontrasti); }
void TForm1::vatest() { colourField(Edit8, tvaloisuus); }

// Only a left-button release renders; keyboard moves take effect at the next
// render.
void TForm1::FormMouseUp(Qt::MouseButton button) {
  if (button != Qt::LeftButton || !working_) return;
  guarded([this] { pakkaa(); });
}

void TForm1::tnbChanging() { previousPage = currentPage_; }

void TForm1::tnbChange(int page) {
  if (page >= 2 && !pictureLoaded) {
    setStatus("Valitse kuvatiedosto ensin..", StatusLook::Refused);
    const QSignalBlocker quiet(tnb);
    tnb->setCurrentIndex(previousPage);
    return;
  }
  setStatus("Valmis..", StatusLook::Plain);
}

}  // namespace mitoitin
