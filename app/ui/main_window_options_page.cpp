// The page "&Options & Convert" as the form holds it: the resize, store-folder,
// naming and conversion groups with their controls' ranges and first values.

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include "app/defaults.h"
#include "app/ui/main_window.h"
#include "app/ui/main_window_parts.h"
#include "platform/qt/align_layout.h"
#include "platform/qt/edits.h"
#include "platform/qt/gradient_panel.h"
#include "platform/qt/image_button.h"
#include "platform/qt/progress_bar.h"

// Builds the options tab into step, which BuildFrame must already have made. pnsett exists before
// the four group builders run because each one parents its group box to pnsett.
void TFrUtama::BuildOptionsPage() {
  pgoptions = new QWidget;
  pgoptions->setObjectName("pgoptions");
  pnbt = MakePanel("pnbt", pgoptions, FormFace, FormFace);
  (new TAlignLayout(pgoptions))->Add(pnbt, TAlignLayout::alClient);
  pnsett = new QWidget(pnbt);
  pnsett->setObjectName("pnsett");
  auto* grid = new QGridLayout(pnsett);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  // The grid is two by two: resize above store folder in column 0, and naming above conversion in
  // column 1.
  grid->addWidget(BuildResizeGroup(), 0, 0);
  grid->addWidget(BuildFolderGroup(), 1, 0);
  grid->addWidget(BuildNamingGroup(), 0, 1);
  grid->addWidget(BuildConvertGroup(), 1, 1);
  // This is taken after all four groups are in the grid, so the hint covers them. No layout on
  // pnbt places pnsett, so without this it would keep its default size.
  pnsett->setFixedSize(pnsett->sizeHint());
  // The page shows "&Options && Convert" so that the ampersand before the blank is seen.
  step->addTab(pgoptions, "&Options && Convert");
  step->setCurrentIndex(0);
}

// The three radios share gbmainimages as parent, so Qt's auto-exclusivity lets only one stay
// checked, and rbrzno starts checked. The radios span all five columns; the edits and their units
// sit indented beneath them.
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
  // Four digits match 9999, the largest number passed to these two edits' constructors.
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
  // Column 0 holds no widget of its own, so its 14 px minimum is the indent under the radios.
  // Column 4 takes all spare width, which keeps the edits packed at the left.
  g->setColumnMinimumWidth(0, 14);
  g->setColumnStretch(4, 1);
  return gbmainimages;
}

// The path edit takes the stretch between the two fixed buttons. It is read-only, so only code
// changes the path. QLineEdit still emits textChanged for such changes, and ConnectHandlers routes
// that signal to edprfolderChange.
QWidget* TFrUtama::BuildFolderGroup() {
  gbfolders = new QGroupBox("  Store Folder ", pnsett);
  gbfolders->setObjectName("gbfolders");
  auto* row = new QHBoxLayout(gbfolders);
  row->setSpacing(4);
  btn1 = MakeButton("btn1", gbfolders, {}, "", "Explore", TGlyph::Explore, 20);
  btn1->setFixedSize(28, 28);
  edprfolder = new QLineEdit(gbfolders);
  edprfolder->setObjectName("edprfolder");
  edprfolder->setReadOnly(true);
  LimitTyping(edprfolder, 60);
  btnprjdir = MakeButton("btnprjdir", gbfolders, {}, "Browse", "Select Folder", TGlyph::Browse, 20);
  btnprjdir->setFixedSize(btnprjdir->sizeHint().width() + 4, 28);
  row->addWidget(btn1);
  row->addWidget(edprfolder, 1);
  row->addWidget(btnprjdir);
  return gbfolders;
}

// As in the resize group, the three radios are exclusive through their shared parent, and
// rbnamedef starts checked. The prefix starts at DefaultPrefix and the suffix starts empty.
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
  // CurrentSettings saves currentIndex as CaseOption, and LoadSettings restores it by index. So
  // this item order gives saved values their meaning: 0 is No Change, 1 is lowercase, 2 is
  // UPPERCASE. Reordering the items changes how existing option files read.
  cbcase->addItems({"No Change", "lowercase", "UPPERCASE"});
  cbcase->setCurrentIndex(0);
  cbspace = new QComboBox(gbnaming);
  cbspace->setObjectName("cbspace");
  // This combo follows the same index rule as cbcase and is saved as SpacesOption: 0 leaves spaces
  // alone, and 1 and 2 pick the two replacements in this order.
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
  // lbqjpg starts with no text. ConnectHandlers connects the slider to tbrjpgqChange only later,
  // so the setValue below reaches no handler.
  lbqjpg = new QLabel(gbconv);
  lbqjpg->setObjectName("lbqjpg");
  QFont bold = lbqjpg->font();
  bold.setBold(true);
  lbqjpg->setFont(bold);
  tbrjpgq = new QSlider(Qt::Horizontal, gbconv);
  tbrjpgq->setObjectName("tbrjpgq");
  tbrjpgq->setRange(MinQuality, MaxQuality);
  // Page step and tick interval are both 5, so PageUp, PageDown and trough clicks move from tick
  // to tick, while the arrow keys move by 1.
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
  // The caption row and the slider span all three columns. Low, Medium and Best take one column
  // each, aligned left, centre and right, so they sit under the slider's start, middle and end.
  quality->addLayout(head, 0, 0, 1, 3);
  quality->addWidget(tbrjpgq, 1, 0, 1, 3);
  quality->addWidget(low, 2, 0);
  quality->addWidget(medium, 2, 1);
  quality->addWidget(best, 2, 2);
  row->addLayout(quality, 1);

  auto* start = new QWidget(gbconv);
  auto* stack = new QHBoxLayout(start);
  stack->setContentsMargins(0, 0, 0, 0);
  btngo = MakeButton("btngo", start, {}, "", "Start Conversion", TGlyph::Start, 40);
  btngo->setFixedSize(52, 52);
  pnpg = MakePanel("pnpg", start, FormFace, FormFace);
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
  // expandedTo keeps the larger value in each dimension. With btngo at 52x52 and, say, a pnpg hint
  // of 90x35, the area becomes 90x52, which fits either occupant.
  start->setFixedSize(btngo->size().expandedTo(pnpg->sizeHint()));
  row->addWidget(start);
  return gbconv;
}
