// The main window's controls as the form holds them: the frame, the two pages
// and the option groups, their places, colours and texts, and the binding of
// their events to the handlers.

#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "app/defaults.h"
#include "app/ui/button_pictures.h"
#include "app/ui/main_window.h"
#include "platform/qt/align_layout.h"
#include "platform/qt/data_grid.h"
#include "platform/qt/edits.h"
#include "platform/qt/gradient_panel.h"
#include "platform/qt/image_button.h"
#include "platform/qt/open_dialog.h"
#include "platform/qt/popup_menu.h"
#include "platform/qt/progress_bar.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/style_sheet.h"

namespace {
const QColor kFace(195, 195, 195);
const QColor kBorder(161, 161, 161);

TJqPanel* Panel(const QString& name, QWidget* parent, QColor top, QColor bottom) {
  auto* panel = new TJqPanel(parent);
  panel->setObjectName(name);
  panel->SetGradient(top, bottom);
  return panel;
}

TImageButton* Button(const QString& name, QWidget* parent, QRect place, const QString& caption, const QString& hint,
                     TGlyph glyph, int pictureSize) {
  auto* button = new TImageButton(name, parent);
  button->setGeometry(place);
  button->setFont(parent->font());
  button->setText(caption);
  button->setToolTip(hint);
  button->SetPictures(GlyphPictures(glyph, pictureSize));
  return button;
}
}  // namespace

TFrUtama::TFrUtama(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("FrUtama");
  setWindowTitle("Tessaloom - Vantrell 1.51");
  setWindowIcon(ProgramIcon());
  setFont(QFont("Verdana", 8));
  QPalette face = palette();
  face.setColor(QPalette::Window, kFace);
  setPalette(face);
  setAutoFillBackground(true);
  setGeometry(198, 163, 637, 453);
  wrncOnlyOnce = new TRunOnce({}, this);
  wrncOnlyOnce->setObjectName("wrncOnlyOnce");
  wrncOnlyOnce->SetMainWindow(this);
  BuildFrame();
  BuildListPage();
  BuildOptionsPage();
  ConnectHandlers();
}

