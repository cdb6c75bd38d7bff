// Processes: starting the programs with an environment of our making, their exit codes, and the
// processes of the staged copies.
#include <algorithm>

#include "driver/internal.h"
#include "testbuild/test_environment.h"

namespace driver_internal {

// Starts programs, waits for them and ends them, holding each started one in an AppProcess whose
// destructor kills what still runs. StartApp goes through StartCommandLine, which builds the
// child's environment first. Lookups by name or parent all filter the system-wide list made here,
// which is a snapshot: a process may end, or another start, before the caller acts on it. An empty
// list also stands for a snapshot that could not be taken.
std::vector<PROCESSENTRY32W> Processes() {
  std::vector<PROCESSENTRY32W> result;
  TkFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return result;
  PROCESSENTRY32W entry = {};
  // Process32FirstW fails unless dwSize is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
    result.push_back(entry);
  return result;
}

void KillPid(DWORD pid) {
  TkHandle h(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
  if (!h) return;
  TerminateProcess(h, 1);
  // TerminateProcess only starts the ending, so this waits up to two seconds for the process to be
  // really gone.
  WaitForSingleObject(h, 2000);
}

// The parent goes first so that it cannot start more children while they are being listed. The
// children can still be found afterwards, because their entries keep the parent's id, and the open
// handle keeps that id from being reused. Only direct children are killed, not theirs.
void KillTree(AppProcess& app) {
  TerminateProcess(app.process, 1);
  WaitForSingleObject(app.process, 2000);
  for (DWORD child : ChildProcessIds(app.pid)) KillPid(child);
}

}  // namespace driver_internal

using namespace driver_internal;

namespace {

// Our environment with the overrides applied, as a CREATE_UNICODE_ENVIRONMENT block.
std::wstring EnvironmentBlock(const Env& env) {
  std::vector<std::pair<std::wstring, std::wstring>> vars;
  const std::wstring prefix = Widen(testVariablePrefix);  // the test build's, never passed on
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* p = strings; *p; p += wcslen(p) + 1) {
    std::wstring entry = p;
    // Searching from index 1 keeps the leading '=' in the name: "=C:=C:\dir" splits into "=C:" and
    // "C:\dir".
    size_t equals = entry.find(L'=', 1);  // "=C:=C:\\..." entries start with '='
    if (equals == std::wstring::npos) continue;
    std::wstring name = entry.substr(0, equals);
    // The length test comes first, so the comparison never reads beyond a name shorter than the
    // prefix.
    if (name.size() >= prefix.size() &&
        CompareStringOrdinal(name.c_str(), (int)prefix.size(), prefix.c_str(), (int)prefix.size(),
                             TRUE) == CSTR_EQUAL)
      continue;
    vars.push_back({name, entry.substr(equals + 1)});
  }
  FreeEnvironmentStringsW(strings);
  // The overrides come after the filter, so a test variable named in env does reach the program.
  // Removing the old entry first keeps names unique whatever their case, and the last of several
  // overrides for one name wins.
  for (const auto& [name8, value8] : env) {
    std::wstring name = Widen(name8);
    vars.erase(std::remove_if(vars.begin(), vars.end(),
                              [&](const auto& v) { return SameName(v.first, name); }),
               vars.end());
    if (!value8.empty()) vars.push_back({name, Widen(value8)});
  }
  std::wstring block;
  for (const auto& [name, value] : vars) block += name + L"=" + value + L'\0';
  // Each entry ends with its own null; this extra one ends the block.
  block += L'\0';
  return block;
}

// True when the process runs an exe from our work folder. Tests of other layers run in parallel
// and start programs of the same names from the build tree; those are none of our business.
bool IsStagedProcess(DWORD pid) {
  TkHandle h(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!h) return false;
  wchar_t image[MAX_PATH * 2];
  DWORD size = MAX_PATH * 2;
  if (!QueryFullProcessImageNameW(h, 0, image, &size)) return false;
  // The closing backslash keeps a sibling folder whose name merely begins like the work folder's
  // from matching.
  std::wstring prefix = WorkDir() + L"\\";
  return size > prefix.size() && CompareStringOrdinal(image, (int)prefix.size(), prefix.c_str(),
                                                      (int)prefix.size(), TRUE) == CSTR_EQUAL;
}

}  // namespace

