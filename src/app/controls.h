// The main window's 63 controls: one table of ids, classes, texts, styles and places.
#pragma once
#include <windows.h>

enum { CONTROL_COUNT = 63, CHECKBOX_FIRST_ID = 1997, CHECKBOX_COUNT = 60 };
enum : DWORD {
    CHECKBOX_STYLE = 0x54010003,           // child, visible, clip siblings, tab stop, auto check box
    CHECKBOX_DISABLED_STYLE = 0x5C010003,  // the same, disabled: shows a state, cannot be clicked
};

struct ControlDef {
    int id;
    const char* className;
    const char* text;
    DWORD style;
    int x, y, width, height;
};

// Labels of the 60 check boxes, ids 1997..2056, blanks included.
extern const char* const CheckBoxLabels[CHECKBOX_COUNT];

// The definition of control `id` (1994..2056) as CreateMainControls builds it now; the report
// static takes its rectangle from StoredGeometry.
ControlDef MainControlDef(int id);
bool IsDisabledStyleBox(int id);

void CreateMainControls(HWND main);
LRESULT CALLBACK LockBoxProc(HWND box, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK StoreEditProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp);
