/*
 * Holds the program's shared state and builds its title from name and version.
 */
#include "frontend/ordalix.h"
#include "frontend/texts.h"

std::string appName;
std::string appVersion;
// Slots count from 1, hence the extra element.
HANDLE helperSlot[helperSlotCount + 1];
volatile LONG workerDone;
HANDLE workerThread;
int32_t snapshotBefore;
int32_t snapshotAfter;

std::string AppTitle() { return WindowTitle(appName, appVersion); }
