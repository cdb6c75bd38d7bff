/*
 * Stages program folders, starts programs with a chosen environment, watches their processes and
 * windows from outside, presses their buttons and reads the screen. An AppProcess owns its process
 * handle and ends a program that is still running; a CleaningRun is taken through StartToQuestion,
 * AnswerYes, WaitForRunWindows and WaitForHelpers, in that order. Window waits and the search for
 * helpers share PollUntil and its pollMs, and DriverFailure counts a problem before passing it to
 * the current handler. Programs must be staged under the work folder before they start, because
 * the search by name ignores processes from elsewhere.
 */
#include "driver/driver.h"

#include <png.h>
#include <stdio.h>
#include <tlhelp32.h>

#include <algorithm>

#include "frontend/texts.h"
#include "toolkit/dib.h"

namespace {

DWORD pollMs = 20;
// Raised with InterlockedIncrement, so failures reported from several threads at once are not
// lost.
volatile LONG failureCount;

void WriteFailure(const std::string& what) { fprintf(stderr, "driver: %s\n", what.c_str()); }
DriverFailureHandler failureHandler = WriteFailure;

// The build tree's folders come in as Linux paths under Wine (drive Z: is the root) and as native
// ones in a Windows build; either way Windows takes backslashes.
std::wstring WindowsPath(const std::wstring& path) {
  // "/home/x" becomes "Z:\home\x", and "C:/a/b" becomes "C:\a\b".
  std::wstring result;
  if (!path.empty() && path[0] == L'/') result = L"Z:";
  for (wchar_t c : path) result += (c == L'/') ? L'\\' : c;
  return result;
}
std::wstring WindowsPath(const char* path) { return WindowsPath(Widen(path)); }

std::wstring WorkDir() { return WindowsPath(ORDALIX_E2E_WORK_DIR); }

bool IsDirectory(const std::wstring& path) {
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit included, so it must be ruled out
  // first or a missing path would pass for a folder.
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates the missing parents first, by recursion. For "Z:\a\b" the last backslash is at 4, so
// "Z:\a" is made first; there it is at 2, which ends the recursion before the bare drive. Failure
// is not returned; CopyTree checks with IsDirectory afterwards.
void MakeDirectories(const std::wstring& path) {
  if (path.empty() || IsDirectory(path)) return;
  size_t slash = path.find_last_of(L'\\');
  if (slash != std::wstring::npos && slash > 2) MakeDirectories(path.substr(0, slash));
  CreateDirectoryW(path.c_str(), nullptr);
}

// Calls f(path, isDirectory) for the direct entries only; CopyTree and RemovePath do their own
// recursion. Leaving out "." and ".." keeps that recursion from looping or climbing into the
// parent. A folder that cannot be listed gives no calls.
template <class F>
void ForEachEntry(const std::wstring& folder, F f) {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring name = data.cFileName;
    if (name != L"." && name != L"..")
      f(folder + L"\\" + name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

bool CopyTree(const std::wstring& from, const std::wstring& to) {
  MakeDirectories(to);
  bool ok = IsDirectory(to);
  ForEachEntry(from, [&](const std::wstring& path, bool directory) {
    // The rest of the path keeps its leading backslash: from "Z:\a", "Z:\a\b.txt" and to "Z:\w"
    // give "Z:\w\b.txt". With ok as the last operand, the remaining entries are still copied after
    // a failure.
    std::wstring target = to + path.substr(from.size());
    ok =
        (directory ? CopyTree(path, target) : CopyFileW(path.c_str(), target.c_str(), FALSE)) && ok;
  });
  return ok;
}

// Compares ordinally and without case, as Windows does for variable names and file names; the
// locale has no say.
bool SameName(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Our environment with the overrides applied, as a CREATE_UNICODE_ENVIRONMENT block.
std::wstring EnvironmentBlock(const Env& env) {
  std::vector<std::pair<std::wstring, std::wstring>> vars;
  wchar_t* strings = GetEnvironmentStringsW();
  // The strings lie one after another, each with its own null, and an empty one ends the list.
  for (const wchar_t* p = strings; *p; p += wcslen(p) + 1) {
    std::wstring entry = p;
    size_t equals = entry.find(L'=', 1);  // "=C:=C:\\..." entries start with '='
    if (equals == std::wstring::npos) continue;
    std::wstring name = entry.substr(0, equals);
    // Drops inherited variables that begin with ORDALIX_TEST, in any case, so a program gets only
    // the test settings passed in env and none from the shell that runs the tests.
    if (CompareStringOrdinal(name.c_str(), 12, L"ORDALIX_TEST", 12, TRUE) == CSTR_EQUAL) continue;
    vars.push_back({name, entry.substr(equals + 1)});
  }
  FreeEnvironmentStringsW(strings);
  // Each override first removes what has its name, so the last of two entries for one name wins,
  // and an empty value unsets the variable.
  for (const auto& [name8, value8] : env) {
    std::wstring name = Widen(name8);
    vars.erase(std::remove_if(vars.begin(), vars.end(),
                              [&](const auto& v) { return SameName(v.first, name); }),
               vars.end());
    if (!value8.empty()) vars.push_back({name, Widen(value8)});
  }
  // The result has the form "A=1", null, "B=2", null, null. The nulls are counted in the string's
  // length, so it must be passed on as a buffer and not rebuilt from c_str().
  std::wstring block;
  for (const auto& [name, value] : vars) block += name + L"=" + value + L'\0';
  block += L'\0';
  return block;
}

std::vector<PROCESSENTRY32W> Processes() {
  std::vector<PROCESSENTRY32W> result;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return result;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless dwSize is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    result.push_back(entry);
  CloseHandle(snapshot);
  return result;
}

// TerminateProcess only starts the ending, so the wait of up to 2 seconds lets the process go
// before its files are deleted or replaced. Waiting needs the SYNCHRONIZE right.
void KillPid(DWORD pid) {
  HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  if (!h) return;
  TerminateProcess(h, 1);
  WaitForSingleObject(h, 2000);
  CloseHandle(h);
}

// The parent ends first so that it cannot start more children while they are listed. Children keep
// its id as their parent id after it has ended, and the open handle keeps that id from being
// reused meanwhile. Direct children are ended, not their own children.
void KillTree(AppProcess& app) {
  TerminateProcess(app.process, 1);
  WaitForSingleObject(app.process, 2000);
  for (const PROCESSENTRY32W& p : Processes())
    if (p.th32ParentProcessID == app.pid) KillPid(p.th32ProcessID);
}

// Asks probe() every pollMs until it gives something, at most timeoutMs (0: once).
template <class Probe>
auto PollUntil(DWORD timeoutMs, Probe probe) -> decltype(probe()) {
  DWORD start = GetTickCount();
  for (;;) {
    auto found = probe();
    // The probe runs before the clock is checked, so there is a last look after the final sleep.
    // The unsigned difference survives the wrap of GetTickCount: a start of 0xFFFFFFF0 and a now
    // of 0x10 give 32 ms. On a timeout the probe's empty value is returned.
    if (found || GetTickCount() - start >= timeoutMs) return found;
    Sleep(pollMs);
  }
}

}  // namespace

// Failures ---------------------------------------------------------------------------------------

DriverFailureHandler SetDriverFailureHandler(DriverFailureHandler handler) {
  // Returning the previous handler lets a caller put it back later. Null selects WriteFailure, so
  // DriverFailure needs no null check.
  DriverFailureHandler last = failureHandler;
  failureHandler = handler ? handler : WriteFailure;
  return last;
}

void DriverFailure(const std::string& what) {
  // Counted before the handler runs, so a handler that reads DriverFailureCount sees this failure
  // included.
  InterlockedIncrement(&failureCount);
  failureHandler(what);
}

int DriverFailureCount() { return failureCount; }

// Time -------------------------------------------------------------------------------------------

void SetPollInterval(DWORD ms) { pollMs = ms; }

// Staging ----------------------------------------------------------------------------------------

std::wstring EmptyFolder(const wchar_t* name) {
  // Lies under the work folder, which is what IsStagedProcess later recognises a program by.
  std::wstring folder = WorkDir() + L"\\" + name;
  RemovePath(folder);
  MakeDirectories(folder);
  return folder;
}

// testBuild chooses both the source folder and the exe's name. As in CopyTree, ok comes last, so
// the copies are all tried. The folder is returned even after a failure, which is known only
// through DriverFailure.
std::wstring StageFolder(const wchar_t* name, bool testBuild) {
  std::wstring folder = EmptyFolder(name);
  std::wstring from = WindowsPath(testBuild ? ORDALIX_TEST_STAGE_DIR : ORDALIX_STAGE_DIR);
  bool ok = CopyTree(from + L"\\Grafiken", folder + L"\\Grafiken");
  ok = CopyFileW((from + L"\\Vesk.exe").c_str(), (folder + L"\\Vesk.exe").c_str(), FALSE) && ok;
  ok = CopyFileW(AppExePath(from, testBuild).c_str(), AppExePath(folder, testBuild).c_str(),
                 FALSE) &&
       ok;
  // Else a test would see the program's own complaint about a missing file and blame it.
  if (!ok) DriverFailure("could not stage the program folder into " + Narrow(folder));
  return folder;
}

std::wstring BuildTreePath(const char* path) { return WindowsPath(path); }
std::wstring BuildTreePath(const std::wstring& path) { return WindowsPath(path); }

// Each byte becomes the character of the same number: 0xE4 gives U+00E4. Reading it as unsigned
// char matters, since a signed one would give 0xFFE4. The bytes are not taken as UTF-8 or code
// page 1252.
std::wstring Widen(const std::string& text) {
  std::wstring result;
  for (unsigned char c : text) result += (wchar_t)c;
  return result;
}

// The reverse of Widen for characters below 256; others, such as U+20AC, become '?', so the result
// suits messages but not paths to be opened again.
std::string Narrow(const std::wstring& text) {
  std::string result;
  for (wchar_t c : text) result += c < 256 ? (char)c : '?';
  return result;
}

// Overwrites the Vesk.exe that StageFolder put there, so it must be called after StageFolder,
// which empties the folder and copies its own.
bool UseHelper(const std::wstring& folder, const char* program) {
  if (CopyFileW(WindowsPath(program).c_str(), (folder + L"\\Vesk.exe").c_str(), FALSE)) return true;
  DriverFailure("could not copy " + std::string(program) + " into " + Narrow(folder));
  return false;
}

std::wstring AppExePath(const std::wstring& folder, bool testBuild) {
  return folder + (testBuild ? L"\\OrdalixTest.exe" : L"\\Ordalix.exe");
}

// A path that does not exist counts as removed. The read-only attribute is cleared first because
// DeleteFileW refuses such files, and a file that is still held is tried up to 50 more times, 20
// ms apart, about a second.
bool RemovePath(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  if (attributes & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    ForEachEntry(path, [](const std::wstring& entry, bool) { RemovePath(entry); });
    RemoveDirectoryW(path.c_str());
  } else if (!DeleteFileW(path.c_str())) {
    // A program that has just ended may hold its exe a moment longer.
    for (int i = 0; i < 50 && !DeleteFileW(path.c_str()); i++) Sleep(20);
  }
  // Asking for the path again covers the whole tree: an entry that could not be deleted keeps its
  // folder from being removed, and so on up to this one.
  return GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  // Empty content needs no write; written then stays 0 and equals the size, so creating the empty
  // file counts as success.
  BOOL ok = bytes.empty() || WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

std::string ReadBytes(const std::wstring& path) {
  std::string bytes;
  // Shared for writing too: a program may append to the file (the test build's report) while it
  // is read, and its line would otherwise be lost to a sharing violation.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A file that cannot be opened gives the same empty string as an empty file, so a caller cannot
  // tell the two apart.
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

// Processes --------------------------------------------------------------------------------------

AppProcess::AppProcess(AppProcess&& other) noexcept : process(other.process), pid(other.pid) {
  // The source must be emptied, or its destructor would end the program and close the handle that
  // now belongs here.
  other.process = nullptr;
  other.pid = 0;
}

// Swapping hands the old process to the other object, whose destructor ends it. In run.app =
// StartApp(...) that is the temporary, so a program held before ends with that statement.
AppProcess& AppProcess::operator=(AppProcess&& other) noexcept {
  std::swap(process, other.process);
  std::swap(pid, other.pid);
  return *this;
}

AppProcess::~AppProcess() {
  if (!process) return;
  // A wait of 0 only asks whether it still runs. A program that has ended by itself is not
  // followed by a search for its children, so helpers it left behind stay.
  if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) KillTree(*this);
  CloseHandle(process);
}

AppProcess StartApp(const std::wstring& exePath, const std::wstring& currentDir, const Env& env) {
  // The quotes keep a path with spaces together as the program's first argument.
  return StartCommandLine(exePath, L"\"" + exePath + L"\"", currentDir, env);
}

AppProcess StartCommandLine(const std::wstring& exePath, const std::wstring& commandLine,
                            const std::wstring& currentDir, const Env& env) {
  std::wstring writable = commandLine;  // CreateProcessW may write into it
  std::wstring directory = currentDir;
  // Without a given directory the program starts in the folder of its exe.
  if (directory.empty()) directory = exePath.substr(0, exePath.find_last_of(L'\\'));
  std::wstring block = EnvironmentBlock(env);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(exePath.c_str(), &writable[0], nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT, &block[0], directory.c_str(), &startup, &info))
    return AppProcess();
  // Only the process handle is kept, and AppProcess closes it. When the start fails, the empty
  // AppProcess tests false and nothing needs closing.
  CloseHandle(info.hThread);
  return AppProcess(info.hProcess, info.dwProcessId);
}

// On a timeout the program and its direct children are ended, so it does not run on into the next
// test. STILL_ACTIVE stands both for that and for an empty AppProcess.
DWORD WaitForExit(AppProcess& app, DWORD timeoutMs) {
  if (!app.process) return STILL_ACTIVE;
  if (WaitForSingleObject(app.process, timeoutMs) != WAIT_OBJECT_0) {
    KillTree(app);
    return STILL_ACTIVE;
  }
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(app.process, &code);
  return code;
}

DWORD ExitCodeOf(HANDLE process, DWORD timeoutMs) {
  DWORD code = 0;
  // Unlike WaitForExit, this leaves a process that outlasts the timeout running and returns
  // STILL_ACTIVE for it. Only a failed wait or query, or a null handle, is reported and gives
  // unreadableExitCode.
  if (process && WaitForSingleObject(process, timeoutMs) != WAIT_FAILED &&
      GetExitCodeProcess(process, &code))
    return code;
  DriverFailure(process ? "the exit code of a process cannot be read (error " +
                              std::to_string(GetLastError()) + ")"
                        : std::string("no process handle to read an exit code from"));
  return unreadableExitCode;
}

namespace {
// True when the process runs an exe from our work folder. Tests of other layers run in parallel
// and start programs of the same names from the build tree; those are none of our business.
bool IsStagedProcess(DWORD pid) {
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!h) return false;
  wchar_t image[MAX_PATH * 2];
  DWORD size = MAX_PATH * 2;
  bool staged = false;
  if (QueryFullProcessImageNameW(h, 0, image, &size)) {
    // The closing backslash keeps a sibling folder out: with the work folder "Z:\work",
    // "Z:\work2\Vesk.exe" does not match.
    std::wstring prefix = WorkDir() + L"\\";
    staged = size > prefix.size() && CompareStringOrdinal(image, (int)prefix.size(), prefix.c_str(),
                                                          (int)prefix.size(), TRUE) == CSTR_EQUAL;
  }
  CloseHandle(h);
  return staged;
}
}  // namespace

std::vector<DWORD> ProcessIdsNamed(const wchar_t* exeName) {
  std::vector<DWORD> ids;
  // The snapshot holds only the exe's file name, so the path is checked separately, and after the
  // name so that only processes of that name are opened.
  for (const PROCESSENTRY32W& p : Processes())
    if (SameName(p.szExeFile, exeName) && IsStagedProcess(p.th32ProcessID))
      ids.push_back(p.th32ProcessID);
  return ids;
}

// The caller owns the handle, null when the process could not be opened. Held open, it keeps the
// exit code readable after the process has ended; SYNCHRONIZE is there for the wait in ExitCodeOf.
HANDLE OpenForExitCode(DWORD pid) {
  return OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid);
}

int KillProcessesNamed(const wchar_t* exeName) {
  std::vector<DWORD> ids = ProcessIdsNamed(exeName);
  for (DWORD pid : ids) KillPid(pid);
  // The number found, not the number that really ended.
  return (int)ids.size();
}

// Suspends or resumes the threads one by one and returns how many were reached. Windows counts
// suspensions per thread, so two holds need two releases. Threads started after the snapshot are
// not held.
int HoldProcess(HANDLE process, bool hold) {
  DWORD pid = GetProcessId(process);
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (!pid || snapshot == INVALID_HANDLE_VALUE) return 0;
  int reached = 0;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    // A thread snapshot covers the whole system whatever id is passed to it, so the owner must be
    // compared here.
    if (entry.th32OwnerProcessID != pid) continue;
    HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID);
    if (!thread) continue;
    DWORD count = hold ? SuspendThread(thread) : ResumeThread(thread);
    // Both calls return the earlier suspend count, and (DWORD)-1 on failure; 0 is thus a success,
    // the usual answer when a running thread is suspended.
    reached += count != (DWORD)-1;
    CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return reached;
}

// Windows ----------------------------------------------------------------------------------------

namespace {
struct WindowSearch {
  DWORD pid;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM context) {
  WindowSearch* search = (WindowSearch*)context;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->pid && IsWindowVisible(window)) search->found.push_back(window);
  // TRUE goes on to the next window; FALSE would end the enumeration at the first.
  return TRUE;
}
}  // namespace

