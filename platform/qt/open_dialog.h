#pragma once
// TOpenDialog: Qt's own file dialog that hands out the chosen files as the file
// system's bytes. Qt lists a name that is not valid UTF-8 with U+FFFD in it; the
// dialog finds the file such a name stands for and accepts it, where Qt alone
// would report that the file does not exist.

#include <QFileDialog>
#include <string>
#include <vector>

class TOpenDialog : public QFileDialog {
  Q_OBJECT

 public:
  TOpenDialog(QWidget* parent, const QString& caption);

  // The chosen files' paths (NativePath of each of selectedFiles()).
  std::vector<std::string> NativeSelectedFiles() const;

 public slots:
  void accept() override;
  void done(int result) override;
};
