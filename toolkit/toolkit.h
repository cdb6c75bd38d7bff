// A small toolkit of numbered windows, gadgets and images over the Win32 API.
// The program addresses every object by a small number of its own choosing; the toolkit keeps
// the tables and releases whatever is left in TkShutDown.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <string>

#include "toolkit/colour.h"
#include "toolkit/number_text.h"
#include "toolkit/pixels.h"

// Texts ----------------------------------------------------------------------------------------
// Every text given to the toolkit (titles, captions, gadget and box texts) is Windows-1252 and
// reaches the system as UTF-16, whatever the system's ANSI code page.
std::wstring TkWideText(const char* text);

// Display scale --------------------------------------------------------------------------------
int TkSystemDpi();          // the DPI the session began with
int TkPrimaryMonitorDpi();  // the primary monitor's DPI now; the system's where Windows has none
RECT TkPrimaryScreen();     // the whole primary screen, where a maximized pop-up lies
RECT TkPrimaryWorkArea();   // the primary screen less the taskbar; the screen when it is unknown
// The DPI of the layout made for 96 DPI, the system's until set (0: the system's again). Set it
// before the gadgets it is for are made: gadgets made from then on get the GUI font at that DPI.
void TkSetLayoutDpi(int dpi);
int TkLayoutDpi();
// A length of a layout made for 96 DPI at the layout DPI; the same length at 96 DPI.
int TkScaled(int length);

// Set-up and shut-down -------------------------------------------------------------------------
// TkLoadDllsFromSystemOnly first, then common controls (progress bar), tables.
void TkSetUp();
void TkShutDown();  // closes windows and their gadgets, frees images, closes thread handles
// The calls that limit the DLL search: SetDefaultDllDirectories, and SetDllDirectoryW where that
// is missing or refuses; null where the system lacks one.
typedef BOOL(WINAPI* TkSetDefaultDllDirectoriesCall)(DWORD);
typedef BOOL(WINAPI* TkSetDllDirectoryCall)(LPCWSTR);
struct TkDllSearchCalls {
  TkSetDefaultDllDirectoriesCall setDefaultDirectories;
  TkSetDllDirectoryCall setDirectory;
};
// kernel32's own, as this system has them.
TkDllSearchCalls TkKernelDllSearchCalls();
// DLLs loaded by name from now on (by the program or by Windows' own DLLs) come from the system
// folder only, the search limited through `calls`. Before any window exists; TkSetUp does it
// with kernel32's own calls.
void TkLoadDllsFromSystemOnly(const TkDllSearchCalls& calls);
// Its search limit alone.
void TkLimitDllSearch(const TkDllSearchCalls& calls);

// Files ----------------------------------------------------------------------------------------
// Relative names ("Tool.exe", "Pictures\\Logo.png") are resolved against the folder that holds
// the running program, never against the current directory. Wide paths, so any folder name works.
// The full path; empty when the program's own name cannot be had. From MAX_PATH characters on
// it is in the \\?\ form, which every file call of Windows takes whatever the length.
std::wstring TkPathNextToProgram(const char* relativeName);
// -1: nothing of that name, -2: a directory, else the size in bytes.
int64_t TkFileSize(const char* relativeName);

// Images ---------------------------------------------------------------------------------------
// Loads a PNG into image `number` (replacing what it held). Returns the bitmap, or 0 when the file
// is missing, unreadable or not a decodable PNG; on 0 the number holds no image.
HBITMAP TkLoadImage(int number, const char* relativeName);
// A black 24-bit DIB section of that size; 0 when it cannot be made.
HBITMAP TkCreateImage(int number, int width, int height);
void TkFreeImage(int number);       // a number without an image is left alone
HBITMAP TkImageHandle(int number);  // 0 when the number holds no image
int TkImageWidth(int number);       // 0 when the number holds no image
int TkImageHeight(int number);
// Copies the primary screen, from its top-left corner, into image `number`: as much of it as the
// image holds, converted to the image's depth. False when the number holds no image or the copy
// fails.
bool TkCopyScreen(int number);

// Drawing on an image: the pixel calls work on the DIB section's memory directly, inline
// (toolkit/pixels.h: TkReadPixel(x, y), TkWritePixel(x, y, colour)).
bool TkStartDrawing(int imageNumber);
void TkStopDrawing();
// Whether the processor has SSE2, for code with a wide kernel beside a plain one: a 32-bit x86
// processor need not have it (Windows 7 runs on some without it).
bool TkProcessorHasSse2();

