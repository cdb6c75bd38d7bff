#include <string>

#include "toolkit/handle.h"
#include "toolkit/program_paths.h"
#include "toolkit/toolkit.h"

namespace {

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
  if (!applicationPath || !applicationPath[0] || !commandLine) return 0;
  std::wstring shortForm;
  if (wcslen(applicationPath) >= MAX_PATH) {
    std::wstring extended = program_paths::ExtendedForm(applicationPath);
    DWORD length = GetShortPathNameW(extended.c_str(), nullptr, 0);
    shortForm.resize(length);
    length = length ? GetShortPathNameW(extended.c_str(), &shortForm[0], length) : 0;
    shortForm.resize(length < shortForm.size() ? length : 0);
  }
  for (const std::wstring& path : ProgramPathForms(applicationPath, shortForm)) {
    std::wstring line = TkWideText(commandLine);  // CreateProcessW may write into it
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    if (CreateProcessW(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &info)) {
      TkHandle thread(info.hThread);  // not needed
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
  TkHandle job(CreateJobObjectW(nullptr, nullptr));
  if (!job) return false;
  programsJob = job;
  if (!SetKillOnClose(true) || !AssignProcessToJobObject(job, GetCurrentProcess())) {
    programsJob = 0;
    return false;
  }
  // Held until this program ends; the system closes it then.
  programsJob = job.Release();
  return true;
}

// The job stays, and this program in it, but its end no longer ends the others.
void TkLetProgramsOutlive() {
  if (programsJob) SetKillOnClose(false);
}
