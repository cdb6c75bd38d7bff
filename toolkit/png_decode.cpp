#include "toolkit/png_decode.h"
#include <png.h>
bool DecodePngFile(FILE*, DecodedImage* image) { *image = DecodedImage(); return false; }
