// The front end's procedures and the few globals they share.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <string>

#include "frontend/cleaning_plan.h"
#include "frontend/dialog_scale.h"
#include "frontend/dim.h"
#include "frontend/object_numbers.h"  // window, gadget and image numbers

// Globals -----------------------------------------------------------------------------------------
extern std::string appName;                     // "Ordalix"
extern std::string appVersion;                  // "1.0.1"
extern HANDLE helperSlot[helperSlotCount + 1];  // 1..16; 0 = empty
extern volatile LONG workerDone;
extern HANDLE workerThread;
extern int32_t snapshotBefore;
extern int32_t snapshotAfter;

std::string AppTitle();

// Start-up checks and exit
void CheckHelperFile();
void CheckMemory();
void LoadBanners();
[[noreturn]] void ExitProgram();
// True when another Ordalix runs in this session; its window has then been brought to the front.
bool HandOverToRunningInstance();
// This start will not run: a later one no longer hands over to it.
void ReleaseRunningInstance();

// Memory statistics. QueryMemory is every query's one read of the memory status; the product's
// reads the system's through ReadMemoryStatus.
MEMORYSTATUSEX QueryMemory();
MEMORYSTATUSEX ReadMemoryStatus();
int32_t TakeSnapshot();
int32_t SizeUnitsFromMemory();

// Cleaning plan and worker
DWORD WINAPI RunWorker(void*);
HANDLE StartWorker();
void StopWorker(HANDLE thread);
void EndAllHelpers();
HANDLE StartHelper(const char* parameter);
bool IsHelperRunning(HANDLE helper);
// What the product's StartHelper does: StartHelperProgram with the Vesk.exe next to this program.
HANDLE StartVesk(const char* parameter);
// Starts the program at that path with its quoted file name, one space and the parameter as its
// command line, in the current directory; 0 when it cannot be started.
HANDLE StartHelperProgram(const std::wstring& programPath, const char* parameter);
// The helpers started so far and later run on after the program's end (the orderly ways out
// that leave them running); until then a hard end of the program ends them too.
void LetHelpersOutlive();
int HelpersStarted();  // the slots that hold a helper

// Progress dialog and event loop. QueryDisplay is the one read of the display the dialog is
// laid out for: the primary monitor's DPI, its screen, on which the dialog is centred, and its
// work area.
struct DisplayRoom {
  int dpi;
  ScreenArea screen, workArea;
};
DisplayRoom QueryDisplay();
DisplayRoom ReadDisplay();  // the system's figures, which the product's QueryDisplay gives
[[noreturn]] void OpenProgressDialog();
[[noreturn]] void RunEventLoop();
void FinishRun();
void ConfirmCancel();
// The end of the session, a close event: Windows may end the program as soon as this returns.
[[noreturn]] void EndWithTheSession();

// Confirmation and information boxes
extern MSGBOXPARAMSW HelpBoxParams;  // the one record of the confirmation box
int MessageBoxWithHelp(const char* caption, const char* text, unsigned style);
void CALLBACK ShowProductInfo(LPHELPINFO helpInfo);
int AskToStart();

// Dimmed desktop backdrop
void CaptureScreen();
void DimBackdrop();
// Which of frontend/dim.h's kernels DimBackdrop runs: the processor's choice, which tests override.
DimKernel ChosenDimKernel();
void UseDimKernel(DimKernel kernel);
