// The scale of the progress dialog's layout, which is made for 96 DPI. Platform-free.
#pragma once

// A length of the 96-DPI layout at `dpi`, rounded to the nearest pixel as MulDiv rounds.
int ScaledLength(int length, int dpi);

// The DPI to lay the dialog out at: the monitor's own, unless the dialog would then not fit the
// room (the primary screen's work area); then the largest DPI below it at which it does fit, so
// that all of the text and "Abbrechen" stay on the screen. At least 1; a room without width or
// height is taken as unknown and changes nothing. A monitor DPI of 0 or below counts as 96.
int DialogDpi(int monitorDpi, int roomWidth, int roomHeight);
