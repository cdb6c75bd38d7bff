// The front end's procedures and the few globals they share.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <string>

#include "frontend/cleaning_plan.h"
#include "frontend/dialog_scale.h"
#include "frontend/dim.h"
#include "frontend/object_numbers.h"  // window, gadget and image numbers
#include "frontend/ports.h"           // QueryMemory, StartHelper, QueryDisplay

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

// Memory statistics, each from one QueryMemory
int32_t TakeSnapshot();
int32_t SizeUnitsFromMemory();

// Cleaning plan and worker
DWORD WINAPI RunWorker(void*);
HANDLE StartWorker();
void StopWorker(HANDLE thread);
void EndAllHelpers();
bool IsHelperRunning(HANDLE helper);
// Starts the program at that path with its quoted file name, one space and the parameter as its
// command line, in the current directory; 0 when it cannot be started.
HANDLE StartHelperProgram(const std::wstring& programPath, const char* parameter);
// The helpers started so far and later run on after the program's end (the orderly ways out
// that leave them running); until then a hard end of the program ends them too.
void LetHelpersOutlive();
int HelpersStarted();  // the slots that hold a helper

// Progress dialog and event loop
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
