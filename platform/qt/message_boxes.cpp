/*
 * Shows error boxes and Yes/No questions, and first offers each to a hook held in a function-local
 * static. ShowErrorBox completes the text with ErrorBoxText, then either hands it to the hook or
 * runs a modal TErrorBox. That box's label shows BreakableText, while Ctrl+C copies the unaltered
 * text. ShowException takes an Exception's message, or what() for any other exception, and goes
 * the same way.
 */
#include "platform/qt/message_boxes.h"

#include <QAccessible>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "platform/exceptions.h"

namespace {

// A word longer than this (a path, a long file name) may break anywhere.
constexpr qsizetype LongWord = 40;
// An invisible character that gives the label a place to wrap a word without showing a gap.
constexpr QChar ZeroWidthSpace(0x200B);

// The error box: the look of the platform's message box (the critical icon, the
// text, OK), with the text in a scroll area so that the box never grows past the
// screen: a message of any length keeps its OK button in reach. The label shows
// BreakableText of the message; Ctrl+C anywhere in the box copies the box as the
// user reads it, with the message as it is.
class TErrorBox : public QDialog {
 public:
  TErrorBox(const QString& text, QWidget* parent)
      : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint),
        text_(text) {
    setObjectName("errorBox");
    setWindowTitle("Vantrell");
    setModal(true);
    auto* icon = new QLabel(this);
    icon->setObjectName("errorIcon");
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical, nullptr, this).pixmap(iconSize));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    label_ = new QLabel(BreakableText(text));
    label_->setObjectName("errorText");
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Selection behavior follows the style's message box hint.
    label_->setTextInteractionFlags(
        Qt::TextInteractionFlags(style()->styleHint(QStyle::SH_MessageBox_TextInteractionFlags, nullptr, this)));
    // A selection copied from the label would carry the break chances.
    label_->installEventFilter(this);
    area_ = new QScrollArea(this);
    area_->setObjectName("errorTextArea");
    area_->setFrameShape(QFrame::NoFrame);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The label follows the area's width, and with the horizontal bar off, wide text wraps instead
    // of scrolling sideways.
    area_->setWidgetResizable(true);
    area_->setWidget(label_);
    // Both backgrounds are transparent so the dialog's own background shows through, as in a plain
    // message box.
    area_->viewport()->setAutoFillBackground(false);
    label_->setAutoFillBackground(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(style()->styleHint(QStyle::SH_MessageBox_CenterButtons, nullptr, this));
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addItem(new QSpacerItem(7, 1, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1);
    grid->addWidget(area_, 0, 2);
    grid->addWidget(buttons, 1, 0, 1, 3);
    // The dialog takes its layout's size hint and keeps it, so the sizes FitTo sets decide the
    // box's size.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    // Polishing before FitTo means the measurements use the style and font the box will be shown
    // with.
    ensurePolished();
    FitTo(parent ? parent->screen() : QGuiApplication::screenAt(QCursor::pos()));
    ok_->setFocus();
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      CopyBox();
      return;
    }
    QDialog::keyPressEvent(event);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    // The label would copy its own selection, zero-width spaces included. Accepting
    // ShortcutOverride lets the key press reach the label, where it is taken here, so only CopyBox
    // runs.
    if (object == label_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
      if (event->type() == QEvent::KeyPress) CopyBox();
      event->accept();
      return true;
    }
    return QDialog::eventFilter(object, event);
  }
  void showEvent(QShowEvent* event) override {
    QDialog::showEvent(event);
    // Announces the box to assistive technology as an alert when it appears.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
  }

 private:
  // Wraps the text to the width a message box gives it and keeps the whole box
  // within the screen's free area, with room for the window's frame; what does
  // not fit scrolls.
  void FitTo(const QScreen* screen) {
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at all, the box keeps its unconstrained size.
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    label_->setWordWrap(false);
    int width = label_->sizeHint().width();
    // Example: on a 1920-wide free area, wrapWidth is min(960, 500) = 500, so text measuring 800
    // wraps at 500. An unbreakable run wider than that widens the box through minimumSizeHint.
    const int wrapWidth = std::min(room.width() / 2, 500);
    if (width > wrapWidth) {
      label_->setWordWrap(true);
      width = std::max(wrapWidth, label_->minimumSizeHint().width());
    }
    const int height = label_->wordWrap() ? label_->heightForWidth(width) : label_->sizeHint().height();
    // The scroll bar is turned off first so the first measurement does not include it.
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area_->setFixedSize(width, height);
    // The limit is four fifths of the free height. With 1000 pixels free, a box 1100 tall is over
    // by 300. The text area then loses 300 pixels of height and gains a scroll bar's width.
    const int over = layout()->totalSizeHint().height() - room.height() * 4 / 5;
    if (over > 0) {
      area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      area_->setFixedSize(width + area_->verticalScrollBar()->sizeHint().width(), std::max(height - over, 0));
    }
  }

  void CopyBox() {
    const QString line = "---------------------------\n";
    // Copies text_, not the label's text, so no break chances reach the clipboard.
    QGuiApplication::clipboard()->setText(line + windowTitle() + '\n' + line + text_ + '\n' + line + ok_->text() +
                                          "   \n" + line);
  }

  QString text_;
  QLabel* label_;
  QScrollArea* area_;
  QPushButton* ok_;
};

