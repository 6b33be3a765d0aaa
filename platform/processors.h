#pragma once
// How many processors the process may run on.

// The processors of this process's affinity mask (a process started under
// taskset gets the ones it was given), at least 1; the machine's count where the
// system has no such mask.
int UsableProcessorCount();
