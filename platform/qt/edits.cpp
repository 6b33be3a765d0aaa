#include "platform/qt/edits.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

TSpinEdit::TSpinEdit(const QString& name, int min, int max, int value, int pageSize, bool buttons, QWidget* parent)
    : QSpinBox(parent), pageSize_(pageSize) {
  setObjectName(name);
  setRange(min, max);
  setValue(value);
  setAccelerated(true);
  if (!buttons) setButtonSymbols(QAbstractSpinBox::NoButtons);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QString TSpinEdit::Text() const { return lineEdit()->text(); }

void TSpinEdit::SetText(const QString& text) {
  bool ok = false;
  const qlonglong number = text.trimmed().toLongLong(&ok);
  if (ok) setValue(int(std::clamp<qlonglong>(number, minimum(), maximum())));
  lineEdit()->setText(textFromValue(value()));
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    stepBy(event->key() == Qt::Key_PageUp ? pageSize_ : -pageSize_);
    event->accept();
    return;
  }
  QSpinBox::keyPressEvent(event);
}

namespace {
class TTypingLimit : public QValidator {
 public:
  TTypingLimit(QLineEdit* edit, int maxLength) : QValidator(edit), edit_(edit), max_(maxLength) {}
  State validate(QString& input, int&) const override {
    // Typing may not grow the text past the limit; shortening a longer text is allowed.
    return input.size() > max_ && input.size() > edit_->text().size() ? Invalid : Acceptable;
  }

 private:
  QLineEdit* edit_;
  int max_;
};
}  // namespace

void LimitTyping(QLineEdit* edit, int maxLength) { edit->setValidator(new TTypingLimit(edit, maxLength)); }
