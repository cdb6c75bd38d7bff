/*
 * Starts a program suspended under the debug API and feeds its debug events to one Watch, which
 * collects the result. A first breakpoint at the entry point marks the moment the import table
 * holds real addresses; reaching it puts a breakpoint on each function imported by name. A hit
 * there is recorded if the call came from the program's own image, then the original instruction
 * is run in a single step and the breakpoint put back. The loop must continue every event it
 * receives, as the program stands still until then.
 */
#include "tests/win/call_watch.h"

#include <psapi.h>

#include <map>

#include "driver/driver.h"  // NowMs

namespace {

const BYTE int3 = 0xCC;
const DWORD trapFlag = 0x100;

struct Breakpoint {
  std::string name;  // empty: the entry point, taken out once reached
  BYTE original;
};

template <typename T>
bool Read(HANDLE process, DWORD address, T* value) {
  SIZE_T got = 0;
  return ReadProcessMemory(process, reinterpret_cast<void*>(address), value, sizeof(T), &got) &&
         got == sizeof(T);
}

// Reads one byte at a time, so a name that ends just before an unreadable page still comes back
// whole. An unreadable byte or the 256th character ends it as the terminator would.
std::string ReadName(HANDLE process, DWORD address) {
  std::string name;
  char ch;
  while (name.size() < 256 && Read(process, address + DWORD(name.size()), &ch) && ch) name += ch;
  return name;
}

bool WriteByte(HANDLE process, DWORD address, BYTE value) {
  void* at = reinterpret_cast<void*>(address);
  DWORD old;
  bool unprotected = VirtualProtectEx(process, at, 1, PAGE_EXECUTE_READWRITE, &old);
  SIZE_T written = 0;
  bool ok = WriteProcessMemory(process, at, &value, 1, &written) && written == 1;
  if (unprotected) VirtualProtectEx(process, at, 1, old, &old);
  // Without the flush the processor could still run the old byte.
  FlushInstructionCache(process, at, 1);
  return ok;
}

class Watch {
 public:
  Watch(HANDLE process, double start) : process_(process), start_(start) {}

  // Returns the continue status for the event; sets done_ when the program has ended.
  DWORD Handle(const DEBUG_EVENT& event) {
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        TkHandle(event.u.CreateProcessInfo.hFile).Reset();  // the image file, not needed
        // The system closes the thread handles from debug events itself, so they are kept here
        // without a holder.
        threads_[event.dwThreadId] = event.u.CreateProcessInfo.hThread;
        OnImage(DWORD(reinterpret_cast<UINT_PTR>(event.u.CreateProcessInfo.lpBaseOfImage)));
        break;
      case CREATE_THREAD_DEBUG_EVENT:
        threads_[event.dwThreadId] = event.u.CreateThread.hThread;
        break;
      case EXIT_THREAD_DEBUG_EVENT:
        threads_.erase(event.dwThreadId);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        TkHandle(event.u.LoadDll.hFile).Reset();  // the DLL's file, not needed
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        run.exitCode = event.u.ExitProcess.dwExitCode;
        // Also reached after the watch has killed the program; WatchCalls takes it back in that
        // case.
        run.endedByItself = true;
        done = true;
        break;
      case EXCEPTION_DEBUG_EVENT:
        return OnException(event);
    }
    return DBG_CONTINUE;
  }

  WatchedRun run;
  bool done = false;

 private:
  void Fault(const std::string& what) {
    // The first fault stays, as later ones may only follow from it.
    if (run.fault.empty()) run.fault = what;
  }

  void OnImage(DWORD base) {
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS32 nt;
    if (!Read(process_, base, &dos) || !Read(process_, base + dos.e_lfanew, &nt))
      return Fault("cannot read the image's headers");
    base_ = base;
    end_ = base + nt.OptionalHeader.SizeOfImage;
    imports_ = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // The imports are bound once the loader is done, that is when the entry point is reached.
    Arm(base + nt.OptionalHeader.AddressOfEntryPoint, "");
  }

