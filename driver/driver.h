// End-to-end driver: starts the real programs from staged copies of their folder and drives
// their windows from outside, the way a user would. A library of its own (e2e_driver), free of
// any test framework, for the tests, the benches and the walk-through alike; runs under Wine.
// Strings are Windows-1252, byte for byte comparable with frontend/texts.h.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "driver/wait.h"  // NowMs, PollUntil, WatchUntilExit
#include "toolkit/handle.h"

using Env = std::vector<std::pair<std::string, std::string>>;

// Failures ---------------------------------------------------------------------------------------
// What goes wrong beyond what a call returns (a copy that failed, an exit code that cannot be
// read, a run that did not get as far as asked) goes to the failure handler, with a sentence that
// says what. The default one writes it to stderr; the end-to-end tests make each one a failure of
// the running test (tests/e2e/gtest_failures.cpp). Counted either way.
typedef void (*DriverFailureHandler)(const std::string& what);
DriverFailureHandler SetDriverFailureHandler(DriverFailureHandler handler);  // returns the last
void DriverFailure(const std::string& what);
int DriverFailureCount();

// Time (wait.h) ----------------------------------------------------------------------------------
// How often the WaitFor... calls and the waits of wait.h look: 20 ms unless set. The bench looks
// every millisecond.
void SetPollInterval(DWORD ms);

// Staging ----------------------------------------------------------------------------------------
// The programs' file names: the product's, the test build's (the helper's: frontend/helper_file.h).
constexpr wchar_t productProgram[] = L"Ordalix.exe";
constexpr wchar_t testProgram[] = L"OrdalixTest.exe";
// A fresh folder <work dir>\name holding a copy of the program folder: Ordalix.exe, Vesk.exe and
// Grafiken\ (testBuild: OrdalixTest.exe instead of Ordalix.exe). Whatever was there is wiped;
// a copy that fails is a test failure.
std::wstring StageFolder(const wchar_t* name, bool testBuild);
// A fresh, empty folder <work dir>\name.
std::wstring EmptyFolder(const wchar_t* name);
// folder\Ordalix.exe or folder\OrdalixTest.exe.
std::wstring AppExePath(const std::wstring& folder, bool testBuild);
// Deletes a file, or a directory with everything in it. True when nothing is left of that name.
bool RemovePath(const std::wstring& path);
bool WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);  // empty when unreadable
// Byte by byte between narrow and wide text, for names and messages ('?' for what a byte
// cannot hold).
std::wstring Widen(const std::string& text);
std::string Narrow(const std::wstring& text);
// A path of the build tree (a Linux path under Wine) as Windows takes it; a Windows path stays.
std::wstring BuildTreePath(const char* path);
std::wstring BuildTreePath(const std::wstring& path);
// Copies that program of the build tree over folder\Vesk.exe (a stand-in helper); false with a
// driver failure when it cannot.
bool UseHelper(const std::wstring& folder, const char* program);

// Processes --------------------------------------------------------------------------------------
// Owns the process handle; a process still running when the holder goes away is killed, so a
// failed test leaves nothing on the screen for the next one.
struct AppProcess {
  TkHandle process;
  DWORD pid = 0;

  AppProcess() = default;
  AppProcess(HANDLE h, DWORD id) : process(h), pid(id) {}
  AppProcess(AppProcess&& other) noexcept;
  AppProcess& operator=(AppProcess&& other) noexcept;
  AppProcess(const AppProcess&) = delete;
  AppProcess& operator=(const AppProcess&) = delete;
  ~AppProcess();
  explicit operator bool() const { return process != nullptr; }
};

// CreateProcessW of exePath, command line just the quoted path. currentDir empty: the exe's
// folder. env: variables set (an empty value removes one) on top of ours; ORDALIX_TEST_* variables
// of our own environment are never passed on. process is null when it could not be started.
AppProcess StartApp(const std::wstring& exePath, const std::wstring& currentDir = L"",
                    const Env& env = {});
// The same with exactly this command line (e.g. L"\"Vesk.exe\" /128" for the helper).
AppProcess StartCommandLine(const std::wstring& exePath, const std::wstring& commandLine,
                            const std::wstring& currentDir = L"", const Env& env = {});
// The real 32-bit exit code. On time-out the process is killed and STILL_ACTIVE returned.
DWORD WaitForExit(AppProcess& app, DWORD timeoutMs);
// The exit code once the process has ended, waiting up to timeoutMs; STILL_ACTIVE while it runs.
// A handle that cannot be waited on or read (null, or opened after the process had gone) is a
// driver failure and gives unreadableExitCode, which no program here ends with.
const DWORD unreadableExitCode = 0xDEADDEAD;
DWORD ExitCodeOf(HANDLE process, DWORD timeoutMs);
// Toolhelp32 snapshot: ids of the processes whose exe file name is exeName (e.g. L"Vesk.exe") and
// that run from the work folder, i.e. from staged copies: the Win32 tests run in parallel and
// start a Vesk.exe of their own, which is never counted or killed here.
std::vector<DWORD> ProcessIdsNamed(const wchar_t* exeName);
// Ids of the processes that parentPid started and that still run, of any program or of the one
// with that exe file name, wherever they run from.
std::vector<DWORD> ChildProcessIds(DWORD parentPid, const wchar_t* exeName = nullptr);
// PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE; holds nothing if the process has gone.
TkHandle OpenForExitCode(DWORD pid);
// Terminates those processes (left-overs of a failed test); returns how many.
int KillProcessesNamed(const wchar_t* exeName);
// Suspends (hold) or resumes every thread of a process; returns how many threads it reached. A
// helper held so stays alive however slowly the machine runs, until it is let go.
int HoldProcess(HANDLE process, bool hold);

