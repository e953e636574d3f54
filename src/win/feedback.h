// The inspector's only feedback: MessageBeep(0). Every beep goes through SoundBeep so that
// tests can count them.
#pragma once

void SoundBeep();
long BeepCount();
