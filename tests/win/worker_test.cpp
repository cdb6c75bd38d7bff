// The worker with real child processes: sleeper.exe stands in for the helper, so each test
// chooses how long every helper of the plan runs, or which start fails. Its ports
// (frontend/ports.h): the worker takes the units a test chooses and starts through the starter
// it chooses.
#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/ordalix.h"
#include "tests/support/step_timeout.h"
#include "tests/win/child_process.h"
#include "toolkit/toolkit.h"

namespace {
const int failStart = -1;

int32_t chosenUnits;
std::vector<int> sleepMsByStart;  // one entry per start; failStart makes that start fail
std::vector<std::string> startedParameters;
volatile LONG startCount;
TkHandle firstStartEntered;  // set while the first start is under way
TkHandle stopAnnounced;      // set by a test just before it calls StopWorker

std::vector<TkHandle> unwaitable;  // full handles behind the ones UnwaitableStarter gives out

HANDLE SleeperStarter(const char* parameter) {
  size_t index = startedParameters.size();
  startedParameters.push_back(parameter);
  InterlockedIncrement(&startCount);
  int ms = index < sleepMsByStart.size() ? sleepMsByStart[index] : 0;
  return ms == failStart ? 0 : StartSleeper(ms);
}

// The first start does not return before the test has announced its StopWorker.
HANDLE StarterHeldUntilStop(const char* parameter) {
  if (startedParameters.empty()) {
    SetEvent(firstStartEntered);
    WaitForSingleObject(stopAnnounced, 10000);
    Sleep(200);  // StopWorker sets its flag meanwhile: a flag of the worker's own, unseen from here
  }
  return SleeperStarter(parameter);
}

// A running process, but handed out without the right to wait on it.
HANDLE UnwaitableStarter(const char*) {
  HANDLE process = StartSleeper(10000);
  unwaitable.emplace_back(process);
  HANDLE limited = 0;
  DuplicateHandle(GetCurrentProcess(), process, GetCurrentProcess(), &limited,
                  PROCESS_QUERY_INFORMATION, FALSE, 0);
  return limited;
}

HANDLE (*starter)(const char* parameter) = SleeperStarter;

}  // namespace

MEMORYSTATUSEX QueryMemory() {
  MEMORYSTATUSEX status = ReadMemoryStatus();
  status.ullTotalPhys = uint64_t(chosenUnits) << 27;  // 128 MB units
  return status;
}

HANDLE StartHelper(const char* parameter) { return starter(parameter); }

namespace {

class Worker : public testing::Test {
 protected:
  void SetUp() override {
    for (HANDLE& slot : helperSlot) slot = 0;
    workerDone = 0;
    startCount = 0;
    startedParameters.clear();
    sleepMsByStart.clear();
    starter = SleeperStarter;
  }
  void TearDown() override {
    StopWorker(thread);  // a worker that failed a test must not outlive it
    for (HANDLE& slot : helperSlot) {
      TkHandle helper(slot);  // the test's now
      if (helper) TerminateProcess(helper, 1);
      slot = 0;
    }
    for (HANDLE process : unwaitable) TerminateProcess(process, 1);
    unwaitable.clear();
  }
  // Runs the worker to its end (at most 20 s), checking that no helper still runs once
  // workerDone is 1.
  void RunToEnd(int32_t units) {
    chosenUnits = units;
    thread = StartWorker();
    ASSERT_TRUE(thread);
    PollUntil(2 * stepTimeoutMs, [&] { return workerDone || !TkThreadRunning(thread); }, 1);
    if (workerDone) {
      for (int slot = 1; slot <= helperSlotCount; slot++) {
        if (helperSlot[slot]) {
          EXPECT_FALSE(TkProgramRunning(helperSlot[slot])) << "slot " << slot;
        }
      }
    }
    ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0) << "the worker still runs";
    DWORD code = STILL_ACTIVE;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 0u);
  }
  int FilledSlots() {
    int count = 0;
    for (int slot = 1; slot <= helperSlotCount; slot++) count += helperSlot[slot] != 0;
    return count;
  }
  HANDLE thread = 0;
};

TEST_F(Worker, StartsThePlanIntoSlotsInOrderAndWaitsForAll) {
  struct Case {
    int32_t units;
    std::vector<std::string> parameters;
  } cases[] = {
      {1, {"/128"}},
      {5, {"/512", "/256"}},
      {64, std::vector<std::string>(16, "/512")},
      {65, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << " units");
    SetUp();
    RunToEnd(c.units);
    EXPECT_EQ(workerDone, 1);
    EXPECT_EQ(startedParameters, c.parameters);
    for (int slot = 1; slot <= helperSlotCount; slot++) {
      EXPECT_EQ(helperSlot[slot] != 0, slot <= int(c.parameters.size())) << "slot " << slot;
      if (helperSlot[slot]) {
        EXPECT_EQ(ExitCodeOf(helperSlot[slot], 0), 0u) << "slot " << slot;
      }
    }
    TearDown();
  }
}

