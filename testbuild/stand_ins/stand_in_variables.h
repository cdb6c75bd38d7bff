// The variables that the stand-in programs (stand_in_program.cpp) read, named once for them and
// for the tests and benches that set them. Platform-free.
#pragma once

// As Vesk.exe, the milliseconds it sleeps (0 without it).
#define ORDALIX_STAND_IN_SLEEP_MS "ORDALIX_CHILD_SLEEP_MS"
// A file into which it writes its command line, a newline and its current directory.
#define ORDALIX_STAND_IN_RECORD "ORDALIX_CHILD_RECORD"
// A file into which it writes its command line as the system gave it, in UTF-16.
#define ORDALIX_STAND_IN_RECORD_WIDE "ORDALIX_CHILD_RECORD_WIDE"

constexpr char standInSleepMsVariable[] = ORDALIX_STAND_IN_SLEEP_MS;
constexpr char standInRecordVariable[] = ORDALIX_STAND_IN_RECORD;
constexpr wchar_t standInRecordVariableWide[] = L"" ORDALIX_STAND_IN_RECORD;
constexpr wchar_t standInRecordWideVariableWide[] = L"" ORDALIX_STAND_IN_RECORD_WIDE;
constexpr char standInRecordWideVariable[] = ORDALIX_STAND_IN_RECORD_WIDE;