void TFrUtama::BuildFrame() {
  // Aligned as the form's controls are: the window asks for no minimum size, and
  // a small window clips its controls rather than squeezing them.
  auto* frame = new TAlignLayout(this);

  pnTool = Panel("pnTool", this, QColor(195, 195, 195), QColor(161, 161, 161));
  btnGotoList = Button("btnGotoList", pnTool, {9, 5, 72, 34}, "List", "Create List", TGlyph::List, 24);
  btnGotoConvert =
      Button("btnGotoConvert", pnTool, {94, 5, 91, 34}, "Convert", "Options & Convert", TGlyph::Convert, 24);
  sep3 = new QFrame(pnTool);
  sep3->setObjectName("sep3");
  sep3->setFrameShape(QFrame::VLine);
  sep3->setFrameShadow(QFrame::Sunken);
  sep3->setGeometry(211, 6, 8, 29);
  btnbtclose = Button("btnbtclose", pnTool, {223, 5, 74, 34}, "Exit", "Exit Application", TGlyph::Exit, 24);
  btnjq = Button("btnjq", pnTool, {598, 4, 34, 30}, "", "Info", TGlyph::Info, 24);
  btnjq->setCursor(Qt::PointingHandCursor);
  frame->Add(pnTool, TAlignLayout::alTop, 41);

  pnTopBor = Panel("pnTopBor", this, kBorder, kBorder);
  frame->Add(pnTopBor, TAlignLayout::alTop, 4);

  pnLeftBor = Panel("pnLeftBor", this, kBorder, kBorder);
  frame->Add(pnLeftBor, TAlignLayout::alLeft, 5);
  pnRightBor = Panel("pnRightBor", this, kBorder, kBorder);
  frame->Add(pnRightBor, TAlignLayout::alRight, 5);
  step = new QTabWidget(this);
  step->setObjectName("step");
  step->setDocumentMode(true);
  step->setAutoFillBackground(true);
  QPalette tabs = step->palette();
  tabs.setColor(QPalette::Window, kBorder);
  step->setPalette(tabs);
  step->setStyleSheet(
      "QTabWidget#step::pane { border: none; background: rgb(195, 195, 195); }"
      "QTabWidget#step > QTabBar { background: rgb(161, 161, 161); }"
      "QTabWidget#step > QTabBar::tab { width: 150px; height: 19px; margin-right: 2px; padding: 0px;"
      " border: 1px solid rgb(140, 140, 140); border-bottom: none;"
      " border-top-left-radius: 5px; border-top-right-radius: 5px;"
      " background: " +
      StyleGradient(QColor(176, 190, 210), QColor(128, 146, 172)) +
      "; color: black; }"
      "QTabWidget#step > QTabBar::tab:hover { color: white; }"
      "QTabWidget#step > QTabBar::tab:selected { background: rgb(195, 195, 195); color: rgb(73, 73, 73); }");
  frame->Add(step, TAlignLayout::alClient);

  pnBotBor = Panel("pnBotBor", this, kBorder, kBorder);

  SabarJq = Panel("SabarJq", this, QColor(184, 184, 184), QColor(161, 161, 161));
  auto* panes = new QHBoxLayout(SabarJq);
  panes->setContentsMargins(0, 1, 0, 0);
  panes->setSpacing(0);
  auto* topLine = new QFrame(SabarJq);
  topLine->setObjectName("SabarJqBorder");
  topLine->setStyleSheet("background: rgb(145, 145, 145);");
  topLine->setGeometry(0, 0, 4000, 1);
  const QFont arial("Arial", 8);
  sabar1 = new QLabel(SabarJq);
  sabar1->setObjectName("sabar1");
  sabar1->setTextFormat(Qt::PlainText);
  sabar1->setFont(arial);
  sabar1->setFixedWidth(185);
  sabar1->setStyleSheet("QLabel#sabar1 { border-right: 1px solid rgb(145, 145, 145); }");
  sabar2 = new QLabel(SabarJq);
  sabar2->setObjectName("sabar2");
  sabar2->setTextFormat(Qt::PlainText);
  sabar2->setFont(arial);
  sabar2->setIndent(4);
  panes->addWidget(sabar1);
  panes->addWidget(sabar2, 1);
  pbaddproggress = new TGradientProgressBar("pbaddproggress", QColor(136, 191, 244), QColor(47, 140, 200), SabarJq);
  pbaddproggress->setFont(arial);
  pbaddproggress->setGeometry(8, 2, 345, 17);
  pbaddproggress->hide();
  frame->Add(SabarJq, TAlignLayout::alBottom, 19);
  frame->Add(pnBotBor, TAlignLayout::alBottom, 4);
}

