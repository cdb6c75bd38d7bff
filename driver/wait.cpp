// Time: how often the waits of wait.h look.
#include "driver/wait.h"

namespace {
DWORD pollMs = 20;
}  // namespace

DWORD PollInterval() { return pollMs; }
void SetPollInterval(DWORD ms) { pollMs = ms; }
