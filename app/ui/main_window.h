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
  TJqPanel* pnTool;                      // the toolbar
  TJqPanel* pnTopBor;                    // border under the toolbar
  TJqPanel* pnLeftBor;                   // left border of the pages
  TJqPanel* pnRightBor;                  // right border of the pages
  TJqPanel* pnBotBor;                    // border above the status bar
  TJqPanel* SabarJq;                     // the status bar
  QLabel* sabar1;                        // status: the count of listed files
  QLabel* sabar2;                        // status: what the job still needs
  TGradientProgressBar* pbaddproggress;  // progress of adding files to the list
  TImageButton* btnGotoList;             // toolbar "List": the list page
  TImageButton* btnGotoConvert;          // toolbar "Convert": the options page
  TImageButton* btnbtclose;              // toolbar "Exit"
  TImageButton* btnjq;                   // toolbar info button: the about box
  QFrame* sep3;                          // toolbar separator
  QTabWidget* step;                      // the page control of the two pages

  // ---- page "&Add PSD" ----------------------------------------------------------
  QWidget* pgaddsrc;          // the list page
  TJqPanel* zbv1tab1;         // the list page's toolbar panel
  TJqPanel* zbv2tab1;         // gradient strip under that toolbar
  TJqPanel* zbv3tab1;         // right margin of the list
  TJqPanel* zbv4tab1;         // bottom margin of the list
  TJqPanel* zbv5tab1;         // left margin of the list
  QWidget* pntoolsorce;       // holder of the four list buttons
  TImageButton* btaddfolder;  // "Add Folder"
  TImageButton* btaddfiles;   // "Add File(s)"
  TImageButton* btdeletesel;  // "Del Selected"
  TImageButton* btdeleteall;  // "Clear List"
  QFrame* pncontainer;        // the frame around the list
  TDataGrid* filis;           // the file list
  QLabel* pnempty;            // "the list is empty", over the empty list
  TPopupMenu* pmgrid;         // the list's context menu
  QAction* PreviewImage1;     // menu "Preview Image"
  QAction* N1;                // menu separator
  QAction* RemovefromList1;   // menu "Delete from List"
  TOpenDialog* ofi;           // the open dialog of "Add File(s)"

  // ---- page "&Options & Convert" ---------------------------------------------
  QWidget* pgoptions;          // the options page
  TJqPanel* pnbt;              // the options page's background
  QWidget* pnsett;             // holder of the four option groups, centred
  QGroupBox* gbmainimages;     // group "Resize"
  QRadioButton* rbrzno;        // no resizing
  QRadioButton* rbrzperc;      // resize by percentage
  TSpinEdit* edperc;           // the percentage
  QRadioButton* rbrzpx;        // resize in pixels
  TSpinEdit* edmaimwd;         // the maximum width
  TSpinEdit* edmaimht;         // the maximum height
  QGroupBox* gbfolders;        // group "Store Folder"
  TImageButton* btn1;          // opens the store folder in the file manager
  QLineEdit* edprfolder;       // the store folder, read-only
  TImageButton* btnprjdir;     // "Browse": chooses the store folder
  QGroupBox* gbnaming;         // group "File Naming"
  QRadioButton* rbnamedef;     // name by the translated path
  QRadioButton* rbgroup;       // a sub-folder for each source folder
  QRadioButton* rbnameauto;    // autonumber
  QLineEdit* edautopre;        // the autonumber's prefix
  QLineEdit* edautosuf;        // the autonumber's suffix
  QComboBox* cbcase;           // letter case of the names
  QComboBox* cbspace;          // what blanks in the names become
  QGroupBox* gbconv;           // group "Convert to JPG"
  QLabel* lbqjpg;              // the quality's number
  QSlider* tbrjpgq;            // the JPEG quality
  TImageButton* btngo;         // starts the job
  TJqPanel* pnpg;              // the job's progress, in the start button's place
  TGradientProgressBar* pbgo;  // the job's progress bar
  QLabel* lbstau;              // "converting ..."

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

  // A load that fails (only a lack of memory does) changes no control.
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
  // The builders, by file: the frame and the binding of the handlers
  // (main_window_widgets.cpp), the list page (main_window_list_page.cpp), the
  // options page and its groups (main_window_options_page.cpp).
  void BuildFrame();
  void ConnectHandlers();
  void BuildListPage();
  void BuildOptionsPage();
  QWidget* BuildResizeGroup();
  QWidget* BuildFolderGroup();
  QWidget* BuildNamingGroup();
  QWidget* BuildConvertGroup();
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