void TFrUtama::BuildListPage() {
  pgaddsrc = new QWidget;
  pgaddsrc->setObjectName("pgaddsrc");
  auto* page = new TAlignLayout(pgaddsrc);

  zbv1tab1 = Panel("zbv1tab1", pgaddsrc, QColor(195, 195, 195), QColor(183, 183, 183));
  pntoolsorce = new QWidget(zbv1tab1);
  pntoolsorce->setObjectName("pntoolsorce");
  pntoolsorce->setGeometry(0, 3, 465, 35);
  pntoolsorce->setFont(QFont("Arial", 8));
  btaddfolder = Button("btaddfolder", pntoolsorce, {0, 1, 100, 32}, "Add Folder", "Add Images from Folder",
                       TGlyph::AddFolder, 20);
  btaddfiles =
      Button("btaddfiles", pntoolsorce, {105, 1, 100, 32}, "Add File(s)", "Add Image(s)", TGlyph::AddFiles, 20);
  btdeletesel = Button("btdeletesel", pntoolsorce, {259, 1, 100, 32}, "Del Selected", "Delete Selected",
                       TGlyph::DeleteSelected, 20);
  btdeleteall =
      Button("btdeleteall", pntoolsorce, {358, 1, 100, 32}, "Clear List", "Clear List", TGlyph::ClearList, 20);
  page->Add(zbv1tab1, TAlignLayout::alTop, 41);

  zbv2tab1 = Panel("zbv2tab1", pgaddsrc, QColor(173, 173, 173), QColor(195, 195, 195));
  page->Add(zbv2tab1, TAlignLayout::alTop, 8);
  zbv4tab1 = Panel("zbv4tab1", pgaddsrc, kFace, kFace);
  page->Add(zbv4tab1, TAlignLayout::alBottom, 5);
  zbv5tab1 = Panel("zbv5tab1", pgaddsrc, kFace, kFace);
  page->Add(zbv5tab1, TAlignLayout::alLeft, 5);
  zbv3tab1 = Panel("zbv3tab1", pgaddsrc, kFace, kFace);
  page->Add(zbv3tab1, TAlignLayout::alRight, 5);
  pncontainer = new QFrame(pgaddsrc);
  pncontainer->setObjectName("pncontainer");
  pncontainer->setFrameShape(QFrame::Box);
  pncontainer->setStyleSheet("QFrame#pncontainer { border: 1px solid rgb(145, 145, 145); background: white; }");
  auto* fill = new QVBoxLayout(pncontainer);
  fill->setContentsMargins(1, 1, 1, 1);
  filis = new TDataGrid("filis", pncontainer);
  filis->SetColumnNames(NumColumnName, PathColumnName, CheckColumnName);
  filis->setColumnWidth(TGridModel::NumColumn, 35);
  filis->setColumnWidth(TGridModel::TextColumn, 317);
  filis->setColumnWidth(TGridModel::CheckColumn, 30);
  filis->setColumnHidden(TGridModel::CheckColumn, true);
  filis->horizontalHeader()->setSectionResizeMode(TGridModel::NumColumn, QHeaderView::Fixed);
  filis->horizontalHeader()->setStretchLastSection(false);
  filis->setStyleSheet(
      "QTableView#filis { border: none; gridline-color: rgb(245, 245, 245);"
      " selection-background-color: rgb(145, 145, 145); selection-color: white; }"
      "QTableView#filis QHeaderView::section { background: rgb(235, 235, 235); border: none;"
      " border-right: 1px solid rgb(200, 200, 200); border-bottom: 1px solid rgb(200, 200, 200); padding: 2px; }");
  fill->addWidget(filis);
  pnempty = new QLabel("the list is empty", pncontainer);
  pnempty->setObjectName("pnempty");
  pnempty->setAlignment(Qt::AlignCenter);
  pnempty->setFont(QFont("Verdana", 8));
  pnempty->setStyleSheet(
      "QLabel#pnempty { background: white; color: rgb(176, 176, 176);"
      " border: 1px solid rgb(220, 220, 220); }");
  pnempty->resize(169, 25);
  pnempty->setAttribute(Qt::WA_TransparentForMouseEvents);
  pnempty->raise();
  page->Add(pncontainer, TAlignLayout::alClient);

  pmgrid = new TPopupMenu("pmgrid", this);
  PreviewImage1 = pmgrid->addAction(GlyphIcon(TGlyph::Preview, 16), "&Preview Image");
  PreviewImage1->setObjectName("PreviewImage1");
  N1 = pmgrid->addSeparator();
  N1->setObjectName("N1");
  RemovefromList1 = pmgrid->addAction(GlyphIcon(TGlyph::Remove, 16), "&Delete from List");
  RemovefromList1->setObjectName("RemovefromList1");
  filis->SetPopupMenu(pmgrid);

  ofi = new TOpenDialog(this, "Add File(s)");
  ofi->setObjectName("ofi");
  ofi->setOption(QFileDialog::DontUseNativeDialog);
  ofi->setOption(QFileDialog::HideNameFilterDetails);
  ofi->setFileMode(QFileDialog::ExistingFiles);
  ofi->setAcceptMode(QFileDialog::AcceptOpen);
  ofi->setNameFilter("Photoshop Documents (.psd) (*.psd)");
  ofi->setDefaultSuffix("psd");
  ofi->setSizeGripEnabled(true);

  step->addTab(pgaddsrc, "&Add PSD");
}

