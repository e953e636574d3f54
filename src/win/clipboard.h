// Copies to the clipboard: a window's text, and any set of blocks in one transaction.
#pragma once
#include <windows.h>
#include <vector>

// One format and its movable global block, as SetClipboardData takes it.
struct ClipboardBlock {
    UINT format;
    HGLOBAL block;
};

// A movable global block holding the text and its terminating zero; null on failure.
HGLOBAL TextBlock(const char* text, size_t length);

// Empties the clipboard and puts every block on it in one transaction, owned by owner. The
// blocks are taken over: whatever the system does not take is freed. EmptyClipboard sends
// WM_DESTROYCLIPBOARD to the clipboard's present owner, another program that may hang, so the
// transaction runs on a worker with a bounded wait; one given up still completes once that
// owner wakes. True when every block is on the clipboard.
bool PutOnClipboard(HWND owner, std::vector<ClipboardBlock> blocks);

// The source window's text as it is shown goes on the clipboard as CF_TEXT, owned by owner.
bool CopyWindowText(HWND source, HWND owner);
