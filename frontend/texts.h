// The program's own texts, Windows-1252.
#pragma once
#include <stdint.h>

#include <string>

extern const char productName[];
extern const char productVersion[];
extern const char errorCaption[];
extern const char helperMissingText[];
extern const char notEnoughMemoryText[];
extern const char banner1FailedText[];
extern const char banner2FailedText[];
extern const char banner3FailedText[];
extern const char banner4FailedText[];
extern const char confirmationText[];
extern const char productInfoCaption[];
extern const char productInfoBlock[];
extern const char infoText[];
extern const char cancelCaption[];
extern const char cancelQuestionText[];
extern const char nothingFreedText[];

// The result box's text (the freed-amount rule, frontend/memory_stats.h).
std::string ResultText(int helpersStarted, int32_t snapshotBefore, int32_t snapshotAfter);
// The caption of the program's windows and boxes: "Ordalix 1.0.1" for productName and
// productVersion.
std::string WindowTitle(const std::string& name, const std::string& version);