  void Arm(DWORD address, const std::string& name) {
    // Arming an address twice would also read back int3 as its original byte, and the real
    // instruction would be lost.
    if (breakpoints_.count(address)) return;  // two names forwarded to one function: the first
    BYTE original;
    if (!Read(process_, address, &original) || !WriteByte(process_, address, int3))
      return Fault("cannot set a breakpoint for " + (name.empty() ? "the entry" : name));
    breakpoints_[address] = {name, original};
  }

  void ArmImports() {
    for (DWORD entry = base_ + imports_.VirtualAddress;; entry += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
      IMAGE_IMPORT_DESCRIPTOR descriptor;
      if (!Read(process_, entry, &descriptor)) return Fault("cannot read the imports");
      if (!descriptor.Name) return;
      // The loader overwrites the FirstThunk entries with function addresses, so the names are
      // taken from the untouched table where there is one.
      DWORD names =
          descriptor.OriginalFirstThunk ? descriptor.OriginalFirstThunk : descriptor.FirstThunk;
      // Entry i of both tables belongs to the same function: with the image at 0x400000 and names
      // at 0x2000, entry 3 is read at 0x40200C. A zero entry ends the list.
      for (DWORD i = 0;; i++) {
        DWORD byName, bound;
        if (!Read(process_, base_ + names + 4 * i, &byName) ||
            !Read(process_, base_ + descriptor.FirstThunk + 4 * i, &bound))
          return Fault("cannot read the imports");
        if (!byName) break;
        // An import by ordinal has no name to record, so it gets no breakpoint.
        if (IMAGE_SNAP_BY_ORDINAL32(byName)) continue;
        Arm(bound, ReadName(process_, base_ + byName + 2));  // after the hint
      }
    }
  }

  DWORD OnException(const DEBUG_EVENT& event) {
    const EXCEPTION_RECORD& record = event.u.Exception.ExceptionRecord;
    DWORD address = DWORD(reinterpret_cast<UINT_PTR>(record.ExceptionAddress));
    HANDLE thread = threads_.count(event.dwThreadId) ? threads_[event.dwThreadId] : nullptr;
    // The stepped instruction has run, so its breakpoint can go back in. This comes before the
    // test for breakpoints, since a single step has a different exception code and would be passed
    // on to the program.
    if (record.ExceptionCode == EXCEPTION_SINGLE_STEP && rearm_.count(event.dwThreadId)) {
      WriteByte(process_, rearm_[event.dwThreadId], int3);
      rearm_.erase(event.dwThreadId);
      return DBG_CONTINUE;
    }
    if (record.ExceptionCode != EXCEPTION_BREAKPOINT || !breakpoints_.count(address)) {
      if (record.ExceptionCode == EXCEPTION_BREAKPOINT) return DBG_CONTINUE;  // the loader's
      // The first chance belongs to the program's own handlers; only an exception they left
      // unhandled is a fault.
      if (event.u.Exception.dwFirstChance == 0) {
        char text[64];
        wsprintfA(text, "exception 0x%08lX at 0x%08lX", record.ExceptionCode, address);
        Fault(text);
      }
      return DBG_EXCEPTION_NOT_HANDLED;
    }
    CONTEXT context = {};
    context.ContextFlags = CONTEXT_FULL;
    if (!thread || !GetThreadContext(thread, &context)) {
      Fault("cannot read a stopped thread");
      return DBG_CONTINUE;
    }
    // Eip has already moved past the one-byte int3: for a breakpoint at 0x401000 it stands at
    // 0x401001.
    context.Eip = address;  // back onto the instruction the breakpoint stands in for
    Breakpoint breakpoint = breakpoints_[address];
    WriteByte(process_, address, breakpoint.original);
    if (breakpoint.name.empty()) {
      breakpoints_.erase(address);
      // The entry point's breakpoint is not armed again, so this runs once.
      ArmImports();
    } else {
      DWORD stack[4] = {};  // the return address, then the arguments
      // At a function's first instruction nothing more has been pushed: with Esp at 0x12FF00 the
      // return address is there and the arguments start at 0x12FF04.
      for (int i = 0; i < 4; i++) Read(process_, context.Esp + 4 * i, &stack[i]);
      // A return address outside the image means that a DLL made the call, which is not recorded.
      if (stack[0] >= base_ && stack[0] < end_) Record(breakpoint.name, stack);
      context.EFlags |= trapFlag;  // one instruction on, then the breakpoint goes back in
      rearm_[event.dwThreadId] = address;
    }
    // Both the corrected Eip and the trap flag take effect only through this call.
    if (!SetThreadContext(thread, &context)) Fault("cannot move a stopped thread on");
    return DBG_CONTINUE;
  }

