// The helper's file name, beside Ordalix.exe. Platform-free.
#pragma once

#define ORDALIX_HELPER_FILE "Vesk.exe"  // as a literal, for texts and paths that name it
constexpr char helperFile[] = ORDALIX_HELPER_FILE;
constexpr wchar_t helperFileWide[] = L"" ORDALIX_HELPER_FILE;
