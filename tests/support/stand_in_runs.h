// Runs of the test build whose helpers are the stand-in Vesk.exe (testbuild/stand_ins), which
// sleeps as long as the test needs, each from a fresh folder.
#pragma once
#include "driver/driver.h"

// Up to the question; the stand-in sleeps helperMs.
bool StartStandInToQuestion(CleaningRun& run, const wchar_t* name, unsigned helperMs, Env env = {});
// The same answered Yes, with the dialog over the backdrop and both helpers running.
bool StartStandInRun(CleaningRun& run, const wchar_t* name, unsigned helperMs, Env env = {});
