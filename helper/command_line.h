// Splits a command line the way Vesk reads it. Free of Windows headers.
#pragma once
#include <stddef.h>

// Copies parameter 0 (the token after the program's name) into `out` (at most outSize - 1 bytes,
// always terminated). Returns the parameter's full length, which may exceed what was copied.
size_t ParameterZero(const char* commandLine, char* out, size_t outSize);
