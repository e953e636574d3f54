// Copies to the clipboard: the transaction itself serves every copy (a window's text, the
// hit map's picture and legend).
#include "win/clipboard.h"
#include "win/bounded_call.h"
#include <memory>
#include <string.h>

HGLOBAL TextBlock(const char* text, size_t length)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, length + 1);
    char* p = block ? (char*)GlobalLock(block) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    memcpy(p, text, length);
    p[length] = 0;
    GlobalUnlock(block);
    return block;
}

// The transaction on the calling thread; frees every block the system did not take.
static bool PutBlocks(HWND owner, std::vector<ClipboardBlock>& blocks)
{
    bool copied = false;
    // Another program may hold the clipboard open; the copy then fails and changes nothing.
    if (OpenClipboard(owner)) {
        if (EmptyClipboard()) {
            copied = true;
            // Once SetClipboardData takes a block it belongs to the system.
            for (ClipboardBlock& b : blocks) {
                if (SetClipboardData(b.format, b.block))
                    b.block = nullptr;
                else
                    copied = false;
            }
        }
        CloseClipboard();
    }
    for (ClipboardBlock& b : blocks)
        if (b.block)
            GlobalFree(b.block);
    return copied;
}

bool PutOnClipboard(HWND owner, std::vector<ClipboardBlock> blocks)
{
    for (const ClipboardBlock& b : blocks) {
        if (!b.block) {
            for (const ClipboardBlock& other : blocks)
                if (other.block)
                    GlobalFree(other.block);
            return false;
        }
    }
    auto copied = std::make_shared<bool>(false);
    auto owned = std::make_shared<std::vector<ClipboardBlock>>(std::move(blocks));
    if (!RunBounded(owner, [owner, owned, copied] { *copied = PutBlocks(owner, *owned); }))
        return false;
    return *copied;
}

bool CopyWindowText(HWND source, HWND owner)
{
    // Sized from the text itself, so no text is ever cut short.
    int length = GetWindowTextLengthA(source);
    std::vector<char> text((size_t)length + 1, 0);
    GetWindowTextA(source, text.data(), length + 1);
    return PutOnClipboard(owner, {{CF_TEXT, TextBlock(text.data(), strlen(text.data()))}});
}
