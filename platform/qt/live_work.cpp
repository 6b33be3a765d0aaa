#include "platform/qt/live_work.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <exception>
#include <system_error>
#include <thread>

#include "platform/thread_start.h"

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
  TInputDropper dropper;
  QCoreApplication::instance()->installEventFilter(&dropper);
  struct Removal {
    TInputDropper& dropper;
    ~Removal() { QCoreApplication::instance()->removeEventFilter(&dropper); }
  } removal{dropper};
  QEventLoop loop;
  std::exception_ptr failure;
  auto run = [&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  };
  std::thread worker;
  try {
    // The loop's quit is posted to this thread, so it cannot be lost even when
    // the work ends before the loop starts.
    worker = StartThread([&] {
      run();
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the work runs here while the windows wait, and what
    // the user did meanwhile is dropped all the same.
    run();
    QCoreApplication::processEvents();
    if (failure) std::rethrow_exception(failure);
    return;
  }
  loop.exec();
  worker.join();
  if (failure) std::rethrow_exception(failure);
}
