#pragma once
// The program from start to end: unit initialisation, the single-instance check,
// the five forms, the message loop, and the end in reverse order.

int RunProgram(int argc, char** argv);
