// The four banners of the progress dialog, in the order the start-up checks load them. Image
// numbers and files do not run in step: image 5 holds Banner2. Each banner gadget frames window 1
// at its position and takes the size of its image.
#pragma once

struct Banner {
  int image;
  const char* file;        // next to the program
  const char* failedText;  // the "Fehler" box when it cannot be loaded
  int gadget;
  int x, y;  // in window 1
};
enum { bannerCount = 4 };
extern const Banner banners[bannerCount];