// Windows ----------------------------------------------------------------------------------------
// Visible top-level windows of the process, in z-order.
std::vector<HWND> TopLevelWindows(DWORD pid);
// Watches the process until it ends or timeoutMs has passed: whether it showed any top-level
// window meanwhile (a second start that hands over must show none).
bool ShowsAWindowBeforeItEnds(AppProcess& app, DWORD timeoutMs);
// The first visible top-level window of the process with that class (null: any class) other
// than `other`. timeoutMs 0 looks once.
HWND WaitForWindow(DWORD pid, const char* className, DWORD timeoutMs, HWND other = nullptr);
// A visible top-level "#32770" of the process other than `other`: windows that Windows makes
// while a program runs, such as an IME window, are no boxes.
HWND WaitForMessageBox(DWORD pid, DWORD timeoutMs, HWND other = nullptr);
int CountMessageBoxes(DWORD pid);
// A run's windows as they are now: the backdrop, and the dialog that it owns; null where one does
// not show (yet).
struct RunWindows {
  HWND backdrop = nullptr;
  HWND dialog = nullptr;
};
RunWindows FindRunWindows(DWORD pid);
bool WaitUntilGone(HWND window, DWORD timeoutMs);  // destroyed or hidden
// Under Wine 8 a window of another process becomes the foreground window only once its
// thread has handled the activation Wine sends it; until then GetForegroundWindow gives null.
bool WaitForForeground(HWND window, DWORD timeoutMs);
std::string ClassOf(HWND window);
std::string TextOf(HWND window);  // WM_GETTEXT as Unicode, converted to Windows-1252

struct ControlInfo {
  HWND hwnd;
  std::string className;
  int id;
  std::string text;
  LONG style;
  LONG exStyle;
  RECT rect;  // in the parent's client coordinates
};
std::vector<ControlInfo> ChildControls(HWND parent);  // direct children, in z-order

// Message boxes ----------------------------------------------------------------------------------
std::string MessageBoxText(HWND box);            // the static with id 0xFFFF
std::vector<int> MessageBoxButtonIds(HWND box);  // visible buttons, left to right
bool MessageBoxHasIcon(HWND box);                // a visible static with SS_ICON
// True when the box's icon shows the same pixels as the system icon (IDI_HAND, IDI_QUESTION,
// IDI_ASTERISK...) drawn by us. Tells the stop icon of style 16 from the others.
bool MessageBoxIconIs(HWND box, LPCSTR systemIcon);
HWND OwnerOf(HWND window);  // GW_OWNER; null when the window has none

struct MessageBoxInfo {
  std::string caption;
  std::string text;
  std::vector<int> buttons;
  bool hasIcon;
  HWND owner;
};
MessageBoxInfo DescribeMessageBox(HWND box);

// Input ------------------------------------------------------------------------------------------
// Presses a button of another process's window: BM_CLICK posted to the child with that id.
// False when there is no such child.
bool PressButton(HWND window, int id);
// Posts WM_COMMAND(id, BN_CLICKED) to the window itself, as if its button had been clicked.
void PostCommand(HWND window, int id);

// Screenshots ------------------------------------------------------------------------------------
// The whole screen (GetDC(NULL) + BitBlt) as a PNG. A bare file name goes into the screenshots
// folder of the build tree ($BUILD/win32/screenshots), which a person looks at.
bool SaveScreenshot(const std::wstring& pngPath);
// The screen's pixels in a rectangle as 0x00RRGGBB, row by row from its top-left; empty on failure.
std::vector<DWORD> ScreenPixels(const RECT& rect);
std::wstring ScreenshotFolder();

// Cleaning runs ----------------------------------------------------------------------------------
// A run of the test build from a staged folder. Whatever of it still runs when the holder goes
// away is ended: the program (AppProcess) and every staged Vesk.exe.
struct CleaningRun {
  AppProcess app;
  std::wstring folder;
  Env env;                  // as the program got it
  HWND question = nullptr;  // the confirmation box
  HWND backdrop = nullptr;  // window 0
  HWND dialog = nullptr;    // window 1, owned by the backdrop
  std::vector<TkHandle> helpers;

  CleaningRun() = default;
  CleaningRun(const CleaningRun&) = delete;
  CleaningRun& operator=(const CleaningRun&) = delete;
  ~CleaningRun();
};
// Starts folder\OrdalixTest.exe with 1 GB of memory (two helpers) unless env says otherwise and
// waits for the confirmation box. False, with a driver failure, when the program does not start
// or shows another box or none within timeoutMs.
bool StartToQuestion(CleaningRun& run, const std::wstring& folder, const Env& env, DWORD timeoutMs);
// Answers the confirmation box Yes; false with a driver failure when it does not go.
bool AnswerYes(CleaningRun& run, DWORD timeoutMs);
// Both.
bool StartRun(CleaningRun& run, const std::wstring& folder, const Env& env, DWORD timeoutMs);
// Waits for the backdrop and the dialog over it; false with a driver failure when they do not
// show within timeoutMs.
bool WaitForRunWindows(CleaningRun& run, DWORD timeoutMs);
// Waits until `count` helpers run and opens each for its exit code; false with a driver failure
// when they do not within timeoutMs or one cannot be opened.
bool WaitForHelpers(CleaningRun& run, size_t count, DWORD timeoutMs);