void TFrUtama::BuildOptionsPage() {
  pgoptions = new QWidget;
  pgoptions->setObjectName("pgoptions");
  pnbt = Panel("pnbt", pgoptions, kFace, kFace);
  (new TAlignLayout(pgoptions))->Add(pnbt, TAlignLayout::alClient);
  pnsett = new QWidget(pnbt);
  pnsett->setObjectName("pnsett");
  auto* grid = new QGridLayout(pnsett);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  grid->addWidget(BuildResizeGroup(), 0, 0);
  grid->addWidget(BuildFolderGroup(), 1, 0);
  grid->addWidget(BuildNamingGroup(), 0, 1);
  grid->addWidget(BuildConvertGroup(), 1, 1);
  pnsett->setFixedSize(pnsett->sizeHint());
  // The page shows "&Options && Convert" so that the ampersand before the blank is seen.
  step->addTab(pgoptions, "&Options && Convert");
  step->setCurrentIndex(0);
}

QWidget* TFrUtama::BuildResizeGroup() {
  gbmainimages = new QGroupBox("  Resize  ", pnsett);
  gbmainimages->setObjectName("gbmainimages");
  auto* g = new QGridLayout(gbmainimages);
  g->setVerticalSpacing(4);
  rbrzno = new QRadioButton("Do not resize converted image", gbmainimages);
  rbrzno->setObjectName("rbrzno");
  rbrzno->setChecked(true);
  rbrzperc = new QRadioButton("Resize by percentage of original:", gbmainimages);
  rbrzperc->setObjectName("rbrzperc");
  edperc = new TSpinEdit("edperc", 10, 999, DefaultPercentage, 5, true, gbmainimages);
  edperc->setFixedWidth(70);
  rbrzpx = new QRadioButton("Resize in pixels (aspect ratio preserved):", gbmainimages);
  rbrzpx->setObjectName("rbrzpx");
  edmaimwd = new TSpinEdit("edmaimwd", 10, 9999, DefaultMaxWidth, 5, false, gbmainimages);
  edmaimht = new TSpinEdit("edmaimht", 10, 9999, DefaultMaxHeight, 5, false, gbmainimages);
  for (TSpinEdit* e : {edmaimwd, edmaimht}) {
    e->setFixedWidth(60);
    e->LimitToDigits(4);
  }
  g->addWidget(rbrzno, 0, 0, 1, 5);
  g->addWidget(rbrzperc, 1, 0, 1, 5);
  g->addWidget(edperc, 2, 1);
  g->addWidget(new QLabel("%", gbmainimages), 2, 2, 1, 3);
  g->addWidget(rbrzpx, 3, 0, 1, 5);
  g->addWidget(new QLabel("max width:", gbmainimages), 4, 1, 1, 2);
  g->addWidget(new QLabel("max height:", gbmainimages), 4, 3, 1, 2);
  g->addWidget(edmaimwd, 5, 1);
  g->addWidget(new QLabel("px", gbmainimages), 5, 2);
  g->addWidget(edmaimht, 5, 3);
  g->addWidget(new QLabel("px", gbmainimages), 5, 4);
  g->setColumnMinimumWidth(0, 14);
  g->setColumnStretch(4, 1);
  return gbmainimages;
}

QWidget* TFrUtama::BuildFolderGroup() {
  gbfolders = new QGroupBox("  Store Folder ", pnsett);
  gbfolders->setObjectName("gbfolders");
  auto* row = new QHBoxLayout(gbfolders);
  row->setSpacing(4);
  btn1 = Button("btn1", gbfolders, {}, "", "Explore", TGlyph::Explore, 20);
  btn1->setFixedSize(28, 28);
  edprfolder = new QLineEdit(gbfolders);
  edprfolder->setObjectName("edprfolder");
  edprfolder->setReadOnly(true);
  LimitTyping(edprfolder, 60);
  btnprjdir = Button("btnprjdir", gbfolders, {}, "Browse", "Select Folder", TGlyph::Browse, 20);
  btnprjdir->setFixedSize(btnprjdir->sizeHint().width() + 4, 28);
  row->addWidget(btn1);
  row->addWidget(edprfolder, 1);
  row->addWidget(btnprjdir);
  return gbfolders;
}