std::vector<HWND> TopLevelWindows(DWORD pid) {
  WindowSearch search{pid, {}};
  EnumWindows(CollectWindow, (LPARAM)&search);
  return search.found;
}

bool ShowsAWindowBeforeItEnds(AppProcess& app, DWORD timeoutMs) {
  bool shown = false;
  DWORD start = GetTickCount();
  // The 5 ms wait is both the test for the end and the pause between looks, so a window that lives
  // shorter than that can be missed. The program is not ended on a timeout; that is left to the
  // caller.
  while (WaitForSingleObject(app.process, 5) == WAIT_TIMEOUT && GetTickCount() - start < timeoutMs)
    shown = shown || !TopLevelWindows(app.pid).empty();
  return shown;
}

std::string ClassOf(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof(name));
  return name;
}

// `other` is a window to pass over, such as a box already known, and a null className takes a
// window of any class. The lambda names its return type because it returns both an HWND and
// nullptr.
HWND WaitForWindow(DWORD pid, const char* className, DWORD timeoutMs, HWND other) {
  return PollUntil(timeoutMs, [&]() -> HWND {
    for (HWND window : TopLevelWindows(pid))
      if (window != other && (!className || ClassOf(window) == className)) return window;
    return nullptr;
  });
}

HWND WaitForMessageBox(DWORD pid, DWORD timeoutMs, HWND other) {
  // "#32770" is the system's class for dialogs in general, so another visible dialog of the
  // process would be taken too.
  return WaitForWindow(pid, "#32770", timeoutMs, other);
}

