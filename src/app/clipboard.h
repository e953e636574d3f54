// Copies the report static's text to the clipboard (CF_TEXT, CRLF lines as shown).
#pragma once
#include <windows.h>

bool CopyReportToClipboard(HWND main);
