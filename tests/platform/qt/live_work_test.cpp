#include "platform/qt/live_work.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/exceptions.h"
#include "platform/thread_start.h"

namespace {

// Counts what reaches it.
class Probe : public QWidget {
 public:
  int presses = 0, keys = 0, closes = 0, paints = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override { ++presses; }
  void keyPressEvent(QKeyEvent*) override { ++keys; }
  void closeEvent(QCloseEvent* event) override {
    ++closes;
    event->accept();
  }
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// Work that runs until the user-interface thread lets it go, at most 10 s so
// that a loop that never runs fails the test instead of hanging it.
struct Gate {
  std::atomic<bool> open{false};
  void Wait() const {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!open && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
};

TEST(LiveWorkTest, WindowsPaintWhileInputAndClosesDuringTheWorkAreDropped) {
  Probe probe;
  probe.resize(60, 40);
  probe.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&probe));
  Gate gate;
  int paintsDuringWork = -1;
  bool timerRan = false;

  QTimer::singleShot(0, &probe, [&] {
    timerRan = true;
    QTest::mouseClick(&probe, Qt::LeftButton);
    QTest::keyClick(&probe, Qt::Key_Delete);
    QCloseEvent request;  // as the window manager's close button sends it
    QCoreApplication::sendEvent(probe.windowHandle(), &request);
    probe.paints = 0;
    probe.update();
    QTimer::singleShot(100, &probe, [&] {
      paintsDuringWork = probe.paints;
      gate.open = true;
    });
  });
  std::thread::id workThread;
  RunWithLiveWindows([&] {
    workThread = std::this_thread::get_id();
    gate.Wait();
  });

  EXPECT_TRUE(timerRan);
  EXPECT_NE(workThread, std::this_thread::get_id());
  EXPECT_GT(paintsDuringWork, 0) << "the window was not repainted during the work";
  EXPECT_EQ(probe.presses, 0);
  EXPECT_EQ(probe.keys, 0);
  EXPECT_EQ(probe.closes, 0);
  EXPECT_TRUE(probe.isVisible());

  // Dropped, not deferred: nothing arrives late, and later input is delivered again.
  QCoreApplication::processEvents();
  EXPECT_EQ(probe.presses + probe.keys + probe.closes, 0);
  QTest::mouseClick(&probe, Qt::LeftButton);
  QTest::keyClick(&probe, Qt::Key_Delete);
  EXPECT_EQ(probe.presses, 1);
  EXPECT_EQ(probe.keys, 1);
}

TEST(LiveWorkTest, AnErrorOfTheWorkIsRaisedOnTheCallingThread) {
  try {
    RunWithLiveWindows([] { throw EReadError(msg::ReadError); });
    FAIL() << "nothing raised";
  } catch (const EReadError& error) {
    EXPECT_EQ(error.Message(), "Stream read error");
  }
  // Work that ends before the loop starts still returns, and input is not left blocked.
  RunWithLiveWindows([] {});
  Probe probe;
  probe.show();
  QTest::mouseClick(&probe, Qt::LeftButton);
  EXPECT_EQ(probe.presses, 1);
}

// Under a process limit no thread can be had: the work still runs, on the
// calling thread, its result and its error come back, and input is dropped
// while it runs and taken again afterwards.
TEST(LiveWorkTest, WithoutAThreadTheWorkRunsOnTheCallingThread) {
  Probe probe;
  probe.show();
  SetThreadStartRefused(true);
  std::thread::id workThread;
  int result = 0;
  RunWithLiveWindows([&] {
    workThread = std::this_thread::get_id();
    QTest::mouseClick(&probe, Qt::LeftButton);
    // Queued, as the window system's input waits while the work holds the thread.
    QCoreApplication::postEvent(&probe, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    result = 42;
  });
  QCoreApplication::processEvents();
  EXPECT_EQ(probe.presses, 0) << "a press queued during the work arrived after it";
  std::string error;
  try {
    RunWithLiveWindows([] { throw EReadError(msg::ReadError); });
  } catch (const EReadError& e) {
    error = e.Message();
  }
  SetThreadStartRefused(false);
  EXPECT_EQ(workThread, std::this_thread::get_id());
  EXPECT_EQ(result, 42);
  EXPECT_EQ(error, "Stream read error");
  EXPECT_EQ(probe.presses, 0) << "a click during the work was taken";
  QTest::mouseClick(&probe, Qt::LeftButton);
  EXPECT_EQ(probe.presses, 1);
}

}  // namespace
