// The window list in the store combo: one entry per window ("handle  :  depth", the control
// id as item data), rebuilt from the desktop and message-only trees; and the handle entry,
// which names the window whose handle is chosen or typed (the main window locks on it).
#include "winlist/window_list.h"
#include "model/state.h"
#include "win/bounded_call.h"
#include "win/feedback.h"
#include "win/window_system.h"

int ListCountAll;
int ListCountTop;

void ResetWindowList()
{
    ListCountAll = ListCountTop = 0;
}

namespace {

// A handle is read from exactly this many characters.
enum { HANDLE_CHARS = 8 };

HWND StoreCombo(HWND main) { return GetDlgItem(main, ID_STORE); }

// Window handles are 32-bit values, sign-extended where pointers are wider.
HWND HandleFromValue(DWORD value) { return (HWND)(LONG_PTR)(LONG)value; }

// The selected entry's text and its length; -1 when nothing is selected. Entries are ours and
// short; a longer text cannot name a window and is not read.
int ReadSelectedEntry(HWND combo, char* text, size_t size)
{
    LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return -1;
    LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
    if (length == CB_ERR || (size_t)length >= size)
        return -1;
    return (int)SendMessageA(combo, CB_GETLBTEXT, index, (LPARAM)text);
}

// The first eight characters of the edit field and how many there were.
int ReadTypedHandle(HWND combo, char* text, size_t size)
{
    // Room for eight characters and the zero, whatever the buffer could hold.
    WPARAM room = size < HANDLE_CHARS + 1 ? size : HANDLE_CHARS + 1;
    return (int)SendMessageA(combo, WM_GETTEXT, room, (LPARAM)text);
}

// The text names no window: drop its entry, if listed, and say so.
void ForgetStaleEntry(HWND combo, const char* text, int notification)
{
    // A chosen entry is matched whole, so that the chosen one goes and not another entry of the
    // same handle at a depth it begins (depth 1 against 12); typed text matches the first entry
    // it begins.
    UINT find = notification == CBN_SELCHANGE ? CB_FINDSTRINGEXACT : CB_FINDSTRING;
    LRESULT index = SendMessageA(combo, find, (WPARAM)-1, (LPARAM)text);
    if (index != CB_ERR)
        SendMessageA(combo, CB_DELETESTRING, index, 0);
    SoundBeep();
}

// Invalidates the combo, its edit field and its list after a fill with drawing switched off.
void RepaintCombo(HWND combo)
{
    RedrawWindow(combo, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    if (GetComboBoxInfo(combo, &info) && info.hwndList)
        InvalidateRect(info.hwndList, nullptr, TRUE);
}

// Adds a tree's root and every window below it.
void AddTree(HWND root, HWND combo)
{
    AddListEntry(root, (LPARAM)combo);
    EnumChildWindows(root, AddListEntry, (LPARAM)combo);
}

}  // namespace

int FormatListEntry(HWND window, char* text, size_t size)
{
    HWND root = GetAncestor(window, GA_ROOT);
    int depth = -1;
    if (root) {
        depth = 0;
        for (HWND w = window; w != root && depth < LIST_MAX_DEPTH; ++depth) {
            w = GetAncestor(w, GA_PARENT);
            // A chain that breaks off before the root counts as the deepest.
            if (!w) {
                depth = LIST_MAX_DEPTH;
                break;
            }
        }
    }
    char entry[LIST_ENTRY_SIZE];
    wsprintfA(entry, "%8.8lX  :  %d", (DWORD)(UINT_PTR)window, depth);
    lstrcpynA(text, entry, (int)size);
    return depth;
}

BOOL CALLBACK AddListEntry(HWND window, LPARAM comboParam)
{
    HWND combo = (HWND)comboParam;
    char text[LIST_ENTRY_SIZE];
    if (FormatListEntry(window, text, sizeof text) == 0)
        ++ListCountTop;
    // The combo does not sort: the new entry is the last one. One that could not be added
    // gets no item data (the last entry would be another window's).
    LRESULT index = SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
    if (index >= 0)
        SendMessageA(combo, CB_SETITEMDATA, index, LOWORD(GetWindowLongA(window, GWL_ID)));
    ++ListCountAll;
    return TRUE;
}

void RebuildWindowList(HWND combo)
{
    // Thousands of entries: the combo paints once, after the fill, not once per entry.
    SendMessageA(combo, WM_SETREDRAW, FALSE, 0);
    ListCountAll = ListCountTop = 0;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    AddTree(GetDesktopWindow(), combo);
    int deskTop = ListCountTop, deskAll = ListCountAll;
    ListCountAll = ListCountTop = 0;
    // The message-only windows hang below a parent of their own, reached from any one of them.
    HWND messageOnly = FindWindowExA(HWND_MESSAGE, nullptr, nullptr, nullptr);
    HWND messageRoot = messageOnly ? GetAncestor(messageOnly, GA_PARENT) : nullptr;
    if (messageRoot)
        AddTree(messageRoot, combo);
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)"");
    SendMessageA(combo, WM_SETREDRAW, TRUE, 0);
    char stats[64];
    wsprintfA(stats, "%d/%d, %d/%d", deskTop, deskAll, ListCountTop, ListCountAll);
    SetWindowTextA(combo, stats);
    RepaintCombo(combo);
}

