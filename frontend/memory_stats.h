// Memory arithmetic: megabytes from byte counts by two truncating signed 64-bit divisions by 1024.
#pragma once
#include <stdint.h>

int64_t TotalMBOf(uint64_t totalPhys);
int32_t UsedMBOf(uint64_t totalPhys, uint64_t availPhys);
int32_t SizeUnitsOf(uint64_t totalPhys);

// The freed-amount rule: true when something was freed, with the number to show in *shownMB. A
// run that started no helper (its plan was empty, or not one start worked) has freed nothing,
// whatever the snapshots say.
bool FreedAmount(int helpersStarted, int32_t snapshotBefore, int32_t snapshotAfter,
                 int64_t* shownMB);
