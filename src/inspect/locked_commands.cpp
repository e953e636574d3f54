/*
 * Answers false at once, so the caller goes on with its refresh.
 */
#include "inspect/locked_commands.h"

bool RunLockedCommands(HWND, HWND, POINT, LPARAM, DWORD) { return false; }
