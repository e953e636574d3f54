#include "table/region_scan.h"

void ScanRegion(HWND, int, int, int, int) {}
