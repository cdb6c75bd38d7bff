/*
 * Checks made at start-up before the run begins. Each one either returns with its condition met or
 * ends the process through a single failure path, so the caller needs no result to test.
 */
#include "frontend/banners.h"
#include "frontend/helper_file.h"
#include "frontend/memory_stats.h"
#include "frontend/ordalix.h"
#include "frontend/texts.h"
#include "toolkit/toolkit.h"

[[noreturn]] static void FailStartUp(const char* text) {
  ReleaseRunningInstance();
  TkMessageBox(errorCaption, text, MB_OK | MB_ICONERROR);
  ExitProgram();
}

void CheckHelperFile() {
  // Only "nothing of that name" counts: a directory or an empty file passes.
  if (TkFileSize(helperFile) == -1) FailStartUp(helperMissingText);
}

void CheckMemory() {
  MEMORYSTATUSEX status = QueryMemory();
  // The total is cut to whole megabytes first, so one byte short of 128 MB counts as 127 and
  // fails.
  if (TotalMBOf(status.ullTotalPhys) < 128) FailStartUp(notEnoughMemoryText);
}

void LoadBanners() {
  for (const Banner& banner : banners) {
    if (!TkLoadImage(banner.image, banner.file)) FailStartUp(banner.failedText);
  }
}

void ExitProgram() {
  TkShutDown();
  ExitProcess(0);
}
