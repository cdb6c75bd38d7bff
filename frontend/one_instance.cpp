// One Ordalix per session. A second start hands over to the running one: it brings that one's
// window to the front and ends, showing nothing and touching no file. Only a running Ordalix of
// the session counts: whatever else holds the name, the start goes on as if alone.
#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"

namespace {

// The session's own namespace, so that other users on the same machine run their own.
const char instanceName[] = "Local\\Ordalix.RunningInstance";

}  // namespace

bool HandOverToRunningInstance() {
  DWORD holder = TkClaimProgramName(instanceName);
  if (!holder || !TkIsRunningCopy(holder)) return false;
  TkBringProgramToFront(holder);
  return true;
}

// A start that has failed its checks only shows its "Fehler" box and ends: it has no run to
// protect, and a later start, made after the user has mended the cause, must do its own checks
// rather than bring that stale box to the front. The name goes before the box and is never taken
// back: this copy only ends now, so it never runs beside the one that claims the name next.
void ReleaseRunningInstance() { TkReleaseProgramName(); }
