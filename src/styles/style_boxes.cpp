// Style boxes: set from the reported window at every refresh, and while locked a click writes
// the box's bits into TargetWindow. The window manager may refuse or adjust a bit; the sync
// that follows the write shows what the window really took.
#include "styles/style_boxes.h"
#include "model/state.h"
#include "styles/style_bits.h"
#include "win/bounded_call.h"
#include "win/window_system.h"

// The frame change with a Z-order change, for the topmost entry.


// The box windows, found once per main window. Under Wine each GetDlgItem asks the window
// server (about 50 us), and the sync would ask 56 times at every refresh; reading a cached
// handle's parent and id stays in the process.
static HWND g_boxesOf;
static HWND g_boxes[STYLE_BOX_COUNT + 1];

static HWND StyleBox(HWND main, int j)
{
    const int id = StyleBoxId(j);
    if (g_boxesOf != main) {
        for (HWND& box : g_boxes)
            box = nullptr;
        g_boxesOf = main;
    }
    HWND box = g_boxes[j];
    if (!box || GetParent(box) != main || GetWindowLongA(box, GWL_ID) != id)
        box = g_boxes[j] = GetDlgItem(main, id);
    return box;
}

void SyncStyleBoxes(HWND main, HWND window)
{
    // Read once, before any box is touched (a handle that is no window reads as 0).
    const DWORD words[] = {
        (DWORD)GetWindowLongA(window, GWL_STYLE),
        (DWORD)GetWindowLongA(window, GWL_EXSTYLE),
        (DWORD)GetClassLongPtrA(window, GCL_STYLE),
    };
    // The two overlapped boxes mean "neither child nor popup": the child and popup entries
    // come first and count.
    int childOrPopup = 0;
    for (int j = 1; j <= STYLE_BOX_COUNT; ++j) {
        HWND box = StyleBox(main, j);
        LRESULT state = SendMessageA(box, BM_GETCHECK, 0, 0);
        DWORD bits = StyleBits[j];
        bool present = (words[StyleWordOf(j)] & bits) == bits;
        if ((j == J_WS_CHILD || j == J_WS_POPUP) && present)
            ++childOrPopup;
        if ((j == J_WS_OVERLAPPED || j == J_WS_OVERLAPPEDWINDOW) && childOrPopup > 0)
            present = false;
        LRESULT want = present ? BST_CHECKED : BST_UNCHECKED;
        if (state != want)
            SendMessageA(box, BM_SETCHECK, (WPARAM)want, 0);
    }
}

static DWORD WithBits(DWORD word, DWORD bits, int state)
{
    return state == BST_CHECKED ? word | bits : word & ~bits;
}

// The window manager keeps WS_EX_TOPMOST itself: the bit changes only through the Z-order.
static void ApplyTopmost(HWND target, int state)
{
    bool topmost = (GetWindowLongA(target, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    if (topmost && state != BST_CHECKED)
        SetWindowPos(target, HWND_NOTOPMOST, 0, 0, 0, 0, FRAME_AND_ORDER_CHANGE);
    else if (!topmost && state == BST_CHECKED)
        SetWindowPos(target, HWND_TOPMOST, 0, 0, 0, 0, FRAME_AND_ORDER_CHANGE);
}

static void WriteStyleBox(HWND target, int state, int j)
{
    DWORD bits = StyleBits[j];
    switch (StyleWordOf(j)) {
    case STYLE_WORD:
    case EXSTYLE_WORD: {
        if (j == J_WS_EX_TOPMOST) {
            ApplyTopmost(target, state);
            return;
        }
        int index = StyleWordOf(j) == STYLE_WORD ? GWL_STYLE : GWL_EXSTYLE;
        DWORD word = (DWORD)GetWindowLongA(target, index);
        SetWindowLongA(target, index, (LONG)WithBits(word, bits, state));
        break;
    }
    case CLASS_STYLE_WORD: {
        DWORD word = (DWORD)GetClassLongPtrA(target, GCL_STYLE);
        SetClassLongPtrA(target, GCL_STYLE, (LONG_PTR)WithBits(word, bits, state));
        break;
    }
    }
    SetWindowPos(target, nullptr, 0, 0, 0, 0, FRAME_CHANGE_ONLY);
}

// The write runs on a worker for another thread's window: SetWindowLongA sends
// WM_STYLECHANGING/WM_STYLECHANGED and the frame change WM_NCCALCSIZE to the target's thread,
// and a hung one would hold the inspector for good.
void ApplyStyleBox(HWND, HWND target, int state, int j)
{
    if (j < 1 || j > STYLE_BOX_COUNT)
        return;
    ActOnWindow(target, [target, state, j] { WriteStyleBox(target, state, j); });
}
