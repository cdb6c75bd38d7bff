// QueryDisplay alone in its file, so that a program may link its own instead (the test build's
// pretends another monitor DPI or work area), which reads the system's through ReadDisplay as
// this one does.
#include "frontend/ordalix.h"

DisplayRoom QueryDisplay() { return ReadDisplay(); }
