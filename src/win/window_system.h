// Window-system values the inspector uses by number: one name each, with the number kept in a
// static_assert where the design gives it.
#pragma once
#include <windows.h>

// A size command with the edge number 9 (0xF009), one past the eight sizing edges: the
// system's size loop takes it as "move by the mouse", starting the move loop at once, without
// the press that SC_MOVE waits for. The command box starts on it.
constexpr WPARAM MOVE_BY_MOUSE_COMMAND = SC_SIZE + 9;
static_assert(MOVE_BY_MOUSE_COMMAND == 0xF009, "the size command + 9");
// The size loop from the bottom-right corner.
constexpr WPARAM SIZE_FROM_CORNER_COMMAND = SC_SIZE + WMSZ_BOTTOMRIGHT;
static_assert(SIZE_FROM_CORNER_COMMAND == 0xF008, "the size command + the bottom-right edge");

// SetWindowPos flag sets. The frame is recomputed (WM_NCCALCSIZE) and nothing else changes...
constexpr UINT FRAME_CHANGE_ONLY = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED;
static_assert(FRAME_CHANGE_ONLY == 0x27, "");
// ...nor the activation.
constexpr UINT FRAME_CHANGE_QUIET = FRAME_CHANGE_ONLY | SWP_NOACTIVATE;
static_assert(FRAME_CHANGE_QUIET == 0x37, "");
// The frame is recomputed with a change of the Z order (topmost, a new box on top).
constexpr UINT FRAME_AND_ORDER_CHANGE = SWP_NOSIZE | SWP_NOMOVE | SWP_FRAMECHANGED;
static_assert(FRAME_AND_ORDER_CHANGE == 0x23, "");
// The frame is recomputed at a new place (an overlay moved to the screen's corner).
constexpr UINT FRAME_CHANGE_AND_MOVE = SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED;
static_assert(FRAME_CHANGE_AND_MOVE == 0x25, "");

// BitBlt's SRCCOPY with CAPTUREBLT: layered windows over the source are part of the copy.
constexpr DWORD CAPTURE_COPY = SRCCOPY | CAPTUREBLT;
static_assert(CAPTURE_COPY == 0x40CC0020, "");
