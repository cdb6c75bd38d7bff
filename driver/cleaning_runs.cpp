// Cleaning runs: a run of the test build from its question to its helpers.
#include <algorithm>

#include "driver/internal.h"
#include "frontend/helper_file.h"
#include "frontend/texts.h"
#include "testbuild/test_environment.h"

using namespace driver_internal;

// The body runs before the members are destroyed, so the helpers are ended first and run.app after
// them. They are found by name under the work folder, not through run.helpers, so helpers that
// WaitForHelpers never opened end too, as do those of another run still going.
CleaningRun::~CleaningRun() { KillProcessesNamed(helperFileWide); }

namespace {

// Folder, build and environment are stored before the start because SecondStartHandsOver later
// repeats the start from them.
bool StartProgramToQuestion(CleaningRun& run, const std::wstring& folder, bool testBuild,
                            const Env& env, DWORD timeoutMs) {
  run.folder = folder;
  run.testBuild = testBuild;
  run.env = env;
  run.app = StartApp(AppExePath(folder, testBuild), L"", run.env);
  if (!run.app) {
    DriverFailure("the program did not start from " + Narrow(folder));
    return false;
  }
  run.question = WaitForMessageBox(run.app.pid, timeoutMs);
  if (!run.question || MessageBoxText(run.question) != confirmationText) {
    // A timeout of 0 reads the code without waiting: a program still running gives STILL_ACTIVE
    // and the plain message, one that has ended gets its exit code into the message.
    DWORD exitCode = ExitCodeOf(run.app.process, 0);
    DriverFailure(
        run.question ? "another box instead of the question: " + MessageBoxText(run.question)
        : exitCode == STILL_ACTIVE
            ? std::string("no confirmation box")
            : "no confirmation box; the program ended with exit code " + std::to_string(exitCode));
    return false;
  }
  return true;
}

}  // namespace

bool StartToQuestion(CleaningRun& run, const std::wstring& folder, const Env& env,
                     DWORD timeoutMs) {
  Env withMemory = {{testTotalPhysVariable, "1073741824"}};  // later entries win
  withMemory.insert(withMemory.end(), env.begin(), env.end());
  return StartProgramToQuestion(run, folder, true, withMemory, timeoutMs);
}

// The empty Env sets no test variable, so the memory figure that StartToQuestion supplies is
// absent here.
bool StartRealToQuestion(CleaningRun& run, const std::wstring& folder, DWORD timeoutMs) {
  return StartProgramToQuestion(run, folder, false, {}, timeoutMs);
}

// PressButton only posts the click; the box disappearing is what shows that it was taken.
bool AnswerYes(CleaningRun& run, DWORD timeoutMs) {
  if (!PressButton(run.question, IDYES) || !WaitUntilGone(run.question, timeoutMs)) {
    DriverFailure("the confirmation box did not take Yes");
    return false;
  }
  return true;
}

bool AnswerNo(CleaningRun& run, DWORD timeoutMs) {
  if (!PressButton(run.question, IDNO)) {
    DriverFailure("the confirmation box has no No");
    return false;
  }
  // WaitForExit ends a program that outlasts the timeout and returns STILL_ACTIVE, which is not 0
  // and so counts as a failure here.
  DWORD exitCode = WaitForExit(run.app, timeoutMs);
  if (exitCode != 0) {
    DriverFailure("after No the program ended with exit code " + std::to_string(exitCode) +
                  (exitCode == STILL_ACTIVE ? " (it did not end)" : ""));
    return false;
  }
  return true;
}

bool SecondStartHandsOver(CleaningRun& run, DWORD timeoutMs) {
  AppProcess second = StartApp(AppExePath(run.folder, run.testBuild), L"", run.env);
  if (!second) {
    DriverFailure("the second start did not start");
    return false;
  }
  // Watching for a window comes first because it needs the process alive. Each of the two waits
  // has the full timeoutMs, so 5000 can take about 10 seconds in all.
  bool shown = ShowsAWindowBeforeItEnds(second, timeoutMs);
  DWORD exitCode = WaitForExit(second, timeoutMs);
  if (shown || exitCode != 0) {
    DriverFailure(std::string(shown ? "the second start showed a window; " : "") +
                  "it ended with exit code " + std::to_string(exitCode));
    return false;
  }
  return true;
}

bool StartRun(CleaningRun& run, const std::wstring& folder, const Env& env, DWORD timeoutMs) {
  return StartToQuestion(run, folder, env, timeoutMs) && AnswerYes(run, timeoutMs);
}

bool WaitForRunWindows(CleaningRun& run, DWORD timeoutMs) {
  // A handle found in one poll is kept for the next, so the two windows need not be seen in the
  // same poll.
  bool found = PollUntil(timeoutMs, [&] {
    RunWindows shown = FindRunWindows(run.app.pid);
    if (shown.backdrop) run.backdrop = shown.backdrop;
    if (shown.dialog) run.dialog = shown.dialog;
    return run.backdrop && run.dialog;
  });
  if (!found) DriverFailure("no dialog over a backdrop");
  return found;
}

bool WaitForHelpers(CleaningRun& run, size_t count, DWORD timeoutMs) {
  std::vector<DWORD> pids;
  // The poll stops at count or more, but the check below wants exactly count, so a surplus helper
  // fails as well. Handles are appended to run.helpers, so a second call on the same run would
  // count the first call's handles too.
  PollUntil(timeoutMs, [&] { return (pids = ProcessIdsNamed(helperFileWide)).size() >= count; });
  for (DWORD pid : pids) run.helpers.push_back(OpenForExitCode(pid));
  if (run.helpers.size() != count ||
      std::any_of(run.helpers.begin(), run.helpers.end(), [](const TkHandle& h) { return !h; })) {
    DriverFailure(std::to_string(count) + " helpers should run, " + std::to_string(pids.size()) +
                  " do; or one could not be opened");
    return false;
  }
  return true;
}
