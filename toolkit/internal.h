// Between the toolkit's own files: the shut-down of each table.
#pragma once

void TkShutDownWindows();
void TkShutDownImages();
void TkShutDownThreads();
