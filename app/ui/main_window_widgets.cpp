// The main window's frame as the form holds it: the toolbar, the borders, the
// page control and the status bar, and the binding of every control's events to
// the handlers once both pages are built (main_window_list_page.cpp and
// main_window_options_page.cpp build the pages).

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "app/ui/main_window.h"
#include "app/ui/main_window_parts.h"
#include "platform/qt/align_layout.h"
#include "platform/qt/data_grid.h"
#include "platform/qt/gradient_panel.h"
#include "platform/qt/image_button.h"
#include "platform/qt/popup_menu.h"
#include "platform/qt/progress_bar.h"
#include "platform/qt/single_instance.h"
#include "platform/qt/style_sheet.h"

// Top and bottom may be the same colour, giving a flat fill, as the border panels do with
// FormBorder.
TJqPanel* MakePanel(const QString& name, QWidget* parent, QColor top, QColor bottom) {
  auto* panel = new TJqPanel(parent);
  panel->setObjectName(name);
  panel->SetGradient(top, bottom);
  return panel;
}

// parent must not be null, since its font is read. place is absolute geometry in the parent;
// callers that pass an empty rectangle size and place the button themselves or through a layout.
TImageButton* MakeButton(const QString& name, QWidget* parent, QRect place, const QString& caption, const QString& hint,
                         TGlyph glyph, int pictureSize) {
  auto* button = new TImageButton(name, parent);
  button->setGeometry(place);
  button->setFont(parent->font());
  button->setText(caption);
  button->setToolTip(hint);
  button->SetPictures(GlyphPictures(glyph, pictureSize));
  return button;
}

// Order matters here. BuildFrame makes step, which BuildOptionsPage adds its tab to, and
// ConnectHandlers runs last because it reaches into controls of the frame and of both pages.
TFrUtama::TFrUtama(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("FrUtama");
  setWindowTitle("Tessaloom - Vantrell 1.51");
  setWindowIcon(ProgramIcon());
  // The font is set before any child exists, so the controls built below inherit Verdana 8, and
  // MakeButton copies it through parent->font().
  setFont(QFont("Verdana", 8));
  QPalette face = palette();
  face.setColor(QPalette::Window, FormFace);
  setPalette(face);
  setAutoFillBackground(true);
  setGeometry(198, 163, 637, 453);
  // RunProgram calls this object's Check right after construction and returns before FormCreate
  // when Check fails.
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

  // pnTool has no layout, so its buttons keep these fixed pixel positions. btnjq at x 598 fits the
  // starting width of 637 and does not follow a resize.
  pnTool = MakePanel("pnTool", this, QColor(195, 195, 195), QColor(161, 161, 161));
  btnGotoList = MakeButton("btnGotoList", pnTool, {9, 5, 72, 34}, "List", "Create List", TGlyph::List, 24);
  btnGotoConvert =
      MakeButton("btnGotoConvert", pnTool, {94, 5, 91, 34}, "Convert", "Options & Convert", TGlyph::Convert, 24);
  sep3 = new QFrame(pnTool);
  sep3->setObjectName("sep3");
  sep3->setFrameShape(QFrame::VLine);
  sep3->setFrameShadow(QFrame::Sunken);
  sep3->setGeometry(211, 6, 8, 29);
  btnbtclose = MakeButton("btnbtclose", pnTool, {223, 5, 74, 34}, "Exit", "Exit Application", TGlyph::Exit, 24);
  btnjq = MakeButton("btnjq", pnTool, {598, 4, 34, 30}, "", "Info", TGlyph::Info, 24);
  btnjq->setCursor(Qt::PointingHandCursor);
  // The strips have fixed heights: toolbar 41 px, top border 4, side borders 5 each, status bar 19
  // and bottom border 4. step takes whatever remains.
  frame->Add(pnTool, TAlignLayout::alTop, 41);

  pnTopBor = MakePanel("pnTopBor", this, FormBorder, FormBorder);
  frame->Add(pnTopBor, TAlignLayout::alTop, 4);

  pnLeftBor = MakePanel("pnLeftBor", this, FormBorder, FormBorder);
  frame->Add(pnLeftBor, TAlignLayout::alLeft, 5);
  pnRightBor = MakePanel("pnRightBor", this, FormBorder, FormBorder);
  frame->Add(pnRightBor, TAlignLayout::alRight, 5);
  step = new QTabWidget(this);
  step->setObjectName("step");
  step->setDocumentMode(true);
  step->setAutoFillBackground(true);
  QPalette tabs = step->palette();
  tabs.setColor(QPalette::Window, FormBorder);
  step->setPalette(tabs);
  // The pane and the selected tab both use rgb(195, 195, 195), the FormFace value, so the current
  // tab blends into its page. Every tab is 150 by 19 px.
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

  // pnBotBor is made here but added to the frame only after SabarJq, at the end.
  pnBotBor = MakePanel("pnBotBor", this, FormBorder, FormBorder);

  SabarJq = MakePanel("SabarJq", this, QColor(184, 184, 184), QColor(161, 161, 161));
  auto* panes = new QHBoxLayout(SabarJq);
  panes->setContentsMargins(0, 1, 0, 0);
  panes->setSpacing(0);
  auto* topLine = new QFrame(SabarJq);
  topLine->setObjectName("SabarJqBorder");
  topLine->setStyleSheet("background: rgb(145, 145, 145);");
  // topLine sits outside the layout. Its 4000 px width covers any bar width, and the layout's top
  // margin of 1 keeps that row free for it.
  topLine->setGeometry(0, 0, 4000, 1);
  const QFont arial("Arial", 8);
  sabar1 = new QLabel(SabarJq);
  sabar1->setObjectName("sabar1");
  // Plain text makes a file name with markup-like characters show as written instead of being read
  // as rich text.
  sabar1->setTextFormat(Qt::PlainText);
  sabar1->setFont(arial);
  sabar1->setFixedWidth(185);
  // The right border of sabar1 draws the divider between the two panes, and sabar2 takes the
  // remaining width with stretch 1.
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
  // The bar is placed by geometry outside the layout, over sabar1 and the left part of sabar2 (x 8
  // to 353), and it starts hidden.
  pbaddproggress->setGeometry(8, 2, 345, 17);
  pbaddproggress->hide();
  frame->Add(SabarJq, TAlignLayout::alBottom, 19);
  frame->Add(pnBotBor, TAlignLayout::alBottom, 4);
}

