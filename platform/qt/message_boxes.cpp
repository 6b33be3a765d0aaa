#include "platform/qt/message_boxes.h"

#include <QMessageBox>

#include "platform/exceptions.h"

namespace {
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

void ShowErrorBox(const QString& message, QWidget* parent) {
  QString text = ErrorBoxText(message);
  if (ErrorHook()) {
    ErrorHook()(text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, "Vantrell", text, QMessageBox::Ok, parent);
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
