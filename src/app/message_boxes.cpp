/*
 * Shows the program's own modal boxes on BoxPanel, sized and placed through the layout functions.
 * ShowMessageBox turns a bit set of buttons into captions with answer codes in a fixed order.
 * MessageBoxDialog then measures, lays out and centres itself on its screen, and ShowMessageBox
 * maps the code the dialog ends with back to a BoxAnswer. AskSkipPicture reuses that dialog with
 * two codes of its own; AskText builds an input box with a prompt, an edit field, OK and cancel.
 */
#include "app/message_boxes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <array>
#include <vector>

#include "app/box_panel.h"
#include "app/message_box_layout.h"

namespace mitoitin {
namespace {

struct ButtonInfo {
  BoxButton button;
  BoxAnswer answer;
  const char* caption;
};

// Fixes the left-to-right order of the buttons, whatever order the bits of the set come in.
const std::array<ButtonInfo, 4> kButtonOrder = {{
    {kYesButton, BoxAnswer::Yes, "Kyllä"},
    {kNoButton, BoxAnswer::No, "Ei"},
    {kOkButton, BoxAnswer::Ok, "OK"},
    {kCancelButton, BoxAnswer::Cancel, "Peruuta"},
}};

// Results of done() sit above QDialog's own Accepted and Rejected codes.
constexpr int kAnswerCodeBase = 100;

// Each answer's enum value is offset by 100, which keeps it clear of QDialog's Rejected (0) and
// Accepted (1).
int AnswerCode(BoxAnswer answer) { return kAnswerCodeBase + static_cast<int>(answer); }

// Without a parent the box is centred on the primary screen.
QRect ScreenOf(QWidget* parent) {
  QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  return screen->geometry();
}

// A button of a box and the code done() ends the box with.
struct Choice {
  QString caption;
  int code;
};

class MessageBoxDialog : public BoxPanel {
 public:
  // Enter picks `defaultCode`, Esc `cancelCode`; each only when set.
  MessageBoxDialog(QWidget* parent, const QString& text, MessageKind kind,
                   const std::vector<Choice>& choices, std::optional<int> defaultCode,
                   std::optional<int> cancelCode)
      : BoxPanel(parent, Title(kind)), text_(text), cancel_(cancelCode) {
    const QRect screen = ScreenOf(parent);
    // The text wraps at half the screen width.
    maxTextWidth_ = screen.width() / 2;
    const QSize charSize = AverageCharSize(font());
    const QSize block = MeasureTextBlock(font(), text_, maxTextWidth_);
    layout_ = ComputeMessageBoxLayout(charSize.width(), charSize.height(), block, true,
                                      static_cast<int>(choices.size()));
    icon_ = style()->standardIcon(IconOf(kind)).pixmap(kBoxIconSize, kBoxIconSize);

    // layout_.buttons holds one rect per choice, so index follows the order of choices.
    int index = 0;
    for (const Choice& choice : choices) {
      QPushButton* button = addButton(choice.caption, layout_.buttons[index++], choice.code);
      if (defaultCode == choice.code) {
        button->setDefault(true);
        button->setFocus();
      }
    }
    setFixedSize(layout_.box);
    move(CentredBoxPosition(screen, layout_.box));
  }

  // Esc and the window's close request arrive here; without a cancel code the box stays open.
  void reject() override {
    if (cancel_) done(*cancel_);
  }

 protected:
  // The panel paints first, then the icon and the text on top of it.
  void paintEvent(QPaintEvent* event) override {
    BoxPanel::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(layout_.icon, icon_);
    painter.setPen(kBoxDarkColour);
    DrawTextBlock(painter, layout_.text.topLeft(), font(), text_, maxTextWidth_);
  }

 private:
  static QString Title(MessageKind kind) {
    switch (kind) {
      case MessageKind::Information: return QStringLiteral("Tiedote");
      case MessageKind::Confirmation: return QStringLiteral("Varmistus");
      case MessageKind::Error: return QStringLiteral("Mitoitin");
    }
    // Reached only by a value outside the three kinds.
    return {};
  }