TErrorBoxHook& ErrorHook() {
  static TErrorBoxHook hook;
  return hook;
}
TQuestionHook& QuestionHook() {
  static TQuestionHook hook;
  return hook;
}
}  // namespace

QString ErrorBoxText(const QString& message) {
  // Letters and digits sort after '.', so "Disk full" becomes "Disk full."; a text ending in '.'
  // or ')' is left as it is, and so is an empty one.
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

QString BreakableText(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  // Walks the text as alternating runs of whitespace and non-whitespace.
  for (qsizetype start = 0; start < text.size();) {
    const bool blank = text[start].isSpace();
    qsizetype end = start;
    while (end < text.size() && text[end].isSpace() == blank) ++end;
    const QString word = text.mid(start, end - start);
    start = end;
    // Whitespace runs and words of up to LongWord characters pass through unchanged.
    if (blank || word.size() <= LongWord) {
      shown += word;
      continue;
    }
    // Breaks only at grapheme boundaries, so a surrogate pair or a combining mark stays with its
    // base character.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    qsizetype from = 0;
    // The boundary at the word's end is skipped, so no break chance trails the word. A
    // 41-character word of single-unit graphemes gains 40 of them.
    while (graphemes.toNextBoundary() != -1 && graphemes.position() < word.size()) {
      shown += word.mid(from, graphemes.position() - from) + ZeroWidthSpace;
      from = graphemes.position();
    }
    shown += word.mid(from);
  }
  return shown;
}

void ShowErrorBox(const QString& message, QWidget* parent) {
  QString text = ErrorBoxText(message);
  if (ErrorHook()) {
    ErrorHook()(text);
    return;
  }
  // The box lives on the stack, and exec blocks until it is closed.
  TErrorBox box(text, parent);
  box.exec();
}

void ShowException(const std::exception& error, QWidget* parent) {
  const auto* e = dynamic_cast<const Exception*>(&error);
  // Converted from UTF-8 bytes.
  ShowErrorBox(QString::fromStdString(e ? e->Message() : std::string(error.what())), parent);
}

bool AskYesNo(const QString& question, QWidget* parent) {
  if (QuestionHook()) return QuestionHook()(question);
  QMessageBox box(QMessageBox::Question, "Vantrell", question, QMessageBox::Yes | QMessageBox::No, parent);
  // Yes is the default, so Enter answers yes.
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void SetErrorBoxHook(TErrorBoxHook hook) { ErrorHook() = std::move(hook); }
void SetQuestionHook(TQuestionHook hook) { QuestionHook() = std::move(hook); }
