// The front end's procedures and the few globals they share.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <string>

#include "frontend/cleaning_plan.h"
#include "frontend/dialog_scale.h"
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

// Memory statistics. QueryMemory is every query's one read of the memory status.
MEMORYSTATUSEX QueryMemory();
int32_t TakeSnapshot();
int32_t SizeUnitsFromMemory();

// Cleaning plan and worker
DWORD WINAPI RunWorker(void*);
HANDLE StartWorker();
void StopWorker(HANDLE thread);
void EndAllHelpers();
HANDLE StartHelper(const char* parameter);
bool IsHelperRunning(HANDLE helper);

// Progress dialog and event loop. QueryDisplay is the one read of the display the dialog is
// laid out for: the primary monitor's DPI, its screen, on which the dialog is centred, and its
// work area.
struct DisplayRoom {
  int dpi;
  ScreenArea screen, workArea;
};
DisplayRoom QueryDisplay();
[[noreturn]] void OpenProgressDialog();
[[noreturn]] void RunEventLoop();
void FinishRun();
void ConfirmCancel();

// Confirmation and information boxes
extern MSGBOXPARAMSW HelpBoxParams;  // the one record of the confirmation box
int MessageBoxWithHelp(const char* caption, const char* text, unsigned style);
void CALLBACK ShowProductInfo(LPHELPINFO helpInfo);
int AskToStart();

// Dimmed desktop backdrop
void CaptureScreen();
void DimBackdrop();
