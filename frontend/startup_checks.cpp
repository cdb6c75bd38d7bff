#include "frontend/memory_stats.h"
#include "frontend/ordalix.h"
#include "frontend/texts.h"
#include "toolkit/toolkit.h"

[[noreturn]] static void FailStartUp(const char* text) {
  TkMessageBox(errorCaption, text, MB_OK | MB_ICONERROR);
  ExitProgram();
}

void CheckHelperFile() {
  // Only "nothing of that name" counts: a directory or an empty file passes.
  if (TkFileSize("Vesk.exe") == -1) FailStartUp(helperMissingText);
}

void CheckMemory() {
  MEMORYSTATUSEX status = QueryMemory();
  if (TotalMBOf(status.ullTotalPhys) < 128) FailStartUp(notEnoughMemoryText);
}

void LoadBanners() {
  // Image numbers and files do not run in step: image 5 holds Banner2.
  static const struct {
    int image;
    const char* file;
    const char* failedText;
  } banners[] = {
      {2, "Grafiken\\Banner1.png", banner1FailedText},
      {3, "Grafiken\\Banner3.png", banner3FailedText},
      {4, "Grafiken\\Banner4.png", banner4FailedText},
      {5, "Grafiken\\Banner2.png", banner2FailedText},
  };
  for (const auto& banner : banners) {
    if (!TkLoadImage(banner.image, banner.file)) FailStartUp(banner.failedText);
  }
}

void ExitProgram() {
  TkShutDown();
  ExitProcess(0);
}
