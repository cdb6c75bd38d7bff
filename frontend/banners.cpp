/*
 * A constant table tying each banner's image number to its path, failure text, gadget and
 * position; its rows stand in loading order, so Banner2 comes last.
 */
#include "frontend/banners.h"

#include "frontend/banner_files.h"
#include "frontend/object_numbers.h"
#include "frontend/texts.h"

const Banner banners[bannerCount] = {
    {Banner1Image, ORDALIX_BANNER_PATH(ORDALIX_BANNER1_FILE), banner1FailedText, Banner1View, 0, 0},
    {Banner3Image, ORDALIX_BANNER_PATH(ORDALIX_BANNER3_FILE), banner3FailedText, Banner3View, 450,
     0},
    {Banner4Image, ORDALIX_BANNER_PATH(ORDALIX_BANNER4_FILE), banner4FailedText, Banner4View, 50,
     350},
    {Banner2Image, ORDALIX_BANNER_PATH(ORDALIX_BANNER2_FILE), banner2FailedText, Banner2View, 50,
     0},
};