// Windows --------------------------------------------------------------------------------------
enum TkWindowFlags : unsigned {
  TkWindowBorderless = 1,
  TkWindowMaximized = 2,
  TkWindowCentredOnParent = 4,
};
// The window class of the numbered windows, for whoever looks for them from outside.
constexpr char TkWindowClass[] = "TkWindow";
// Shown at once. Gadgets made afterwards go into the window opened last. 0 on failure.
HWND TkOpenWindow(int number, int x, int y, int clientWidth, int clientHeight, const char* title,
                  unsigned flags, HWND parent);
HWND TkWindowHandle(int number);
void TkSetAlwaysOnTop(int number, bool on);
void TkDisableWindow(int number);
void TkResizeWindow(int number, int x, int y, int clientWidth, int clientHeight);
void TkCloseWindow(int number);  // activates the owner first, then destroys window and gadgets

// Gadgets --------------------------------------------------------------------------------------
HWND TkImageGadget(int number, int x, int y, int width, int height, HBITMAP bitmap);
// The image gadget draws its bitmap stretched (or shrunk) to width x height and takes that size.
void TkStretchImageGadget(int number, int width, int height);
HWND TkTextGadget(int number, int x, int y, int width, int height, const char* text);
enum TkProgressFlags : unsigned { TkProgressMarquee = 1 };
HWND TkProgressBarGadget(int number, int x, int y, int width, int height, int minimum, int maximum,
                         unsigned flags);
HWND TkButtonGadget(int number, int x, int y, int width, int height, const char* caption);
HWND TkGadgetHandle(int number);
void TkFreeGadget(int number);

// Events ---------------------------------------------------------------------------------------
enum TkEvent { TkNoEvent = 0, TkGadgetEvent, TkCloseEvent, TkOtherEvent };
// Returns a queued event at once, else handles at most one message, waiting up to timeoutMs.
TkEvent TkWaitEvent(unsigned timeoutMs);
int TkEventGadget();  // the gadget number of the current gadget event
// Called inside WM_ENDSESSION when the session ends, as one of the numbered windows hears it:
// Windows may end the program as soon as the windows have answered, so no event would be seen.
void TkOnSessionEnd(void (*handler)());

// Message box ----------------------------------------------------------------------------------
// MessageBoxW; owner is the foreground window when it is ours. The thread's other visible, enabled
// top-level windows are disabled while it is up and exactly those are enabled again.
int TkMessageBox(const char* caption, const char* text, unsigned style);
// MessageBoxIndirectW of a Yes/No box with a Help button, made to behave as Windows' own does
// (message_box.cpp says what Wine does otherwise): a click on Help runs the box's help callback
// as F1 does, and only Yes or No end it. A box that the callback shows is an ordinary one.
int TkYesNoHelpBox(MSGBOXPARAMSW* params);

// Programs -------------------------------------------------------------------------------------
// Starts applicationPath with exactly commandLine; returns the process handle (the thread handle
// is closed at once), or 0. A path of MAX_PATH characters or more (given in either form) is tried
// in its short form, then in its \\?\ form (toolkit/program_paths.h).
HANDLE TkRunProgram(const wchar_t* applicationPath, const char* commandLine);
bool TkProgramRunning(HANDLE process);  // never blocks; a handle that cannot be queried has ended
void TkKillProgram(HANDLE process, UINT exitCode);
// From now on the programs this one starts end with it, however it ends (TerminateProcess too),
// until TkLetProgramsOutlive: this program and they share a job that ends its processes when its
// last handle closes. False where Windows allows no such job (this program already runs in a job
// that takes no other, as Windows 7 may arrange); they then outlive it as before.
bool TkTieProgramsToThisOne();
void TkLetProgramsOutlive();  // the ones started so far and later run on after this one's end

// Threads --------------------------------------------------------------------------------------
typedef DWORD(WINAPI* TkThreadProc)(void* argument);
HANDLE TkCreateThread(TkThreadProc proc, void* argument);  // 0 on failure
bool TkThreadRunning(HANDLE thread);
void TkWaitThread(HANDLE thread);

// Running copies -------------------------------------------------------------------------------
// A name in the session's namespace ("Local\..."), held by the first copy of a program until it
// ends or lets it go (TkReleaseProgramName). Returns 0 when this process now holds it, or when the
// name cannot serve (an object of another kind, one this process may not read, or a holder that
// wrote no id); else the id the holder wrote, which anything could have written: ask
// TkIsRunningCopy before believing it.
DWORD TkClaimProgramName(const char* name);
// True when that process runs in this session from a file of this program's name, and is not
// this process.
bool TkIsRunningCopy(DWORD processId);
// Brings the process's front window (its first visible, enabled top-level one) to the front.
void TkBringProgramToFront(DWORD processId);
// Lets the name go, if this process holds it: the next copy to start claims it.
void TkReleaseProgramName();
