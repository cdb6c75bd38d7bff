#include "helper/command_line.h"
size_t ParameterZero(const char*, char* out, size_t outSize) { if (outSize) out[0] = 0; return 0; }