QWidget* TFrUtama::BuildNamingGroup() {
  gbnaming = new QGroupBox("  File Naming  ", pnsett);
  gbnaming->setObjectName("gbnaming");
  auto* g = new QGridLayout(gbnaming);
  g->setVerticalSpacing(4);
  rbnamedef = new QRadioButton("Translate File Path (default)", gbnaming);
  rbnamedef->setObjectName("rbnamedef");
  rbnamedef->setChecked(true);
  rbgroup = new QRadioButton("Place in Sub-folder (Group by Path)", gbnaming);
  rbgroup->setObjectName("rbgroup");
  rbnameauto = new QRadioButton("Autonumber with:", gbnaming);
  rbnameauto->setObjectName("rbnameauto");
  edautopre = new QLineEdit(DefaultPrefix, gbnaming);
  edautopre->setObjectName("edautopre");
  LimitTyping(edautopre, 112);
  edautosuf = new QLineEdit(gbnaming);
  edautosuf->setObjectName("edautosuf");
  LimitTyping(edautosuf, 112);
  cbcase = new QComboBox(gbnaming);
  cbcase->setObjectName("cbcase");
  cbcase->addItems({"No Change", "lowercase", "UPPERCASE"});
  cbcase->setCurrentIndex(0);
  cbspace = new QComboBox(gbnaming);
  cbspace->setObjectName("cbspace");
  cbspace->addItems({"No Change", "Replace with  -", "Replace with _ "});
  cbspace->setCurrentIndex(0);
  g->addWidget(rbnamedef, 0, 0, 1, 3);
  g->addWidget(rbgroup, 1, 0, 1, 3);
  g->addWidget(rbnameauto, 2, 0, 1, 3);
  g->addWidget(new QLabel("prefix:", gbnaming), 3, 1);
  g->addWidget(new QLabel("suffix:", gbnaming), 3, 2);
  g->addWidget(edautopre, 4, 1);
  g->addWidget(edautosuf, 4, 2);
  g->addWidget(new QLabel("Char Case:", gbnaming), 5, 1);
  g->addWidget(new QLabel("Spaces:", gbnaming), 5, 2);
  g->addWidget(cbcase, 6, 1);
  g->addWidget(cbspace, 6, 2);
  g->setColumnMinimumWidth(0, 14);
  return gbnaming;
}

QWidget* TFrUtama::BuildConvertGroup() {
  gbconv = new QGroupBox("  Convert to JPG  ", pnsett);
  gbconv->setObjectName("gbconv");
  auto* row = new QHBoxLayout(gbconv);
  auto* quality = new QGridLayout;
  quality->setVerticalSpacing(2);
  auto* caption = new QLabel("JPEG quality:", gbconv);
  lbqjpg = new QLabel(gbconv);
  lbqjpg->setObjectName("lbqjpg");
  QFont bold = lbqjpg->font();
  bold.setBold(true);
  lbqjpg->setFont(bold);
  tbrjpgq = new QSlider(Qt::Horizontal, gbconv);
  tbrjpgq->setObjectName("tbrjpgq");
  tbrjpgq->setRange(MinQuality, MaxQuality);
  tbrjpgq->setPageStep(5);
  tbrjpgq->setSingleStep(1);
  tbrjpgq->setValue(DefaultQuality);
  tbrjpgq->setTickPosition(QSlider::TicksBelow);
  tbrjpgq->setTickInterval(5);
  tbrjpgq->setMinimumWidth(180);
  auto* low = new QLabel("Low", gbconv);
  auto* medium = new QLabel("Medium", gbconv);
  medium->setAlignment(Qt::AlignCenter);
  auto* best = new QLabel("Best", gbconv);
  best->setAlignment(Qt::AlignRight);
  auto* head = new QHBoxLayout;
  head->addWidget(caption);
  head->addWidget(lbqjpg);
  head->addStretch(1);
  quality->addLayout(head, 0, 0, 1, 3);
  quality->addWidget(tbrjpgq, 1, 0, 1, 3);
  quality->addWidget(low, 2, 0);
  quality->addWidget(medium, 2, 1);
  quality->addWidget(best, 2, 2);
  row->addLayout(quality, 1);

  auto* start = new QWidget(gbconv);
  auto* stack = new QHBoxLayout(start);
  stack->setContentsMargins(0, 0, 0, 0);
  btngo = Button("btngo", start, {}, "", "Start Conversion", TGlyph::Start, 40);
  btngo->setFixedSize(52, 52);
  pnpg = Panel("pnpg", start, kFace, kFace);
  auto* progress = new QVBoxLayout(pnpg);
  progress->setContentsMargins(0, 0, 0, 0);
  pbgo = new TGradientProgressBar("pbgo", QColor(136, 191, 244), QColor(47, 140, 200), pnpg);
  pbgo->setFixedSize(90, 17);
  lbstau = new QLabel("converting ...", pnpg);
  lbstau->setObjectName("lbstau");
  progress->addWidget(pbgo);
  progress->addWidget(lbstau);
  pnpg->hide();
  // One fixed area for both, at the group's right, so that trading them during a
  // job moves and resizes nothing else.
  stack->addWidget(btngo, 0, Qt::AlignRight | Qt::AlignVCenter);
  stack->addWidget(pnpg, 0, Qt::AlignRight | Qt::AlignVCenter);
  start->setFixedSize(btngo->size().expandedTo(pnpg->sizeHint()));
  row->addWidget(start);
  return gbconv;
}

