#include "platform/qt/live_work.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <exception>
#include <thread>

namespace {

bool IsUserInputOrClose(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::Close: return true;
    default: return false;
  }
}

class TInputDropper : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (!IsUserInputOrClose(event->type())) return false;
    event->ignore();  // a refused close, a refused drop
    return true;
  }
};

}  // namespace

void RunWithLiveWindows(const std::function<void()>& work) {
  QEventLoop loop;
  TInputDropper dropper;
  QCoreApplication::instance()->installEventFilter(&dropper);
  std::exception_ptr failure;
  // The loop's quit is posted to this thread, so it cannot be lost even when the
  // work ends before the loop starts.
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  QCoreApplication::instance()->removeEventFilter(&dropper);
  if (failure) std::rethrow_exception(failure);
}
