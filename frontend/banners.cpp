#include "frontend/banners.h"

#include "frontend/object_numbers.h"
#include "frontend/texts.h"

const Banner banners[bannerCount] = {
    {Banner1Image, "Grafiken\\Banner1.png", banner1FailedText, Banner1View, 0, 0},
    {Banner3Image, "Grafiken\\Banner3.png", banner3FailedText, Banner3View, 450, 0},
    {Banner4Image, "Grafiken\\Banner4.png", banner4FailedText, Banner4View, 50, 350},
    {Banner2Image, "Grafiken\\Banner2.png", banner2FailedText, Banner2View, 50, 0},
};
