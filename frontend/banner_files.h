// The banners' files, by banner number, and their folder beside the program. The build reads
// this file too (cmake/banner-files.cmake), to stage and ship them: one #define a line.
// Platform-free.
#pragma once

#define ORDALIX_BANNER_FOLDER "Grafiken"
#define ORDALIX_BANNER1_FILE "Banner1.png"
#define ORDALIX_BANNER2_FILE "Banner2.png"
#define ORDALIX_BANNER3_FILE "Banner3.png"
#define ORDALIX_BANNER4_FILE "Banner4.png"

// A banner's path as the program loads it, relative to its own folder.
#define ORDALIX_BANNER_PATH(file) ORDALIX_BANNER_FOLDER "\\" file
