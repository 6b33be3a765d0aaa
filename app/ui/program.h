#pragma once
// The program from start to end: unit initialisation, the single-instance check,
// the five forms, the message loop, and the end in reverse order.

class TFrUtama;

int RunProgram(int argc, char** argv);

// What the program sets on the application once it exists. It names no display
// name: on X11 Qt would append one to every window title. Qt's own stored state
// is kept in memory only, so that the program writes no settings but its own.
void InitApplication();

// The main window's start after it was read: FormCreate, the other forms, the
// first showing.
void StartMainWindow(TFrUtama& window);

// The units' initialisation and finalisation around everything else: the
// platform's own picture formats first, then the program's registry on top, so
// that the program's readers serve the extensions both offer; the registry is
// removed again at the end.
struct TProgramUnits {
  TProgramUnits();
  ~TProgramUnits();
  TProgramUnits(const TProgramUnits&) = delete;
  TProgramUnits& operator=(const TProgramUnits&) = delete;
};
