// The sizes a helper run can be asked for: its parameter on the command line and the block it
// then claims. The cleaning plan writes them, Vesk reads them. Constants only, free of Windows
// headers and of any runtime call, because Vesk links no C runtime but memset.
#pragma once
#include <stddef.h>

struct HelperSize {
  const char* parameter;  // the whole token after the program's name
  size_t megabytes;
};

constexpr HelperSize helperSize128 = {"/128", 128};
constexpr HelperSize helperSize256 = {"/256", 256};
constexpr HelperSize helperSize512 = {"/512", 512};
// In the order Vesk compares a parameter with them.
constexpr HelperSize helperSizes[] = {helperSize128, helperSize256, helperSize512};
