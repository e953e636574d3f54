// user32 functions that older systems lack, looked up by name at every use.
#pragma once
#include <windows.h>

template <class Fn>
Fn User32Function(const char* name)
{
    HMODULE user32 = GetModuleHandleA("user32");
    return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}