  static QStyle::StandardPixmap IconOf(MessageKind kind) {
    switch (kind) {
      case MessageKind::Information: return QStyle::SP_MessageBoxInformation;
      case MessageKind::Confirmation: return QStyle::SP_MessageBoxQuestion;
      case MessageKind::Error: return QStyle::SP_MessageBoxCritical;
    }
    return QStyle::SP_MessageBoxInformation;
  }

  QString text_;
  std::optional<int> cancel_;
  int maxTextWidth_ = 0;
  MessageBoxLayout layout_;
  QPixmap icon_;
};

}  // namespace

std::optional<BoxAnswer> DefaultAnswer(BoxButtons buttons) {
  if (buttons & kOkButton) return BoxAnswer::Ok;
  if (buttons & kYesButton) return BoxAnswer::Yes;
  return std::nullopt;
}

std::optional<BoxAnswer> CancelAnswer(BoxButtons buttons) {
  if (buttons & kCancelButton) return BoxAnswer::Cancel;
  if (buttons & kNoButton) return BoxAnswer::No;
  if (buttons & kOkButton) return BoxAnswer::Ok;
  return std::nullopt;
}

BoxAnswer ShowMessageBox(QWidget* parent, const QString& text, MessageKind kind,
                         BoxButtons buttons) {
  // An empty set shows OK, which then also becomes the Enter and Esc answer.
  if (buttons == 0) buttons = kOkButton;
  std::vector<Choice> choices;
  for (const ButtonInfo& info : kButtonOrder) {
    if (buttons & info.button) {
      choices.push_back({QString::fromUtf8(info.caption), AnswerCode(info.answer)});
    }
  }
  const auto codeOf = [](std::optional<BoxAnswer> answer) -> std::optional<int> {
    if (!answer) return std::nullopt;
    return AnswerCode(*answer);
  };
  MessageBoxDialog box(parent, text, kind, choices, codeOf(DefaultAnswer(buttons)),
                       codeOf(CancelAnswer(buttons)));
  const int code = box.exec();
  // A code below 100 is QDialog's own result, not a button. It maps to the Esc answer, or to
  // Cancel when there is none.
  if (code < kAnswerCodeBase) return CancelAnswer(buttons).value_or(BoxAnswer::Cancel);
  return static_cast<BoxAnswer>(code - kAnswerCodeBase);
}

bool AskSkipPicture(QWidget* parent, const QString& text) {
  // Skip is 100 and Stop is 101; both Enter and Esc choose Stop.
  enum : int { kSkip = kAnswerCodeBase, kStop };
  MessageBoxDialog box(parent, text, MessageKind::Error,
                       {{QStringLiteral("Ohita"), kSkip}, {QStringLiteral("Lopeta"), kStop}},
                       kStop, kStop);
  return box.exec() == kSkip;
}

void ShowInfoMessage(QWidget* parent, const QString& text) {
  ShowMessageBox(parent, text, MessageKind::Information, kOkButton);
}

TextAnswer AskText(QWidget* parent, const QString& caption, const QString& prompt,
                   const QString& initial) {
  BoxPanel box(parent, caption);
  const QSize charSize = AverageCharSize(box.font());
  const InputBoxLayout layout = ComputeInputBoxLayout(charSize.width(), charSize.height());

  auto* label = new QLabel(prompt, &box);
  label->adjustSize();
  label->move(layout.prompt);

  auto* edit = new QLineEdit(&box);
  edit->setMaxLength(kInputMaxLength);
  edit->setText(initial);
  edit->selectAll();
  // The height comes from the edit's size hint; the width and position come from dialog units.
  edit->setGeometry(layout.edit.x(), layout.edit.y(), layout.editWidth,
                    edit->sizeHint().height());
  edit->setFocus();

  // Accepted and Rejected are QDialog's own codes, so the result of exec is compared with Accepted
  // directly.
  box.addButton(QStringLiteral("OK"), layout.ok, QDialog::Accepted)->setDefault(true);
  box.addButton(QStringLiteral("Peruuta"), layout.cancel, QDialog::Rejected);

  box.setFixedSize(layout.box);
  box.move(CentredBoxPosition(ScreenOf(parent), layout.box));
  // Any close other than OK returns the initial text with ok false.
  if (box.exec() != QDialog::Accepted) return {false, initial};
  return {true, edit->text()};
}

}  // namespace mitoitin
