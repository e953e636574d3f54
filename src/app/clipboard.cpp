// Copy of the report: the report static's text as it is shown (CRLF lines) goes to the
// clipboard as CF_TEXT, owned by the main window.
#include "app/clipboard.h"
#include "app/state.h"
#include "win/bounded_call.h"
#include <memory>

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

// The block goes to the clipboard, owned by the main window; false when it could not.
static bool PutOnClipboard(HWND main, HGLOBAL block)
{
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

bool CopyReportToClipboard(HWND main)
{
    HGLOBAL block = ReportTextBlock(main);
    if (!block)
        return false;
    // EmptyClipboard sends WM_DESTROYCLIPBOARD to the clipboard's owner, another program that
    // may hang: a worker, bounded. One given up still copies once that owner wakes.
    auto copied = std::make_shared<bool>(false);
    if (!RunBounded(main, [main, block, copied] { *copied = PutOnClipboard(main, block); }))
        return false;
    return *copied;
}