// This must run after every builder, because it dereferences the pointers they set.
// installEventFilter(this) sends these widgets' events first to TFrUtama::eventFilter.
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
    // toggled fires on both checking and unchecking. Going from rbrzno to rbrzpx emits false for
    // rbrzno and true for rbrzpx, so only rbrzpxClick runs, and only once.
    connect(radio, &QRadioButton::toggled, this, [this, handler](bool checked) {
      if (checked) (this->*handler)();
    });
  };
  onCheck(rbrzno, &TFrUtama::rbrznoClick);
  onCheck(rbrzperc, &TFrUtama::rbrzpercClick);
  onCheck(rbrzpx, &TFrUtama::rbrzpxClick);
  onCheck(rbnamedef, &TFrUtama::rbnamedefClick);
  // rbgroup runs the same handler as rbnamedef.
  onCheck(rbgroup, &TFrUtama::rbnamedefClick);
  onCheck(rbnameauto, &TFrUtama::rbnameautoClick);
  // valueChanged fires for drags, keys and setValue alike, but only when the value actually
  // changes; setting the current value again calls nothing.
  connect(tbrjpgq, &QSlider::valueChanged, this, &TFrUtama::tbrjpgqChange);
  connect(btn1, &QToolButton::clicked, this, &TFrUtama::btn1Click);
  // Unlike textEdited, textChanged fires for changes made by code, which are the only changes a
  // read-only edit gets.
  connect(edprfolder, &QLineEdit::textChanged, this, &TFrUtama::edprfolderChange);
  connect(btnprjdir, &QToolButton::clicked, this, &TFrUtama::btnprjdirClick);
  connect(btngo, &QToolButton::clicked, this, &TFrUtama::btngoClick);
  connect(filis, &TDataGrid::CellClick, this, &TFrUtama::filisCellClick);
  connect(filis, &TDataGrid::CellDblClick, this, &TFrUtama::filisCellDblClick);
  connect(PreviewImage1, &QAction::triggered, this, &TFrUtama::PreviewImage1Click);
}
