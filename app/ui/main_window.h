#pragma once
// TFrUtama: the main window with its toolbar, status bar and the two pages of the
// page control, the file list and the options; it also holds the state that the
// handlers of the program share. Controls are public members named as their
// object names, so that the conversion job and the preview can add their handlers
// in files of their own.

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class TOpenDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;
class QTabWidget;
class TDataGrid;
class TGradientProgressBar;
class TImageButton;
class TJqPanel;
class TPopupMenu;
class TRunOnce;
class TSpinEdit;
class Tdlgfolder;
class Tdlgselfolder;
class Tinfoform;
class Tprev;
class QAction;
struct TSettings;
class QMimeData;

// The names of the file list's columns, by which the handlers reach its cells.
inline const QString NumColumnName = "clmnNum";
inline const QString PathColumnName = "clmnPath";
inline const QString CheckColumnName = "clmnCk";

class TFrUtama : public QWidget {
  Q_OBJECT

 public:
  explicit TFrUtama(QWidget* parent = nullptr);
  ~TFrUtama() override;

  // ---- shared state ---------------------------------------------------------
  std::string SettingsDir;  // ends in the separator
  std::string CurrentFile;
  bool ReadyToConvert = false;
  int32_t ResizeMode = 0;  // 0 no resize, 1 by percentage, 2 by pixels
  int32_t NamingMode = 0;  // 0 translate the path, 1 autonumber, 2 sub-folder by path
  std::string AddDir;
  std::string StoreDir;
  std::string OpenDir;

  // The other forms, created once at start (CreateForms).
  Tdlgfolder* dlgfolder = nullptr;
  Tinfoform* infoform = nullptr;
  Tprev* prev = nullptr;
  Tdlgselfolder* dlgselfolder = nullptr;
  // Creates the four other forms, hidden, in this order: dlgfolder, infoform, prev, dlgselfolder.
  void CreateForms();

  // The single-instance component; its check is made by the program start.
  TRunOnce* wrncOnlyOnce;

  // ---- frame ------------------------------------------------------------------
  TJqPanel* pnTool;
  TJqPanel* pnTopBor;
  TJqPanel* pnLeftBor;
  TJqPanel* pnRightBor;
  TJqPanel* pnBotBor;
  TJqPanel* SabarJq;
  QLabel* sabar1;
  QLabel* sabar2;
  TGradientProgressBar* pbaddproggress;
  TImageButton* btnGotoList;
  TImageButton* btnGotoConvert;
  TImageButton* btnbtclose;
  TImageButton* btnjq;
  QFrame* sep3;
  QTabWidget* step;

  // ---- page "&Add PSD" ----------------------------------------------------------
  QWidget* pgaddsrc;
  TJqPanel* zbv1tab1;
  TJqPanel* zbv2tab1;
  TJqPanel* zbv3tab1;
  TJqPanel* zbv4tab1;
  TJqPanel* zbv5tab1;
  QWidget* pntoolsorce;
  TImageButton* btaddfolder;
  TImageButton* btaddfiles;
  TImageButton* btdeletesel;
  TImageButton* btdeleteall;
  QFrame* pncontainer;
  TDataGrid* filis;
  QLabel* pnempty;
  TPopupMenu* pmgrid;
  QAction* PreviewImage1;
  QAction* N1;
  QAction* RemovefromList1;
  TOpenDialog* ofi;

  // ---- page "&Options & Convert" ---------------------------------------------
  QWidget* pgoptions;
  TJqPanel* pnbt;
  QWidget* pnsett;
  QGroupBox* gbmainimages;
  QRadioButton* rbrzno;
  QRadioButton* rbrzperc;
  TSpinEdit* edperc;
  QRadioButton* rbrzpx;
  TSpinEdit* edmaimwd;
  TSpinEdit* edmaimht;
  QGroupBox* gbfolders;
  TImageButton* btn1;
  QLineEdit* edprfolder;
  TImageButton* btnprjdir;
  QGroupBox* gbnaming;
  QRadioButton* rbnamedef;
  QRadioButton* rbgroup;
  QRadioButton* rbnameauto;
  QLineEdit* edautopre;
  QLineEdit* edautosuf;
  QComboBox* cbcase;
  QComboBox* cbspace;
  QGroupBox* gbconv;
  QLabel* lbqjpg;
  QSlider* tbrjpgq;
  TImageButton* btngo;
  TJqPanel* pnpg;
  TGradientProgressBar* pbgo;
  QLabel* lbstau;

  // ---- handlers -------------------------------------------------------------
  void FormCreate();
  void FormShow();
  // The close question; false keeps the window open.
  bool FormClose();
  void FormResize();
  void btnGotoListClick();
  void btnGotoConvertClick();
  void btnbtcloseClick();
  void btnjqClick();

  void pgaddsrcShow();
  // The dropped names as the file system's bytes.
  void HandleDroppedFiles(const std::vector<std::string>& names);
  // Names as Qt's text, encoded for the file system.
  void HandleDroppedFiles(const QStringList& names);
  void btaddfolderClick();
  void btaddfilesClick();
  void btdeleteselClick();
  void btdeleteallClick();
  void RemovefromList1Click();
  void filisContextPopup();
  void UpdateStatus();
  // Compares the path's bytes with each row's, exactly.
  bool IsListed(const std::string& path) const;
  void AddFolderFiles(const std::string& path);

  void UpdateResizeControls();
  void UpdateNamingControls();
  void rbrznoClick();
  void rbrzpercClick();
  void rbrzpxClick();
  void rbnamedefClick();
  void rbnameautoClick();
  void pgoptionsShow();
  void tbrjpgqChange();
  void btn1Click();
  void edprfolderChange();
  // The store-folder edit shows a path decoded and keeps its bytes beside the
  // text; a text set otherwise stands for its own encoding.
  void SetStoreFolderPath(const std::string& path);
  std::string StoreFolderPath() const;
  void btnprjdirClick();

  // The conversion job (conversion_job.cpp).
  // Each row runs ConvertRow (app/conversion.h), which holds the row's bitmaps.
  void btngoClick();
  // The preview triggers (conversion_job.cpp).
  void filisCellClick();
  void filisCellDblClick();
  void PreviewImage1Click();
  // The path cell of the grid's selected row; raises the grid's error without one.
  std::string SelectedPath() const;

  void LoadSettings();
  void SaveSettings();
  // The option values as the controls and the state hold them.
  TSettings CurrentSettings() const;

  // Whether dropped files are accepted (switched by the two pages' show handlers).
  bool DropsAccepted() const { return acceptDrops(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildFrame();
  void BuildListPage();
  void BuildOptionsPage();
  QWidget* BuildResizeGroup();
  QWidget* BuildFolderGroup();
  QWidget* BuildNamingGroup();
  QWidget* BuildConvertGroup();
  void ConnectHandlers();
  void RestorePlacement();
  void SavePlacement();
  // Appends a row holding the path.
  void AppendPath(const std::string& path);
  void BeginAdding();
  void EndAdding();

  bool shown_ = false;
};

// The drop's dropped names: the local files of its URLs as the file system's
// bytes, in their order.
std::vector<std::string> DroppedNames(const QMimeData* data);
