#include "inspect/report.h"

void GuiResourceText(DWORD, char* text)
{
    text[0] = 0;
}
