#pragma once
#include <stdint.h>

#include <string>

// Decimal digits, a minus sign before a negative value, no leading zeros, no grouping.
std::string TkNumberToText(int64_t value);
