// "Abbrechen", then Yes, while the worker is still starting helpers: the cancel ends every helper
// that the run started, with exit code 0xFFFFFFFF, the one whose start was under way included,
// and no helper is started once the others have been ended. Each helper is handed to this test
// the moment it is made (testbuild/helper_handover.h), so its exit code and times stay readable
// however soon it ends, also one that only the job ends at the program's end.
#include <gtest/gtest.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "driver/driver.h"
#include "frontend/texts.h"
#include "testbuild/run_report_lines.h"
#include "testbuild/stand_ins/stand_in_variables.h"
#include "testbuild/test_environment.h"
#include "tests/support/cancel_flow.h"
#include "tests/support/reported_run.h"
#include "tests/support/step_timeout.h"

namespace {

// The helpers handed over to this test so far, as the report names them.
std::vector<HANDLE> HelpersMade(const std::wstring& report) {
  std::vector<HANDLE> helpers;
  for (unsigned long handle : HandedOverHelpers(ParseRunReport(ReadBytes(report))))
    helpers.push_back(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(handle)));
  return helpers;
}

ULONGLONG Ticks(const FILETIME& time) {
  return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

}  // namespace

// Sixteen helpers of a minute each, every start slowed to 500 ms. Yes is given just after a start
// has begun, so that the worker is inside it: the worker must be stopped, that start finished,
// before the helpers are ended.
TEST(CancelInTheStartPhase, EndsEveryHelperStartedAndStartsNoneAfterTheEnding) {
  CleaningRun run;
  std::wstring report;
  ASSERT_TRUE(StartReportedRun(run, L"cancel_order",
                               {{testTotalPhysVariable, sixteenHelpers},
                                {testStartMsVariable, "500"},
                                {standInSleepMsVariable, "60000"},
                                {testHelperHolderVariable, std::to_string(GetCurrentProcessId())}},
                               &report));
  ASSERT_TRUE(WaitForRunWindows(run, stepTimeoutMs));
  ASSERT_TRUE(PollUntil(
      stepTimeoutMs, [&] { return HelpersMade(report).size() >= 2; }, 1))
      << "no two helpers made";
  HWND question = AskToCancel(run);
  ASSERT_TRUE(question) << "no cancel question";
  ASSERT_EQ(MessageBoxText(question), cancelQuestionText);
  size_t begun = StartsBegun(report);
  ASSERT_TRUE(PollUntil(
      stepTimeoutMs, [&] { return StartsBegun(report) > begun; }, 1))
      << "no start begun while the question was open";
  ASSERT_TRUE(PressButton(question, IDYES));
  EXPECT_EQ(WaitForExit(run.app, stepTimeoutMs), 0u);

  size_t starts = StartsBegun(report);
  std::vector<HANDLE> helpers = HelpersMade(report);
  for (HANDLE helper : helpers) run.helpers.emplace_back(helper);  // closed by the run's holder
  EXPECT_LT(starts, 16u) << "the cancel came after the start phase";
  EXPECT_EQ(helpers.size(), starts) << "each start begun made one helper";
  std::vector<FILETIME> created(helpers.size()), exited(helpers.size());
  for (size_t i = 0; i < helpers.size(); i++) {
    SCOPED_TRACE("helper " + std::to_string(i + 1) + " of " + std::to_string(helpers.size()));
    EXPECT_EQ(ExitCodeOf(helpers[i], stepTimeoutMs), 0xFFFFFFFFu)
        << "the cancel must end every helper the run started with exit code 0xFFFFFFFF";
    FILETIME kernel, user;
    ASSERT_TRUE(GetProcessTimes(helpers[i], &created[i], &exited[i], &kernel, &user));
  }
  for (size_t late = 0; late < helpers.size(); late++) {
    for (size_t ended = 0; ended < helpers.size(); ended++) {
      if (Ticks(created[late]) <= Ticks(exited[ended])) continue;
      ADD_FAILURE() << "helper " << late + 1 << " was started after helper " << ended + 1
                    << " had been ended: the cancel must stop the worker before it ends the "
                       "helpers";
      break;
    }
  }
  printf("Yes during start %zu: %zu starts begun, %zu helpers made\n", begun + 1, starts,
         helpers.size());
}