  void Record(const std::string& name, const DWORD stack[4]) {
    WatchedCall call = {name, {stack[1], stack[2], stack[3]}, NowMs() - start_, 0};
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    if (GetProcessMemoryInfo(process_, &counters, sizeof(counters)))
      call.peakBytes = counters.PeakWorkingSetSize;
    run.calls.push_back(call);
  }

  HANDLE process_;
  double start_;
  DWORD base_ = 0, end_ = 0;
  IMAGE_DATA_DIRECTORY imports_ = {};
  std::map<DWORD, Breakpoint> breakpoints_;
  std::map<DWORD, HANDLE> threads_;
  std::map<DWORD, DWORD> rearm_;  // thread id: the breakpoint it has just stepped over
};

}  // namespace

WatchedRun WatchCalls(const std::string& path, const std::string& commandLine,
                      void (*prepare)(HANDLE process), DWORD limitMs) {
  std::string line = commandLine;  // CreateProcess wants a writable buffer
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  double start = NowMs();
  if (!CreateProcessA(path.c_str(), &line[0], nullptr, nullptr, FALSE,
                      DEBUG_ONLY_THIS_PROCESS | CREATE_SUSPENDED, nullptr, nullptr, &startup,
                      &process)) {
    WatchedRun failed;
    failed.fault = "cannot start " + path + ": error " + std::to_string(GetLastError());
    return failed;
  }
  TkHandle ownProcess(process.hProcess), ownThread(process.hThread);  // closed on the way out
  // The program has not run any of its own code yet, so whatever is prepared is in place from its
  // first instruction.
  if (prepare) prepare(process.hProcess);
  ResumeThread(process.hThread);
  Watch watch(process.hProcess, start);
  while (!watch.done) {
    DEBUG_EVENT event;
    if (!WaitForDebugEvent(&event, 1000)) {
      if (NowMs() - start < limitMs) continue;
      // Set directly, over any earlier fault, because the check after the loop goes by how this
      // text begins.
      watch.run.fault = "still runs after " + std::to_string(limitMs) + " ms";
      TerminateProcess(process.hProcess, 0xFFFFFFFF);
      continue;  // its exit comes as an event too
    }
    DWORD status = watch.Handle(event);
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  WatchedRun run = watch.run;
  if (!run.fault.empty() && run.fault.find("still runs") == 0) run.endedByItself = false;
  // The exit event arrives before the process has fully ended, and its exit time is defined only
  // after that.
  WaitForSingleObject(process.hProcess, 10000);
  FILETIME created, exited, kernel, user;
  if (GetProcessTimes(process.hProcess, &created, &exited, &kernel, &user)) {
    auto ticks = [](FILETIME t) {
      return double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime;
    };
    // FILETIME counts units of 100 ns, 10000 to the millisecond: a difference of 25000000 gives
    // 2500 ms.
    run.lifetimeMs = (ticks(exited) - ticks(created)) / 10000.0;
  }
  return run;
}
