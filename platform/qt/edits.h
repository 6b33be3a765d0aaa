#pragma once
// Edits of the control pack. TSpinEdit is the spin edit and, without its buttons,
// the numeric edit: its text can be set as it is and is then checked against the
// range at once. LimitTyping caps what the user types into a line edit without
// cutting texts that code sets.

#include <QSpinBox>

class QLineEdit;

class TSpinEdit : public QSpinBox {
  Q_OBJECT

 public:
  TSpinEdit(const QString& name, int min, int max, int value, int pageSize, bool buttons, QWidget* parent = nullptr);

  QString Text() const;
  // A whole decimal number becomes the value, held within the range; other text
  // leaves the value and shows it again.
  void SetText(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int pageSize_;
};

// At most `maxLength` characters can be typed; a longer text set by code stays whole.
void LimitTyping(QLineEdit* edit, int maxLength);
