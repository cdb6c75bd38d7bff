#include <vector>

#include "toolkit/toolkit.h"

namespace {

const wchar_t extendedPrefix[] = L"\\\\?\\";
const wchar_t extendedUncPrefix[] = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, wcslen(prefix), prefix) == 0;
}

// C:\dir\x.exe or \\server\share\x.exe, from any of its forms.
std::wstring PlainForm(const std::wstring& path) {
  if (StartsWith(path, extendedUncPrefix)) return L"\\" + path.substr(wcslen(extendedUncPrefix) - 1);
  if (StartsWith(path, extendedPrefix)) return path.substr(wcslen(extendedPrefix));
  return path;
}

// The \\?\ form, which Windows takes past MAX_PATH without parsing it.
std::wstring ExtendedForm(const std::wstring& plain) {
  if (StartsWith(plain, L"\\\\")) return extendedUncPrefix + plain.substr(2);
  return extendedPrefix + plain;
}

// The forms of a program's path to try in turn. CreateProcess takes an application path of
// fewer than MAX_PATH characters everywhere; a longer one, depending on the Windows version and
// its settings, in its short (8.3) form only, in its \\?\ form only, or in neither.
std::vector<std::wstring> PathForms(const wchar_t* applicationPath) {
  std::wstring plain = PlainForm(applicationPath);
  std::vector<std::wstring> forms = {plain};
  if (plain.size() < MAX_PATH) return forms;
  std::wstring extended = ExtendedForm(plain);
  DWORD chars = GetShortPathNameW(extended.c_str(), nullptr, 0);
  if (chars > 0) {
    std::wstring shortForm(chars, L'\0');
    chars = GetShortPathNameW(extended.c_str(), &shortForm[0], chars);
    if (chars > 0 && chars < shortForm.size()) {
      shortForm = PlainForm(shortForm.substr(0, chars));
      if (shortForm != plain) forms.push_back(shortForm);
    }
  }
  forms.push_back(extended);
  return forms;
}

// Every process this program starts is in it, this program too, from TkTieProgramsToThisOne on.
HANDLE programsJob;

bool SetKillOnClose(bool on) {
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  limits.BasicLimitInformation.LimitFlags = on ? JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE : 0;
  return SetInformationJobObject(programsJob, JobObjectExtendedLimitInformation, &limits,
                                 sizeof(limits)) != 0;
}

}  // namespace

HANDLE TkRunProgram(const wchar_t* applicationPath, const char* commandLine) {
  if (!applicationPath || !applicationPath[0]) return 0;
  // CreateProcessW may write into the command line, so it gets a copy of its own.
  int chars = MultiByteToWideChar(CP_ACP, 0, commandLine, -1, nullptr, 0);
  if (chars <= 0) return 0;
  std::vector<wchar_t> line(chars);

  for (const std::wstring& path : PathForms(applicationPath)) {
    MultiByteToWideChar(CP_ACP, 0, commandLine, -1, line.data(), chars);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &info)) {
      CloseHandle(info.hThread);
      return info.hProcess;
    }
  }
  return 0;
}

bool TkProgramRunning(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

void TkKillProgram(HANDLE process, UINT exitCode) { TerminateProcess(process, exitCode); }

// This program joins the job itself, so that a child is in it from the moment the system creates
// it: a child assigned after CreateProcess would be outside it if this program were ended in
// between, and suspended for good had it been created suspended for the assignment.
bool TkTieProgramsToThisOne() {
  if (programsJob) return SetKillOnClose(true);
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (!job) return false;
  programsJob = job;
  if (!SetKillOnClose(true) || !AssignProcessToJobObject(job, GetCurrentProcess())) {
    CloseHandle(job);
    programsJob = 0;
    return false;
  }
  return true;
}

// The job stays, and this program in it, but its end no longer ends the others.
void TkLetProgramsOutlive() {
  if (programsJob) SetKillOnClose(false);
}
