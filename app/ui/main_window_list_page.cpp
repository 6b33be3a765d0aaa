// The page "&Add PSD" as the form holds it: its toolbar, the file list with its
// empty-list label and context menu, and the open dialog of "Add File(s)".

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/ui/main_window.h"
#include "app/ui/main_window_parts.h"
#include "platform/qt/align_layout.h"
#include "platform/qt/data_grid.h"
#include "platform/qt/gradient_panel.h"
#include "platform/qt/image_button.h"
#include "platform/qt/open_dialog.h"
#include "platform/qt/popup_menu.h"

// The page is built before it is added as a tab. The panels are docked in call order, so the
// 41-high toolbar takes the top edge above the 8-high strip. Then come the 5-pixel margins, and
// the container, added last as client, fills what remains.
void TFrUtama::BuildListPage() {
  pgaddsrc = new QWidget;
  pgaddsrc->setObjectName("pgaddsrc");
  auto* page = new TAlignLayout(pgaddsrc);

  zbv1tab1 = MakePanel("zbv1tab1", pgaddsrc, QColor(195, 195, 195), QColor(183, 183, 183));
  pntoolsorce = new QWidget(zbv1tab1);
  pntoolsorce->setObjectName("pntoolsorce");
  // The width is fixed at 465. FormResize keeps the holder against the toolbar's right edge, 25
  // pixels in.
  pntoolsorce->setGeometry(0, 3, 465, 35);
  pntoolsorce->setFont(QFont("Arial", 8));
  // The x offsets 0 and 105 form the add pair and 259 and 358 the remove pair, with a gap between
  // the two pairs.
  btaddfolder = MakeButton("btaddfolder", pntoolsorce, {0, 1, 100, 32}, "Add Folder", "Add Images from Folder",
                           TGlyph::AddFolder, 20);
  btaddfiles =
      MakeButton("btaddfiles", pntoolsorce, {105, 1, 100, 32}, "Add File(s)", "Add Image(s)", TGlyph::AddFiles, 20);
  btdeletesel = MakeButton("btdeletesel", pntoolsorce, {259, 1, 100, 32}, "Del Selected", "Delete Selected",
                           TGlyph::DeleteSelected, 20);
  btdeleteall =
      MakeButton("btdeleteall", pntoolsorce, {358, 1, 100, 32}, "Clear List", "Clear List", TGlyph::ClearList, 20);
  // A height of 41 holds the 35-high holder placed at y 3.
  page->Add(zbv1tab1, TAlignLayout::alTop, 41);

  zbv2tab1 = MakePanel("zbv2tab1", pgaddsrc, QColor(173, 173, 173), QColor(195, 195, 195));
  page->Add(zbv2tab1, TAlignLayout::alTop, 8);
  zbv4tab1 = MakePanel("zbv4tab1", pgaddsrc, FormFace, FormFace);
  page->Add(zbv4tab1, TAlignLayout::alBottom, 5);
  zbv5tab1 = MakePanel("zbv5tab1", pgaddsrc, FormFace, FormFace);
  page->Add(zbv5tab1, TAlignLayout::alLeft, 5);
  zbv3tab1 = MakePanel("zbv3tab1", pgaddsrc, FormFace, FormFace);
  page->Add(zbv3tab1, TAlignLayout::alRight, 5);
  pncontainer = new QFrame(pgaddsrc);
  pncontainer->setObjectName("pncontainer");
  pncontainer->setFrameShape(QFrame::Box);
  pncontainer->setStyleSheet("QFrame#pncontainer { border: 1px solid rgb(145, 145, 145); background: white; }");
  auto* fill = new QVBoxLayout(pncontainer);
  // The 1-pixel margins keep the container's 1-pixel border visible around the grid.
  fill->setContentsMargins(1, 1, 1, 1);
  filis = new TDataGrid("filis", pncontainer);
  filis->SetColumnNames(NumColumnName, PathColumnName, CheckColumnName);
  filis->setColumnWidth(TGridModel::NumColumn, 35);
  // This is only the first width. FormResize sets it to the viewport width minus the number column
  // minus 25.
  filis->setColumnWidth(TGridModel::TextColumn, 317);
  filis->setColumnWidth(TGridModel::CheckColumn, 30);
  // The check column stays hidden: btdeleteselClick writes each row's selection into it and then
  // deletes the marked rows.
  filis->setColumnHidden(TGridModel::CheckColumn, true);
  filis->horizontalHeader()->setSectionResizeMode(TGridModel::NumColumn, QHeaderView::Fixed);
  // With stretching off, the widths set here and in FormResize decide the text column alone.
  filis->horizontalHeader()->setStretchLastSection(false);
  filis->setStyleSheet(
      "QTableView#filis { border: none; gridline-color: rgb(245, 245, 245);"
      " selection-background-color: rgb(145, 145, 145); selection-color: white; }"
      "QTableView#filis QHeaderView::section { background: rgb(235, 235, 235); border: none;"
      " border-right: 1px solid rgb(200, 200, 200); border-bottom: 1px solid rgb(200, 200, 200); padding: 2px; }");
  fill->addWidget(filis);
  // The label lies outside the layout, so FormResize centres it in the container. It lets mouse
  // events through to the grid and is raised above it.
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

  // The menu belongs to the window. Its AutoPopup is switched by UpdateStatus and
  // filisContextPopup according to whether rows exist.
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
  // Several existing files can be chosen at once; btaddfilesClick reads them all through
  // NativeSelectedFiles.
  ofi->setFileMode(QFileDialog::ExistingFiles);
  ofi->setAcceptMode(QFileDialog::AcceptOpen);
  ofi->setNameFilter("Photoshop Documents (.psd) (*.psd)");
  ofi->setDefaultSuffix("psd");
  ofi->setSizeGripEnabled(true);

  // The tab's index follows the order of the addTab calls. btnGotoListClick takes this page to be
  // index 0.
  step->addTab(pgaddsrc, "&Add PSD");
}
