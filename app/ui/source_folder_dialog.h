#pragma once
// Tdlgfolder: the modal "Select Folder" dialog whose folder's documents are added
// to the file list. Created once at start with the main window as parent and
// hidden between uses; the main window sets the folder before each exec().

#include <QDialog>
#include <QString>
#include <functional>

#include "app/ui/folder_dialog_frame.h"

class QPushButton;
class TJqShellTree;

class Tdlgfolder : public QDialog {
  Q_OBJECT

 public:
  explicit Tdlgfolder(QWidget* parent = nullptr);

  // Selects the folder in dlgtreew (raising dlgtreewChange when the selection moves).
  void SetSelectedPath(const QString& path);
  QString SelectedPath() const;

  // The main window's services, called by "&Ok".
  std::function<void()> RepaintMain;
  std::function<void(const QString& folder)> AddFolderFiles;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void dlgtreewChange();
  void btOkClick();
  void btCancClick();
  void FormResize();

  TFolderDialogFrame frame_;
  TJqShellTree* dlgtreew;
  QPushButton* btOk;
  QPushButton* btCanc;
  bool placed_ = false;
};