void TFrUtama::ConnectHandlers() {
  connect(btnGotoList, &QToolButton::clicked, this, &TFrUtama::btnGotoListClick);
  connect(btnGotoConvert, &QToolButton::clicked, this, &TFrUtama::btnGotoConvertClick);
  connect(btnbtclose, &QToolButton::clicked, this, &TFrUtama::btnbtcloseClick);
  connect(btnjq, &QToolButton::clicked, this, &TFrUtama::btnjqClick);

  pgaddsrc->installEventFilter(this);
  pgoptions->installEventFilter(this);
  // The grid's viewport, not the grid: the grid sees its resize before it resizes
  // the viewport, whose width the column follows.
  for (QWidget* container : {static_cast<QWidget*>(zbv1tab1), static_cast<QWidget*>(pncontainer), filis->viewport(),
                             static_cast<QWidget*>(pnbt)})
    container->installEventFilter(this);

  connect(btaddfolder, &QToolButton::clicked, this, &TFrUtama::btaddfolderClick);
  connect(btaddfiles, &QToolButton::clicked, this, &TFrUtama::btaddfilesClick);
  connect(btdeletesel, &QToolButton::clicked, this, &TFrUtama::btdeleteselClick);
  connect(btdeleteall, &QToolButton::clicked, this, &TFrUtama::btdeleteallClick);
  connect(RemovefromList1, &QAction::triggered, this, &TFrUtama::RemovefromList1Click);
  connect(filis, &TDataGrid::ContextPopup, this, &TFrUtama::filisContextPopup);

  // A radio's click handler runs when code or the user checks it, not when it was checked already.
  auto onCheck = [this](QRadioButton* radio, void (TFrUtama::*handler)()) {
    connect(radio, &QRadioButton::toggled, this, [this, handler](bool checked) {
      if (checked) (this->*handler)();
    });
  };
  onCheck(rbrzno, &TFrUtama::rbrznoClick);
  onCheck(rbrzperc, &TFrUtama::rbrzpercClick);
  onCheck(rbrzpx, &TFrUtama::rbrzpxClick);
  onCheck(rbnamedef, &TFrUtama::rbnamedefClick);
  onCheck(rbgroup, &TFrUtama::rbnamedefClick);
  onCheck(rbnameauto, &TFrUtama::rbnameautoClick);
  connect(tbrjpgq, &QSlider::valueChanged, this, &TFrUtama::tbrjpgqChange);
  connect(btn1, &QToolButton::clicked, this, &TFrUtama::btn1Click);
  connect(edprfolder, &QLineEdit::textChanged, this, &TFrUtama::edprfolderChange);
  connect(btnprjdir, &QToolButton::clicked, this, &TFrUtama::btnprjdirClick);
  connect(btngo, &QToolButton::clicked, this, &TFrUtama::btngoClick);
  connect(filis, &TDataGrid::CellClick, this, &TFrUtama::filisCellClick);
  connect(filis, &TDataGrid::CellDblClick, this, &TFrUtama::filisCellDblClick);
  connect(PreviewImage1, &QAction::triggered, this, &TFrUtama::PreviewImage1Click);
}
