/*
 * Caps typed input by comparing the text before and after each edit. LimitTypedText finds the
 * shared prefix and suffix, treats what lies between as the insertion, and trims it to the room
 * left. TSpinEdit and the TTypingLimit validator each keep the last shown text up to date through
 * textChanged and pass it to LimitTypedText from validate. The spin edit also allows digits only,
 * steps by a page on Page Up/Down and clamps text set by code to its range.
 */
#include "platform/qt/edits.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <algorithm>

std::optional<QString> LimitTypedText(const QString& before, const QString& after, int maxLength, int& cursor) {
  const qsizetype shorter = std::min(before.size(), after.size());
  qsizetype prefix = 0;
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) ++suffix;
  const qsizetype inserted = after.size() - prefix - suffix;
  const qsizetype room = maxLength - (prefix + suffix);
  // inserted is never negative; a pure deletion gives 0 and passes whole.
  if (inserted == 0 || inserted <= room) return after;
  // room is negative when the kept text already exceeds the limit, as with a longer text set by
  // code; cut then becomes 0 and the edit is refused.
  qsizetype cut = std::max<qsizetype>(room, 0);
  // A character outside the basic plane is not split.
  if (cut > 0 && after[prefix + cut - 1].isHighSurrogate()) --cut;
  if (cut == 0) return std::nullopt;
  cursor = int(prefix + cut);
  return after.left(prefix + cut) + after.right(suffix);
}

TSpinEdit::TSpinEdit(const QString& name, int min, int max, int value, int pageSize, bool buttons, QWidget* parent)
    : QSpinBox(parent), pageSize_(pageSize) {
  setObjectName(name);
  setRange(min, max);
  setValue(value);
  setAccelerated(true);
  if (!buttons) setButtonSymbols(QAbstractSpinBox::NoButtons);
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  // Seeded here and tracked after each change, so validate compares the input against the text
  // before the edit.
  shown_ = lineEdit()->text();
  connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
}

QString TSpinEdit::Text() const { return lineEdit()->text(); }

void TSpinEdit::SetText(const QString& text) {
  bool ok = false;
  const qlonglong number = text.trimmed().toLongLong(&ok);
  // Clamping in 64 bits before narrowing turns an out-of-range number into the bound: with range
  // 0..99, "250" becomes 99. The text is rewritten from the value in every case, so non-numeric
  // text shows the old value again.
  if (ok) setValue(int(std::clamp<qlonglong>(number, minimum(), maximum())));
  lineEdit()->setText(textFromValue(value()));
}

void TSpinEdit::LimitToDigits(int maxLength) { maxLength_ = maxLength; }

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    stepBy(event->key() == Qt::Key_PageUp ? pageSize_ : -pageSize_);
    event->accept();
    return;
  }
  QSpinBox::keyPressEvent(event);
}

QValidator::State TSpinEdit::validate(QString& input, int& pos) const {
  if (maxLength_ > 0) {
    // Signs and separators are refused too, so only plain digits are counted against the limit.
    if (!std::all_of(input.begin(), input.end(), [](QChar c) { return c >= '0' && c <= '9'; }))
      return QValidator::Invalid;
    std::optional<QString> limited = LimitTypedText(shown_, input, maxLength_, pos);
    if (!limited) return QValidator::Invalid;
    input = *limited;
  }
  // The spin box's own check of the number comes after.
  return QSpinBox::validate(input, pos);
}

namespace {
class TTypingLimit : public QValidator {
 public:
  TTypingLimit(QLineEdit* edit, int maxLength) : QValidator(edit), edit_(edit), max_(maxLength), shown_(edit->text()) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
  }
  State validate(QString& input, int& pos) const override {
    // Code that sets the text clears the modified flag before the text comes
    // here; an edit by the user sets it.
    if (!edit_->isModified()) return Acceptable;
    std::optional<QString> limited = LimitTypedText(shown_, input, max_, pos);
    if (!limited) return Invalid;
    input = *limited;
    return Acceptable;
  }

 private:
  QLineEdit* edit_;
  int max_;
  QString shown_;  // the text before the edit being validated
};
}  // namespace

// The validator is parented to the edit and goes away with it.
void LimitTyping(QLineEdit* edit, int maxLength) { edit->setValidator(new TTypingLimit(edit, maxLength)); }
