#include "toolkit/toolkit.h"
void TkPathNextToProgram(const char*, wchar_t* path, size_t) { path[0] = 0; }
int64_t TkFileSize(const char*) { return -1; }
