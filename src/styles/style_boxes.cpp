#include "styles/style_boxes.h"

void SyncStyleBoxes(HWND, HWND) {}
void ApplyStyleBox(HWND, HWND, int, int) {}
