/*
 * The count rises on each call, even if MessageBeep fails.
 */
#include "win/feedback.h"
#include <windows.h>

static long g_beeps;

void SoundBeep()
{
    ++g_beeps;
    MessageBeep(0);
}

long BeepCount() { return g_beeps; }
