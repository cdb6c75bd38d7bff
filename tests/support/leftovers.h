// What a finished run leaves behind: nothing of ours may still run.
#pragma once
#include <windows.h>

// Expects that no staged Vesk.exe, Ordalix.exe or OrdalixTest.exe runs any more, waiting up to
// patienceMs for the last ones to go; names those still running.
void ExpectNothingOfOursRuns(DWORD patienceMs = 3000);