DWORD ParseHandle(const char* text)
{
    DWORD value = 0;
    for (int i = 0; i < HANDLE_CHARS; ++i) {
        unsigned k = (unsigned char)text[i];
        // Digits from '0', capitals from 'A' - 10, everything from 'W' up from 'a' - 10; the
        // rest falls where the same arithmetic puts it, modulo 16.
        unsigned base = k < 0x41 ? 0x30 : k < 0x57 ? 0x37 : 0x57;
        value = value << 4 | ((k - base) & 0xF);
    }
    return value;
}

HWND StoreCombo_OnHandleEntry(HWND main, int notification)
{
    HWND combo = StoreCombo(main);
    char text[LIST_ENTRY_SIZE] = "";
    int n = notification == CBN_SELCHANGE ? ReadSelectedEntry(combo, text, sizeof text)
                                          : ReadTypedHandle(combo, text, sizeof text);
    if (n < HANDLE_CHARS)
        return nullptr;
    HWND window = HandleFromValue(ParseHandle(text));
    if (IsWindow(window))
        return window;
    ForgetStaleEntry(combo, text, notification);
    return nullptr;
}

void StoreCombo_OnDropDown(HWND main)
{
    if (GetKeyState(VK_CONTROL) < 0)
        RebuildWindowList(StoreCombo(main));
}

LRESULT StoreCombo_OnRightPress(HWND main)
{
    HWND combo = StoreCombo(main);
    char text[LIST_ENTRY_SIZE];
    FormatListEntry(TargetWindow, text, sizeof text);
    // The entry is looked up by its whole text, handle and depth: a prefix match would let a
    // window now at depth 1 find an entry made at depth 10. A window whose depth changed has no
    // entry, and nothing is restored.
    LRESULT index = SendMessageA(combo, CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text);
    if (index == CB_ERR)
        return 1;
    LRESULT data = SendMessageA(combo, CB_GETITEMDATA, index, 0);
    if (data == CB_ERR)
        return 1;
    // The frame change sends WM_NCCALCSIZE to the target's thread: a worker, bounded; a
    // given-up restore has beeped already.
    HWND target = TargetWindow;
    bool done = ActOnWindow(target, [target, data] {
        SetWindowLongA(target, GWL_ID, (LONG)data);
        SetWindowPos(target, nullptr, 0, 0, 0, 0, FRAME_CHANGE_ONLY);
        InvalidateRect(target, nullptr, TRUE);
    });
    if (done)
        SoundBeep();
    return 1;
}

LRESULT StoreCombo_OnMiddlePress(HWND main)
{
    HWND combo = StoreCombo(main);
    RebuildWindowList(combo);
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    return 1;
}
