// "Abbrechen" in a run's progress dialog and the question it asks, as the user goes through it.
#pragma once
#include <windows.h>

#include "driver/driver.h"

// Presses "Abbrechen": the cancel question that shows, or null when none shows within
// stepTimeoutMs.
HWND AskToCancel(CleaningRun& run);
// Presses "Abbrechen" and answers the cancel question Yes; a test failure when no such question
// comes or it has no Yes.
void ConfirmCancel(CleaningRun& run);
// The same, and then the program and every helper end at once: the program with exit code 0,
// each helper with 0xFFFFFFFF, and nothing of ours runs any more.
void ExpectCancelEndsEverything(CleaningRun& run);
