#include "app/clipboard.h"

bool CopyReportToClipboard(HWND) { return false; }
