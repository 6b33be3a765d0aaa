#pragma once
// Edits of the control pack. TSpinEdit is the spin edit and, without its buttons,
// the numeric edit: its text can be set as it is and is then checked against the
// range at once. A typing limit caps what the user types or pastes into an edit
// without cutting texts that code sets.

#include <QSpinBox>
#include <QString>
#include <optional>

class QLineEdit;

class TSpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  TSpinEdit(const QString& name, int min, int max, int value, int pageSize, bool buttons, QWidget* parent = nullptr);

  QString Text() const;
  // A whole decimal number becomes the value, held within the range; other text
  // leaves the value and shows it again.
  void SetText(const QString& text);
  // The numeric edit's typing: digits only, at most `maxLength` of them.
  void LimitToDigits(int maxLength);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  QValidator::State validate(QString& input, int& pos) const override;

 private:
  int pageSize_;
  int maxLength_ = 0;  // no limit
  QString shown_;      // the text before the edit being validated
};

// At most `maxLength` characters can be typed or pasted; a longer text set by code stays whole.
void LimitTyping(QLineEdit* edit, int maxLength);

// The text an edit of `before` into `after` leaves when at most `maxLength`
// characters may be typed: what was inserted is cut to the room left beside the
// characters kept (`cursor` then follows the cut); deleting is always allowed.
// No value when nothing of the insertion fits: the edit is refused.
std::optional<QString> LimitTypedText(const QString& before, const QString& after, int maxLength, int& cursor);