TEST_F(Worker, DoneOnlyWhenEveryHelperHasEnded) {
  // The helper of slot 1 ends last, then the one of slot 3: later slots are found ended at once.
  for (std::vector<int> sleeps : {std::vector<int>{600, 0, 0}, std::vector<int>{0, 0, 600}}) {
    SetUp();
    sleepMsByStart = sleeps;
    RunToEnd(9);
    EXPECT_EQ(workerDone, 1);
    EXPECT_EQ(FilledSlots(), 3);
    TearDown();
  }
}

TEST_F(Worker, FailedOrUnqueryableStartsAreSkipped) {
  sleepMsByStart = {300, failStart};
  RunToEnd(7);
  EXPECT_EQ(startedParameters.size(), 2u);
  EXPECT_NE(helperSlot[1], nullptr);
  EXPECT_EQ(helperSlot[2], nullptr);
  EXPECT_EQ(HelpersStarted(), 1);  // the result then reports the figures
  EXPECT_EQ(workerDone, 1);
  TearDown();

  // A start that reports success with a handle that cannot be waited on counts as ended.
  SetUp();
  starter = UnwaitableStarter;
  RunToEnd(7);
  EXPECT_EQ(workerDone, 1);
  EXPECT_EQ(FilledSlots(), 2);
}

TEST_F(Worker, CancelDuringTheWaitEndsEveryRunningHelper) {
  sleepMsByStart = {10000, 0, 10000};
  chosenUnits = 9;
  thread = StartWorker();
  ASSERT_TRUE(thread);
  // Once the short helper of slot 2 has ended, the worker is polling slot 1.
  ASSERT_TRUE(PollUntil(
      stepTimeoutMs,
      [] { return helperSlot[3] && helperSlot[2] && !TkProgramRunning(helperSlot[2]); }, 1))
      << "the helpers never started";
  StopWorker(thread);
  EXPECT_FALSE(TkThreadRunning(thread));
  EndAllHelpers();
  EXPECT_EQ(ExitCodeOf(helperSlot[1], 5000), 0xFFFFFFFFu);
  EXPECT_EQ(ExitCodeOf(helperSlot[2], 5000), 0u);  // had ended by itself; stays ended
  EXPECT_EQ(ExitCodeOf(helperSlot[3], 5000), 0xFFFFFFFFu);
  EXPECT_EQ(workerDone, 0);
  EXPECT_EQ(startCount, 3);
}

TEST_F(Worker, CancelDuringTheStartsStartsNoMore) {
  firstStartEntered.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  stopAnnounced.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  starter = StarterHeldUntilStop;
  sleepMsByStart = {10000, 10000, 10000};
  chosenUnits = 9;
  thread = StartWorker();
  ASSERT_EQ(WaitForSingleObject(firstStartEntered, stepTimeoutMs), WAIT_OBJECT_0);
  SetEvent(stopAnnounced);
  StopWorker(thread);
  EndAllHelpers();
  EXPECT_EQ(startCount, 1);
  EXPECT_EQ(FilledSlots(), 1);
  EXPECT_EQ(ExitCodeOf(helperSlot[1], 5000), 0xFFFFFFFFu);
  EXPECT_EQ(workerDone, 0);
  firstStartEntered.Reset();
  stopAnnounced.Reset();
}

TEST_F(Worker, CancelAfterTheEndLeavesEverythingAsItWas) {
  RunToEnd(7);
  ASSERT_EQ(workerDone, 1);
  StopWorker(thread);
  StopWorker(0);  // the worker could not be made
  EndAllHelpers();
  EXPECT_EQ(workerDone, 1);
  EXPECT_EQ(ExitCodeOf(helperSlot[1], 0), 0u);
  EXPECT_EQ(ExitCodeOf(helperSlot[2], 0), 0u);
}

TEST_F(Worker, EndAllHelpersVisitsEveryFilledSlot) {
  const int filled[] = {1, 3, 16};
  for (int slot : filled) helperSlot[slot] = StartSleeper(10000);
  EndAllHelpers();
  for (int slot : filled) EXPECT_EQ(ExitCodeOf(helperSlot[slot], 5000), 0xFFFFFFFFu) << slot;
}

}  // namespace
