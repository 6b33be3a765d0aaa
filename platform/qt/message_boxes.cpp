#include "platform/qt/message_boxes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBoundaryFinder>

#include "platform/exceptions.h"

namespace {

// A word longer than this (a path, a long file name) may break anywhere.
constexpr qsizetype LongWord = 40;
constexpr QChar ZeroWidthSpace(0x200B);

// The error box: its label shows BreakableText of the message, and Ctrl+C copies
// the box as the user reads it, with the message as it is.
class TErrorBox : public QMessageBox {
 public:
  TErrorBox(const QString& text, QWidget* parent)
      : QMessageBox(QMessageBox::Critical, "Vantrell", BreakableText(text), QMessageBox::Ok, parent), text_(text) {
    setTextFormat(Qt::PlainText);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->matches(QKeySequence::Copy)) {
      const QString line = "---------------------------\n";
      QGuiApplication::clipboard()->setText(line + windowTitle() + '\n' + line + text_ + '\n' + line +
                                            button(QMessageBox::Ok)->text() + "   \n" + line);
      return;
    }
    QMessageBox::keyPressEvent(event);
  }

 private:
  QString text_;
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
  if (!message.isEmpty() && message.back() > QChar('.')) return message + '.';
  return message;
}

QString BreakableText(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype start = 0; start < text.size();) {
    const bool blank = text[start].isSpace();
    qsizetype end = start;
    while (end < text.size() && text[end].isSpace() == blank) ++end;
    const QString word = text.mid(start, end - start);
    start = end;
    if (blank || word.size() <= LongWord) {
      shown += word;
      continue;
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, word);
    qsizetype from = 0;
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
  TErrorBox box(text, parent);
  box.exec();
}

void ShowException(const std::exception& error, QWidget* parent) {
  const auto* e = dynamic_cast<const Exception*>(&error);
  ShowErrorBox(QString::fromStdString(e ? e->Message() : std::string(error.what())), parent);
}

bool AskYesNo(const QString& question, QWidget* parent) {
  if (QuestionHook()) return QuestionHook()(question);
  QMessageBox box(QMessageBox::Question, "Vantrell", question, QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes;
}

void SetErrorBoxHook(TErrorBoxHook hook) { ErrorHook() = std::move(hook); }
void SetQuestionHook(TQuestionHook hook) { QuestionHook() = std::move(hook); }