AppProcess::AppProcess(AppProcess&& other) noexcept
    : process(std::move(other.process)), pid(other.pid) {
  other.pid = 0;
}

// Swapping hands our former process to other, whose destructor then ends it if it still runs.
AppProcess& AppProcess::operator=(AppProcess&& other) noexcept {
  std::swap(process, other.process);
  std::swap(pid, other.pid);
  return *this;
}

// A wait of 0 only asks whether the process still runs. One that has ended by itself is left
// alone, and so are its children.
AppProcess::~AppProcess() {
  if (!process) return;
  if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) KillTree(*this);
}

AppProcess StartApp(const std::wstring& exePath, const std::wstring& currentDir, const Env& env) {
  return StartCommandLine(exePath, L"\"" + exePath + L"\"", currentDir, env);
}

AppProcess StartCommandLine(const std::wstring& exePath, const std::wstring& commandLine,
                            const std::wstring& currentDir, const Env& env) {
  // The pointer passed below must therefore be to a copy of our own, not to the caller's const
  // string.
  std::wstring writable = commandLine;  // CreateProcessW may write into it
  std::wstring directory = currentDir;
  if (directory.empty()) directory = exePath.substr(0, exePath.find_last_of(L'\\'));
  std::wstring block = EnvironmentBlock(env);
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(exePath.c_str(), &writable[0], nullptr, nullptr, FALSE,
                      CREATE_UNICODE_ENVIRONMENT, &block[0], directory.c_str(), &startup, &info))
    return AppProcess();
  TkHandle thread(info.hThread);  // not needed
  return AppProcess(info.hProcess, info.dwProcessId);
}

DWORD WaitForExit(AppProcess& app, DWORD timeoutMs) {
  if (!app.process) return STILL_ACTIVE;
  // A failed wait is treated like a time-out: the process and its children are killed.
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
  // A time-out is no failure here: GetExitCodeProcess then yields STILL_ACTIVE, which is returned
  // as the code.
  if (process && WaitForSingleObject(process, timeoutMs) != WAIT_FAILED &&
      GetExitCodeProcess(process, &code))
    return code;
  DriverFailure(process ? "the exit code of a process cannot be read (error " +
                              std::to_string(GetLastError()) + ")"
                        : std::string("no process handle to read an exit code from"));
  return unreadableExitCode;
}

std::vector<DWORD> ProcessIdsNamed(const wchar_t* exeName) {
  std::vector<DWORD> ids;
  for (const PROCESSENTRY32W& p : Processes())
    if (SameName(p.szExeFile, exeName) && IsStagedProcess(p.th32ProcessID))
      ids.push_back(p.th32ProcessID);
  return ids;
}

std::vector<DWORD> ChildProcessIds(DWORD parentPid, const wchar_t* exeName) {
  std::vector<DWORD> ids;
  for (const PROCESSENTRY32W& p : Processes())
    if (p.th32ParentProcessID == parentPid && (!exeName || SameName(p.szExeFile, exeName)))
      ids.push_back(p.th32ProcessID);
  return ids;
}

TkHandle OpenForExitCode(DWORD pid) {
  return TkHandle(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid));
}

int KillProcessesNamed(const wchar_t* exeName) {
  std::vector<DWORD> ids = ProcessIdsNamed(exeName);
  for (DWORD pid : ids) KillPid(pid);
  return (int)ids.size();
}

// Suspensions are counted per thread by Windows, so each hold needs a matching resume before the
// threads run again.
int HoldProcess(HANDLE process, bool hold) {
  DWORD pid = GetProcessId(process);
  TkFileHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!pid || !snapshot) return 0;
  int reached = 0;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    // A thread snapshot covers the whole system, whatever process id is asked for, hence this
    // test.
    if (entry.th32OwnerProcessID != pid) continue;
    TkHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
    if (!thread) continue;
    DWORD count = hold ? SuspendThread(thread) : ResumeThread(thread);
    // Both calls return the previous suspend count, so 0 is a success, and only -1 means the
    // thread was not reached.
    reached += count != (DWORD)-1;
  }
  return reached;
}
