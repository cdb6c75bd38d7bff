// The numbers of the toolkit's windows, gadgets and images: one list, for the program, its banner
// table and the test build's report. Platform-free, so that the native build sees it too.
#pragma once

enum {
  // Windows.
  BackdropWindow = 0,
  ProgressWindow = 1,

  // Gadgets: BackdropView in window 0, the rest in window 1.
  BackdropView = 1,
  Banner1View = 2,
  Banner2View = 3,
  Banner3View = 4,
  Banner4View = 5,
  InfoText = 6,
  ProgressBar = 7,
  CancelButton = 8,

  // Images: the backdrop, then the banners in the order they are loaded, which is not the order
  // of their files.
  BackdropImage = 1,
  Banner1Image = 2,
  Banner3Image = 3,
  Banner4Image = 4,
  Banner2Image = 5,
  lastImage = Banner2Image,  // the program's images are 1 to lastImage
};
