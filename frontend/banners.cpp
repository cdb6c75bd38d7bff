#include "frontend/banners.h"

#include "frontend/texts.h"

const Banner banners[bannerCount] = {
    {2, "Grafiken\\Banner1.png", banner1FailedText, 2, 0, 0},
    {3, "Grafiken\\Banner3.png", banner3FailedText, 4, 450, 0},
    {4, "Grafiken\\Banner4.png", banner4FailedText, 5, 50, 350},
    {5, "Grafiken\\Banner2.png", banner2FailedText, 3, 50, 0},
};
