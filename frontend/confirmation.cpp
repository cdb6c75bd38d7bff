#include "frontend/ordalix.h"
#include "frontend/texts.h"
#include "toolkit/toolkit.h"
int MessageBoxWithHelp(const char*, const char*, unsigned) { return 0; }
void CALLBACK ShowProductInfo(LPHELPINFO) {}
int AskToStart() { return IDNO; }
