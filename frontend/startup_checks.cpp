#include "frontend/ordalix.h"
#include "frontend/texts.h"
#include "toolkit/toolkit.h"
void CheckHelperFile() {}
void CheckMemory() {}
void LoadBanners() {}
void ExitProgram() { TkShutDown(); ExitProcess(0); }
