// Copy of the report: the report static's text as it is shown (CRLF lines) goes to the
// clipboard as CF_TEXT, owned by the main window.
#include "app/clipboard.h"
#include "app/state.h"

// The report text in a movable global block, as the clipboard takes it; null on failure.
static HGLOBAL ReportTextBlock(HWND main)
{
    HWND report = GetDlgItem(main, ID_REPORT);
    // Sized from the text itself, so no report is ever cut short.
    SIZE_T size = (SIZE_T)GetWindowTextLengthA(report) + 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!block)
        return nullptr;
    char* text = (char*)GlobalLock(block);
    if (!text) {
        GlobalFree(block);
        return nullptr;
    }
    text[0] = 0;
    GetDlgItemTextA(main, ID_REPORT, text, (int)size);
    GlobalUnlock(block);
    return block;
}

bool CopyReportToClipboard(HWND main)
{
    HGLOBAL block = ReportTextBlock(main);
    if (!block)
        return false;
    // Another program may hold the clipboard open; the copy then fails and changes nothing.
    if (!OpenClipboard(main)) {
        GlobalFree(block);
        return false;
    }
    bool copied = EmptyClipboard() && SetClipboardData(CF_TEXT, block) != nullptr;
    CloseClipboard();
    // Once SetClipboardData succeeds the block belongs to the system.
    if (!copied)
        GlobalFree(block);
    return copied;
}
