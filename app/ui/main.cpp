/*
 * Names the application, shows a plain titled window and runs the event loop until it quits.
 */
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Vantrell");
  QMainWindow window;
  window.setWindowTitle("Vantrell");
  window.show();
  return app.exec();
}
