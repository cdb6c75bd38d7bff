/*
 * Reads the result box and counts the boxes while it is still open, then presses OK and waits for
 * the exit.
 */
#include "tests/support/result_flow.h"

#include <gtest/gtest.h>

MessageBoxInfo ExpectResultThenOk(AppProcess& app, DWORD timeoutMs, HWND other) {
  HWND result = WaitForMessageBox(app.pid, timeoutMs, other);
  if (!result) {
    // STILL_ACTIVE means the program still runs, so the failure gives an exit code only after an
    // end.
    DWORD exitCode = ExitCodeOf(app.process, 0);
    ADD_FAILURE() << "no result within " << timeoutMs << " ms"
                  << (exitCode == STILL_ACTIVE ? std::string()
                                               : "; exit code " + std::to_string(exitCode));
    return {};
  }
  MessageBoxInfo shown = DescribeMessageBox(result);
  EXPECT_EQ(CountMessageBoxes(app.pid), 1) << "more than the result box";
  EXPECT_TRUE(PressButton(result, IDOK)) << "no OK in the result box";
  EXPECT_EQ(WaitForExit(app, stepTimeoutMs), 0u);
  return shown;
}
