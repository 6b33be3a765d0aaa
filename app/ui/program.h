#pragma once
// The program from start to end: unit initialisation, the single-instance check,
// the five forms, the message loop, and the end in reverse order.

int RunProgram(int argc, char** argv);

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
