#include "frontend/ordalix.h"
#include "toolkit/toolkit.h"
void CaptureScreen() {}
void DimBackdrop() {}
