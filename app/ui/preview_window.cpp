#include "app/ui/preview_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <exception>

#include "app/conversion.h"
#include "app/conversion_sizes.h"
#include "app/preview_picture.h"
#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/qt/live_work.h"
#include "platform/qt/message_boxes.h"
#include "platform/qt/wait_cursor.h"

namespace {

constexpr int FormWidth = 229;
constexpr int FormHeight = 173;
constexpr int ImageMargin = 4;

}  // namespace

QImage DrawnPicture(const TGraphic& graphic, int boxWidth, int boxHeight) {
  TRect r = PreviewDrawRect(graphic.Width(), graphic.Height(), boxWidth, boxHeight);
  const TBitmap picture = PreviewPicture(graphic, r.Width(), r.Height());
  if (picture.Width() == 0 || picture.Height() == 0) return {};
  return QImage(picture.ScanLine(0), picture.Width(), picture.Height(), static_cast<qsizetype>(picture.RowDistance()),
                QImage::Format_BGR888)
      .copy();
}

TPreviewPanel::TPreviewPanel(QWidget* parent) : QWidget(parent) { setObjectName("JqPanel1"); }

void TPreviewPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect r = rect();
  // A bold border, its shadow, then rings from 161 at the border to 195 in the middle.
  const QColor border(117, 117, 117), shadow(145, 145, 145);
  for (int i = 0; i < 2 && r.isValid(); ++i, r.adjust(1, 1, -1, -1)) {
    painter.setPen(border);
    painter.drawRect(r.adjusted(0, 0, -1, -1));
  }
  painter.setPen(shadow);
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  r.adjust(1, 1, -1, -1);
  int rings = std::max(1, std::min(r.width(), r.height()) / 2);
  for (int i = 0; i < rings && r.isValid(); ++i, r.adjust(1, 1, -1, -1)) {
    int v = 161 + (195 - 161) * i / rings;
    painter.setPen(QColor(v, v, v));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
  }
  if (r.isValid()) painter.fillRect(r, QColor(195, 195, 195));
}

TPreviewImage::TPreviewImage(QWidget* parent) : QWidget(parent) { setObjectName("imp"); }

TRect TPreviewImage::DrawnRect() const {
  return PreviewDrawRect(picture_.Width(), picture_.Height(), width(), height());
}

void TPreviewImage::PictureChanged() {
  drawn_ = picture_.Graphic() ? DrawnPicture(*picture_.Graphic(), width(), height()) : QImage();
  update();
}

void TPreviewImage::SetPicture(std::unique_ptr<TGraphic> graphic, QImage drawn) {
  picture_.SetGraphic(std::move(graphic));
  drawn_ = std::move(drawn);
  update();
}

void TPreviewImage::paintEvent(QPaintEvent*) {
  if (drawn_.isNull()) return;
  TRect r = DrawnRect();
  QPainter(this).drawImage(QPoint(r.Left, r.Top), drawn_);
}

void TPreviewImage::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void TPreviewImage::mouseReleaseEvent(QMouseEvent* event) {
  bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (click) emit Click();
}

Tprev::Tprev(QWidget* mainWindow) : QWidget(mainWindow, Qt::Window | Qt::FramelessWindowHint), mainWindow_(mainWindow) {
  setObjectName("prev");
  setWindowTitle("  Preview");
  setFixedSize(FormWidth, FormHeight);
  QFont font("Arial");
  font.setPointSize(8);
  setFont(font);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);

  JqPanel1_ = new TPreviewPanel(this);
  JqPanel1_->setGeometry(0, 0, FormWidth, FormHeight);
  imp_ = new TPreviewImage(JqPanel1_);
  imp_->setGeometry(ImageMargin, ImageMargin, PreviewImageWidth, PreviewImageHeight);
  connect(imp_, &TPreviewImage::Click, this, &Tprev::impClick);
  connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &Tprev::FocusWindowChanged);
}

void Tprev::ShowPreview() {
  if (!isVisible()) {
    FormShow();
    if (!placed_) PlaceOverMainWindow();
    show();
  }
  raise();
  activateWindow();
}

void Tprev::FormShow() {
  std::unique_ptr<TGraphic> graphic;
  QImage drawn;
  try {
    WithPlatformOutOfMemory([&] {
      if (!SelectedPath) return;
      const std::string path = SelectedPath();
      const int boxWidth = imp_->width(), boxHeight = imp_->height();
      // A large document takes seconds to load: the windows stay painted and
      // answering meanwhile, and clicks made during the load are dropped. The
      // pointer shows the job's busy sign until the load ends, before any error box.
      const TWaitCursor hourglass;
      RunWithLiveWindows([&] {
        // The picture is loaded once it is drawn: a failure of the C++ library
        // on the way is the loader's "Cannot open file", or "Out of memory".
        WithLoadErrors(path, [&] {
          TPicture picture;
          LoadPictureFile(picture, path);
          drawn = DrawnPicture(*picture.Graphic(), boxWidth, boxHeight);
          graphic = picture.Release();
        });
      });
    });
  } catch (const std::exception& error) {
    imp_->SetPicture(nullptr, QImage());
    ShowException(error, mainWindow_);
    return;
  }
  imp_->SetPicture(std::move(graphic), std::move(drawn));
}

void Tprev::PlaceOverMainWindow() {
  placed_ = true;
  if (!mainWindow_) return;
  QRect main = mainWindow_->frameGeometry();
  QScreen* screen = mainWindow_->screen() ? mainWindow_->screen() : QGuiApplication::primaryScreen();
  QRect desktop = screen ? screen->virtualGeometry() : QRect();
  int left = std::max(main.left() + (main.width() - FormWidth) / 2, desktop.left());
  int top = std::max(main.top() + (main.height() - FormHeight) / 2, desktop.top());
  move(left, top);
}

void Tprev::FormClose() {
  active_ = false;
  imp_->Picture().Clear();
  imp_->PictureChanged();
}

void Tprev::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

void Tprev::FormDeactivate() { close(); }

void Tprev::impClick() { close(); }

void Tprev::FocusWindowChanged(QWindow* window) {
  if (!isVisible()) return;
  if (window == windowHandle()) {
    active_ = true;
    return;
  }
  // Only a preview that had the focus loses it. A focus change that was still
  // queued while a large document loaded does not close the new preview, and no
  // focus window means another application took it: the preview stays.
  if (window && active_) FormDeactivate();
}
