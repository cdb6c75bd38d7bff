#include "frontend/ordalix.h"

std::string appName;
std::string appVersion;
HANDLE helperSlot[helperSlotCount + 1];
volatile LONG workerDone;
HANDLE workerThread;
int32_t snapshotBefore;
int32_t snapshotAfter;

std::string AppTitle() { return appName + " " + appVersion; }