int CountMessageBoxes(DWORD pid) {
  int count = 0;
  for (HWND window : TopLevelWindows(pid)) count += ClassOf(window) == "#32770";
  return count;
}

bool WaitUntilGone(HWND window, DWORD timeoutMs) {
  // A hidden window counts as gone, as does one already destroyed.
  return PollUntil(timeoutMs, [&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

bool WaitForForeground(HWND window, DWORD timeoutMs) {
  return PollUntil(timeoutMs, [&] { return GetForegroundWindow() == window; });
}

std::string TextOf(HWND window) {
  DWORD_PTR length = 0;
  // GetWindowTextW does not read a control's text in another process, so the messages are sent
  // directly. The timeout keeps a hung program from blocking the driver for good.
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
    return "";
  // One more than the length, for the null: "Ja" has length 2, needs a buffer of 3 and reports 2
  // copied. The resize below drops the null again, and leaves nothing if the second message
  // failed, since copied is then 0.
  std::wstring wide(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, wide.size(), (LPARAM)&wide[0], SMTO_ABORTIFHUNG, 2000,
                      &copied);
  wide.resize(std::min<size_t>(copied, length));
  if (wide.empty()) return "";
  // Code page 1252 explicitly, not the prefix's ANSI code page: a wrong conversion in the program
  // must show here as a wrong byte, and no letter of another script is read as a near 1252 one.
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  int size =
      WideCharToMultiByte(1252, flags, wide.data(), (int)wide.size(), nullptr, 0, nullptr, nullptr);
  std::string text(size, '\0');
  WideCharToMultiByte(1252, flags, wide.data(), (int)wide.size(), &text[0], size, nullptr, nullptr);
  return text;
}

std::vector<ControlInfo> ChildControls(HWND parent) {
  std::vector<ControlInfo> controls;
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    ControlInfo info;
    info.hwnd = child;
    info.className = ClassOf(child);
    info.id = GetDlgCtrlID(child);
    info.text = TextOf(child);
    info.style = GetWindowLongW(child, GWL_STYLE);
    info.exStyle = GetWindowLongW(child, GWL_EXSTYLE);
    GetWindowRect(child, &info.rect);
    // Treats the rectangle as its two corner points and moves them from screen to client
    // coordinates: with the parent's client area at (100, 200), a left top corner of (110, 220)
    // becomes (10, 20).
    MapWindowPoints(nullptr, parent, (POINT*)&info.rect, 2);
    controls.push_back(info);
  }
  return controls;
}

// Message boxes ----------------------------------------------------------------------------------

std::string MessageBoxText(HWND box) {
  HWND text = GetDlgItem(box, 0xFFFF);
  return text ? TextOf(text) : "";
}

std::vector<int> MessageBoxButtonIds(HWND box) {
  std::vector<ControlInfo> buttons;
  for (const ControlInfo& c : ChildControls(box))
    if (SameName(Widen(c.className), L"Button") && (c.style & WS_VISIBLE)) buttons.push_back(c);
  // Sorted by left edge, so the ids come in the order seen on the screen and not in that of
  // creation: Yes at 50 and No at 140 give 6, 7.
  std::sort(buttons.begin(), buttons.end(),
            [](const ControlInfo& a, const ControlInfo& b) { return a.rect.left < b.rect.left; });
  std::vector<int> ids;
  for (const ControlInfo& c : buttons) ids.push_back(c.id);
  return ids;
}

namespace {
HWND IconStatic(HWND box) {
  // The low bits of a static's style hold a type number, not flags, so they are masked and
  // compared whole. SS_ICON is 3; a plain bit test would also take SS_CENTER, which is 1.
  for (const ControlInfo& c : ChildControls(box))
    if (SameName(Widen(c.className), L"Static") && (c.style & WS_VISIBLE) &&
        (c.style & SS_TYPEMASK) == SS_ICON)
      return c.hwnd;
  return nullptr;
}

// What `draw` puts into a memory DC of the screen's kind, over a top-down 32-bit DIB section of
// that size, as BGRX pixels row by row; empty when anything fails.
template <typename Draw>
std::vector<DWORD> PixelsDrawnBy(int width, int height, Draw draw) {
  std::vector<DWORD> pixels;
  if (width <= 0 || height <= 0) return pixels;
  // The negative height makes the first row in memory the top one, and at 32 bits a pixel the rows
  // have no padding, so pixel (x, y) is at y * width + x.
  BITMAPINFO info = TkDibInfo(width, -height, 32);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  DWORD* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
  if (dib) {
    HGDIOBJ old = SelectObject(memory, dib);
    if (draw(memory, screen)) {
      // GDI may still hold drawing calls back; they must be carried out before the bits are read
      // directly.
      GdiFlush();
      pixels.assign(bits, bits + (size_t)width * height);
    }
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    // The pixels were copied before, as the bits vanish with the DIB.
    SelectObject(memory, old);
    DeleteObject(dib);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The icon drawn over a background colour.
std::vector<DWORD> DrawIconOn(HICON icon, int width, int height, COLORREF background) {
  return PixelsDrawnBy(width, height, [&](HDC memory, HDC) {
    HBRUSH brush = CreateSolidBrush(background);
    RECT all = {0, 0, width, height};
    // The background must be filled first, since the icon's transparent parts leave it showing.
    FillRect(memory, &all, brush);
    DeleteObject(brush);
    DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    return true;
  });
}

}  // namespace

std::vector<DWORD> ScreenPixels(const RECT& r) {
  int width = r.right - r.left, height = r.bottom - r.top;
  return PixelsDrawnBy(width, height, [&](HDC memory, HDC screen) {
    // CAPTUREBLT includes layered windows, which a plain copy may leave out.
    return BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT) !=
           FALSE;
  });
}

bool MessageBoxHasIcon(HWND box) { return IconStatic(box) != nullptr; }

bool MessageBoxIconIs(HWND box, LPCSTR systemIcon) {
  HWND iconStatic = IconStatic(box);
  HICON icon = LoadIconA(nullptr, systemIcon);
  if (!iconStatic || !icon) return false;
  RECT r;
  GetWindowRect(iconStatic, &r);
  int width = r.right - r.left, height = r.bottom - r.top;
  // Drawn on black and on white, an opaque pixel comes out the same both times and a transparent
  // one differs, which tells the comparison below which pixels belong to the icon.
  std::vector<DWORD> onBlack = DrawIconOn(icon, width, height, RGB(0, 0, 0));
  std::vector<DWORD> onWhite = DrawIconOn(icon, width, height, RGB(255, 255, 255));
  // A box that has just appeared may not be painted yet on a busy machine: look again for a while.
  DWORD start = GetTickCount();
  do {
    std::vector<DWORD> shown = ScreenPixels(r);
    if (shown.empty() || onBlack.size() != shown.size() || onWhite.size() != shown.size())
      return false;
    // Only the icon's opaque pixels say something; the rest is the box's background.
    size_t opaque = 0, same = 0;
    for (size_t i = 0; i < shown.size(); i++) {
      // The mask drops the unused top byte, which carries no colour.
      if ((onBlack[i] & 0xFFFFFF) != (onWhite[i] & 0xFFFFFF)) continue;
      opaque++;
      if ((shown[i] & 0xFFFFFF) == (onBlack[i] & 0xFFFFFF)) same++;
    }
    // An icon of 32 by 32 has 1024 pixels: at least 256 must be opaque, and of 256 at least 244
    // must match. Without the first condition, an icon with no opaque pixel would match anything,
    // as 0 >= 0.
    if (opaque >= shown.size() / 4 && same * 100 >= opaque * 95) return true;
    Sleep(20);
  } while (GetTickCount() - start < 3000);
  return false;
}

HWND OwnerOf(HWND window) { return GetWindow(window, GW_OWNER); }

MessageBoxInfo DescribeMessageBox(HWND box) {
  return {TextOf(box), MessageBoxText(box), MessageBoxButtonIds(box), MessageBoxHasIcon(box),
          OwnerOf(box)};
}

// Input ------------------------------------------------------------------------------------------

bool PressButton(HWND window, int id) {
  HWND button = GetDlgItem(window, id);
  if (!button) return false;
  // Posted, not sent, so the driver does not wait while the program handles the click. True means
  // only that the button exists.
  PostMessageW(button, BM_CLICK, 0, 0);
  return true;
}

void PostCommand(HWND window, int id) {
  // Sends the notification a click would cause, with the id in the low word and BN_CLICKED in the
  // high one. It goes to the window itself, so it is posted even when no such control exists; the
  // handle is then null.
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(window, id));
}

// Screenshots ------------------------------------------------------------------------------------

std::wstring ScreenshotFolder() { return WindowsPath(ORDALIX_SCREENSHOT_DIR); }

namespace {
bool WritePng(const std::wstring& path, const std::vector<DWORD>& pixels, int width, int height) {
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = false;
  // On an error libpng jumps back to this setjmp, which then returns nonzero; the block is skipped
  // with ok still false, and the cleanup below runs.
  if (info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are handed over as BGRX while the header says RGB; this call swaps the order, so both
    // settings must be made before the first row.
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);  // drops the X of BGRX
    for (int y = 0; y < height; y++)
      png_write_row(png, (png_const_bytep)&pixels[(size_t)y * width]);
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  // fclose comes first so that the file is closed after a failure too, and its own result counts
  // because the last bytes may be written only then.
  return fclose(file) == 0 && ok;
}
}  // namespace

bool SaveScreenshot(const std::wstring& pngPath) {
  std::wstring path = pngPath;
  // A bare name such as "a.png" goes into the screenshot folder, which is created if needed; a
  // name with a slash, backslash or colon is used as given.
  if (path.find_first_of(L"\\/:") == std::wstring::npos) {
    MakeDirectories(ScreenshotFolder());
    path = ScreenshotFolder() + L"\\" + pngPath;
  }
  RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  std::vector<DWORD> pixels = ScreenPixels(screen);
  return !pixels.empty() && WritePng(path, pixels, screen.right, screen.bottom);
}

// Cleaning runs ----------------------------------------------------------------------------------

CleaningRun::~CleaningRun() {
  for (HANDLE h : helpers)
    if (h) CloseHandle(h);
  KillProcessesNamed(L"Vesk.exe");
}

bool StartToQuestion(CleaningRun& run, const std::wstring& folder, const Env& env,
                     DWORD timeoutMs) {
  run.folder = folder;
  run.env = {{"ORDALIX_TEST_TOTAL_PHYS", "1073741824"}};  // later entries win
  // The caller's entries follow the default, so an ORDALIX_TEST_TOTAL_PHYS in env replaces it when
  // EnvironmentBlock goes through the list.
  run.env.insert(run.env.end(), env.begin(), env.end());
  run.app = StartApp(AppExePath(folder, true), L"", run.env);
  if (!run.app) {
    DriverFailure("the test build did not start from " + Narrow(folder));
    return false;
  }
  run.question = WaitForMessageBox(run.app.pid, timeoutMs);
  if (!run.question || MessageBoxText(run.question) != confirmationText) {
    DriverFailure(run.question
                      ? "another box instead of the question: " + MessageBoxText(run.question)
                      : std::string("no confirmation box"));
    return false;
  }
  return true;
}

bool AnswerYes(CleaningRun& run, DWORD timeoutMs) {
  // The wait is needed because the click is only posted; without it the next step could still meet
  // the question on the screen.
  if (!PressButton(run.question, IDYES) || !WaitUntilGone(run.question, timeoutMs)) {
    DriverFailure("the confirmation box did not take Yes");
    return false;
  }
  return true;
}

bool StartRun(CleaningRun& run, const std::wstring& folder, const Env& env, DWORD timeoutMs) {
  return StartToQuestion(run, folder, env, timeoutMs) && AnswerYes(run, timeoutMs);
}

bool WaitForRunWindows(CleaningRun& run, DWORD timeoutMs) {
  bool found = PollUntil(timeoutMs, [&] {
    // Message boxes are passed over; of the other windows, one with an owner is the dialog and one
    // without is the backdrop. Either is kept from poll to poll, so they may appear one after the
    // other.
    for (HWND window : TopLevelWindows(run.app.pid))
      if (ClassOf(window) != "#32770") (OwnerOf(window) ? run.dialog : run.backdrop) = window;
    return run.backdrop && run.dialog;
  });
  if (!found) DriverFailure("no dialog over a backdrop");
  return found;
}

bool WaitForHelpers(CleaningRun& run, size_t count, DWORD timeoutMs) {
  std::vector<DWORD> pids;
  // The assignment inside the probe leaves the last list in pids even after a timeout, so the
  // message can say how many were running.
  PollUntil(timeoutMs, [&] { return (pids = ProcessIdsNamed(L"Vesk.exe")).size() >= count; });
  for (DWORD pid : pids) run.helpers.push_back(OpenForExitCode(pid));
  // More helpers than count fail just as fewer do. A null handle means that a helper ended or
  // refused access between listing and opening.
  if (run.helpers.size() != count ||
      std::count(run.helpers.begin(), run.helpers.end(), nullptr) > 0) {
    DriverFailure(std::to_string(count) + " helpers should run, " + std::to_string(pids.size()) +
                  " do; or one could not be opened");
    return false;
  }
  return true;
}
