// Cleaning runs: a run of the test build from its question to its helpers.
#include <algorithm>

#include "driver/internal.h"
#include "frontend/helper_file.h"
#include "frontend/texts.h"
#include "testbuild/test_environment.h"

using namespace driver_internal;

CleaningRun::~CleaningRun() { KillProcessesNamed(helperFileWide); }

bool StartToQuestion(CleaningRun& run, const std::wstring& folder, const Env& env,
                     DWORD timeoutMs) {
  run.folder = folder;
  run.env = {{testTotalPhysVariable, "1073741824"}};  // later entries win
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
