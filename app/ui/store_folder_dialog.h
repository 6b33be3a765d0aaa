#pragma once
// Tdlgselfolder: the modal "Select Store Folder" dialog in which the folder that
// receives the JPEG files is picked or first created. Created once at start with
// the main window as parent and hidden between uses; the main window sets the
// store folder before each exec().

#include <QDialog>
#include <QString>
#include <functional>

#include "app/ui/folder_dialog_frame.h"

class QPushButton;
class TJqShellTree;

class Tdlgselfolder : public QDialog {
  Q_OBJECT

 public:
  explicit Tdlgselfolder(QWidget* parent = nullptr);

  // Selects the folder in dlgtree (raising dlgtreeChange when the selection moves).
  void SetSelectedPath(const QString& path);
  QString SelectedPath() const;

  // The main window's services, called by "&Ok": the text of edprfolder (whose
  // change handler sets the store folder) and the status refresh.
  std::function<void(const QString& text)> SetStoreFolderText;
  std::function<void()> UpdateStatus;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void dlgtreeChange();
  void btnNewClick();
  void btOkClick();
  void btCancClick();
  void FormResize();

  TFolderDialogFrame frame_;
  TJqShellTree* dlgtree;
  QPushButton* btnNew;
  QPushButton* btOk;
  QPushButton* btCanc;
  bool placed_ = false;
};
