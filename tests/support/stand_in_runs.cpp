#include "tests/support/stand_in_runs.h"

#include <string>

#include "testbuild/stand_ins/stand_in_variables.h"
#include "tests/support/step_timeout.h"

bool StartStandInToQuestion(CleaningRun& run, const wchar_t* name, unsigned helperMs, Env env) {
  std::wstring folder = StageFolder(name, true);
  env.push_back({standInSleepMsVariable, std::to_string(helperMs)});
  return UseHelper(folder, ORDALIX_STAND_IN_HELPER) &&
         StartToQuestion(run, folder, env, stepTimeoutMs);
}

bool StartStandInRun(CleaningRun& run, const wchar_t* name, unsigned helperMs, Env env) {
  return StartStandInToQuestion(run, name, helperMs, env) && AnswerYes(run, stepTimeoutMs) &&
         WaitForRunWindows(run, stepTimeoutMs) && WaitForHelpers(run, 2, stepTimeoutMs);
}
