// Shared by the window list tests: reading the store combo, the entry text a window should
// have, and driving the combo's notifications the way the routing delivers them.
#pragma once
#include "support/support.h"
#include "model/state.h"
#include <cstdio>
#include <string>
#include <vector>

// "%08lX  :  %d", built here with the C library rather than the inspector's formatter.
inline std::string ExpectedEntry(HWND w, int depth)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%08lX  :  %d", (unsigned long)(DWORD)(UINT_PTR)w, depth);
    return buf;
}

inline std::string Hex8(HWND w) { return ExpectedEntry(w, 0).substr(0, 8); }

inline std::vector<std::string> ComboEntries(HWND combo)
{
    std::vector<std::string> out;
    int count = (int)SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
        LRESULT length = SendMessageA(combo, CB_GETLBTEXTLEN, i, 0);
        std::vector<char> buf(length > 0 ? (size_t)length + 1 : 1);
        SendMessageA(combo, CB_GETLBTEXT, i, (LPARAM)buf.data());
        out.push_back(buf.data());
    }
    return out;
}

inline int ComboCount(HWND combo) { return (int)SendMessageA(combo, CB_GETCOUNT, 0, 0); }
inline int ComboSelection(HWND combo) { return (int)SendMessageA(combo, CB_GETCURSEL, 0, 0); }

// The edit field's text changed, as the combo tells its parent.
inline void TypeIntoStore(HWND main, const char* text)
{
    HWND combo = GetDlgItem(main, ID_STORE);
    SetWindowTextA(combo, text);
    SendMessageA(main, WM_COMMAND, MAKEWPARAM(ID_STORE, CBN_EDITCHANGE), (LPARAM)combo);
}

// The user picked entry index from the list.
inline void ChooseInStore(HWND main, int index)
{
    HWND combo = GetDlgItem(main, ID_STORE);
    SendMessageA(combo, CB_SETCURSEL, index, 0);
    SendMessageA(main, WM_COMMAND, MAKEWPARAM(ID_STORE, CBN_SELCHANGE), (LPARAM)combo);
}

inline HWND ComboEdit(HWND combo)
{
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    return info.hwndItem;
}

// A plain child window of parent with the given control id.
inline HWND MakeChild(HWND parent, int id, int x = 5, int y = 5)
{
    ScriptedWindowDef s;
    s.style = WS_CHILD | WS_VISIBLE;
    s.parent = parent;
    s.x = x;
    s.y = y;
    s.width = 60;
    s.height = 40;
    s.id = id;
    return CreateScripted(s);
}

inline HWND MakePopup(int x = 700, int y = 300)
{
    ScriptedWindowDef s;
    s.x = x;
    s.y = y;
    return CreateScripted(s);
}
