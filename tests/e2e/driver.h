// End-to-end driver: starts the real programs from staged copies of their folder and drives
// their windows from outside, the way a user would. Runs inside e2e_tests.exe under Wine.
// Strings are Windows-1252, byte for byte comparable with frontend/texts.h.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

// Staging ----------------------------------------------------------------------------------------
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
// A path of the build tree (a Linux path under Wine) as Windows takes it.
std::wstring BuildTreePath(const char* path);

// Processes --------------------------------------------------------------------------------------
// Owns the process handle; a process still running when the holder goes away is killed, so a
// failed test leaves nothing on the screen for the next one.
struct AppProcess {
  HANDLE process = nullptr;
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
                    const std::vector<std::pair<std::string, std::string>>& env = {});
// The same with exactly this command line (e.g. L"\"Vesk.exe\" /128" for the helper).
AppProcess StartCommandLine(const std::wstring& exePath, const std::wstring& commandLine,
                            const std::wstring& currentDir = L"",
                            const std::vector<std::pair<std::string, std::string>>& env = {});
// The real 32-bit exit code. On time-out the process is killed and STILL_ACTIVE returned.
DWORD WaitForExit(AppProcess& app, DWORD timeoutMs);
// Toolhelp32 snapshot: ids of the processes whose exe file name is exeName (e.g. L"Vesk.exe") and
// that run from the work folder, i.e. from staged copies: the Win32 tests run in parallel and
// start a Vesk.exe of their own, which is never counted or killed here.
std::vector<DWORD> ProcessIdsNamed(const wchar_t* exeName);
HANDLE OpenForExitCode(DWORD pid);  // PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE; 0 if gone
// Terminates those processes (left-overs of a failed test); returns how many.
int KillProcessesNamed(const wchar_t* exeName);

// Windows ----------------------------------------------------------------------------------------
// Visible top-level windows of the process, in z-order.
std::vector<HWND> TopLevelWindows(DWORD pid);
// The first visible top-level window of the process with that class (null: any class).
HWND WaitForWindow(DWORD pid, const char* className, DWORD timeoutMs);
HWND WaitForMessageBox(DWORD pid, DWORD timeoutMs);  // a visible top-level "#32770"
bool WaitUntilGone(HWND window, DWORD timeoutMs);    // destroyed or hidden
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
