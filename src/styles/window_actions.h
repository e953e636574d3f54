// What a right or middle press on a style box does to the locked window: enable, show,
// maximize and minimize, tool window, drop shadow, big icon, layered.
#pragma once
#include "styles/style_bits.h"
#include <windows.h>

// The style boxes with press actions of their own.
enum {
    ID_WS_DISABLED = StyleBoxId(J_WS_DISABLED),
    ID_WS_VISIBLE = StyleBoxId(J_WS_VISIBLE),
    ID_WS_MAXIMIZE = StyleBoxId(J_WS_MAXIMIZE),
    ID_WS_MINIMIZE = StyleBoxId(J_WS_MINIMIZE),
    ID_WS_EX_TOOLWINDOW = StyleBoxId(J_WS_EX_TOOLWINDOW),
    ID_WS_EX_DLGMODALFRAME = StyleBoxId(J_WS_EX_DLGMODALFRAME),
    ID_WS_EX_LAYERED = StyleBoxId(J_WS_EX_LAYERED),
    ID_CS_DROPSHADOW = StyleBoxId(J_CS_DROPSHADOW),
    ID_CS_IME = StyleBoxId(J_CS_IME),
};

// An action on the target window, given the id of the box pressed. Every one that waits for
// the target's thread does so on a worker with a bounded wait (ActOnWindow).
typedef void WindowAction(HWND target, int boxId);

WindowAction ToggleEnabled;
// The show, maximize and minimize boxes: the show command is chosen from the window's state.
// Now: ShowWindow, waited for (bounded). Queued: ShowWindowAsync, which only queues it.
WindowAction ShowToggleNow;
WindowAction ShowToggleQueued;
WindowAction ToggleToolWindow;
WindowAction ToggleDropShadow;
// A big icon is removed; a window without one gets the warning icon.
WindowAction ToggleBigIcon;
// WS_EX_LAYERED on or off, with alpha 128 through the window's attributes or a picture of it.
WindowAction ToggleLayeredByAttributes;
WindowAction ToggleLayeredByPicture;
