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

namespace {

const DWORD timeoutMs = 10000;

struct Report {
  size_t starts = 0;            // "start<N>": starts begun
  std::vector<HANDLE> helpers;  // "helper<N>=<handle>": helpers made, in the order made
};

// The run's report as far as it is written; only whole lines count.
Report ReadStartsAndHelpers(const std::wstring& path) {
  Report report;
  std::string text = ReadBytes(path);
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string line = text.substr(at, end - at);
    int start;
    unsigned long handle;
    if (sscanf(line.c_str(), "helper%d=%lx ", &start, &handle) == 2)
      report.helpers.push_back(reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(handle)));
    else if (line.compare(0, 5, "start") == 0)
      report.starts++;
  }
  return report;
}

// Waits until `done` holds for the report; the bound only catches a hang.
template <typename Done>
bool WaitForReport(const std::wstring& path, Done done) {
  for (double since = NowMs(); NowMs() - since < timeoutMs; Sleep(1))
    if (done(ReadStartsAndHelpers(path))) return true;
  return false;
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
  std::wstring folder = StageFolder(L"cancel_order", true);
  std::wstring report = folder + L"\\report.txt";
  ASSERT_TRUE(UseHelper(folder, ORDALIX_STAND_IN_HELPER));
  ASSERT_TRUE(StartRun(run, folder,
                       {{"ORDALIX_TEST_TOTAL_PHYS", "8589934592"},
                        {"ORDALIX_TEST_START_MS", "500"},
                        {"ORDALIX_CHILD_SLEEP_MS", "60000"},
                        {"ORDALIX_TEST_REPORT", Narrow(report)},
                        {"ORDALIX_TEST_HELPER_HOLDER", std::to_string(GetCurrentProcessId())}},
                       timeoutMs));
  ASSERT_TRUE(WaitForRunWindows(run, timeoutMs));
  ASSERT_TRUE(WaitForReport(report, [](const Report& r) { return r.helpers.size() >= 2; }))
      << "no two helpers made";
  ASSERT_TRUE(PressButton(run.dialog, 8));
  HWND question = WaitForMessageBox(run.app.pid, timeoutMs);
  ASSERT_TRUE(question);
  ASSERT_EQ(MessageBoxText(question), cancelQuestionText);
  size_t begun = ReadStartsAndHelpers(report).starts;
  ASSERT_TRUE(WaitForReport(report, [&](const Report& r) { return r.starts > begun; }))
      << "no start begun while the question was open";
  ASSERT_TRUE(PressButton(question, IDYES));
  EXPECT_EQ(WaitForExit(run.app, timeoutMs), 0u);

  Report made = ReadStartsAndHelpers(report);
  run.helpers = made.helpers;  // closed by the run's holder
  EXPECT_LT(made.starts, 16u) << "the cancel came after the start phase";
  EXPECT_EQ(made.helpers.size(), made.starts) << "each start begun made one helper";
  std::vector<FILETIME> created(made.helpers.size()), exited(made.helpers.size());
  for (size_t i = 0; i < made.helpers.size(); i++) {
    SCOPED_TRACE("helper " + std::to_string(i + 1) + " of " + std::to_string(made.helpers.size()));
    EXPECT_EQ(ExitCodeOf(made.helpers[i], timeoutMs), 0xFFFFFFFFu)
        << "the cancel must end every helper the run started with exit code 0xFFFFFFFF";
    FILETIME kernel, user;
    ASSERT_TRUE(GetProcessTimes(made.helpers[i], &created[i], &exited[i], &kernel, &user));
  }
  for (size_t late = 0; late < made.helpers.size(); late++) {
    for (size_t ended = 0; ended < made.helpers.size(); ended++) {
      if (Ticks(created[late]) <= Ticks(exited[ended])) continue;
      ADD_FAILURE() << "helper " << late + 1 << " was started after helper " << ended + 1
                    << " had been ended: the cancel must stop the worker before it ends the "
                       "helpers";
      break;
    }
  }
  printf("Yes during start %zu: %zu starts begun, %zu helpers made\n", begun + 1, made.starts,
         made.helpers.size());
}
