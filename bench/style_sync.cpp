// SyncStyleBoxes runs at the end of every refresh. Its cost per call against the same sync
// addressing each box through SendDlgItemMessageA (a GetDlgItem per box): with the cursor at
// rest (no box changes), and with the reported window changing at every call (two windows of
// different styles taking turns, about 20 boxes change).
//
//   bench_style_sync.exe
#include "app/startup.h"
#include "model/state.h"
#include "bench_timing.h"
#include "styles/style_bits.h"
#include "styles/style_boxes.h"
#include <cstdio>

namespace {

enum { CALLS_PER_RUN = 200, ROUNDS = 15 };

// The same marks, each box found by its id at every call.
void SyncByDialogItem(HWND main, HWND window)
{
    const DWORD words[] = {(DWORD)GetWindowLongA(window, GWL_STYLE),
                           (DWORD)GetWindowLongA(window, GWL_EXSTYLE),
                           (DWORD)GetClassLongPtrA(window, GCL_STYLE)};
    int childOrPopup = 0;
    for (int j = 1; j <= STYLE_BOX_COUNT; ++j) {
        bool present = (words[StyleWordOf(j)] & StyleBits[j]) == StyleBits[j];
        if ((j == 3 || j == 4) && present)
            ++childOrPopup;
        if ((j == 5 || j == 19) && childOrPopup > 0)
            present = false;
        const int id = ID_FIRSTSTYLE - 1 + j;
        if (SendDlgItemMessageA(main, id, BM_GETCHECK, 0, 0) != (present ? 1 : 0))
            SendDlgItemMessageA(main, id, BM_SETCHECK, present, 0);
    }
}

HWND MakeWindow(DWORD style, DWORD exStyle, int x)
{
    return CreateWindowExA(exStyle, "Static", "", style, x, 700, 100, 80, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

double PerCallUs(double ms) { return ms * 1000.0 / CALLS_PER_RUN; }

}  // namespace

int main()
{
    HWND main = StartBenchMainWindow();
    ShowWindow(main, SW_SHOWNOACTIVATE);
    HWND a = MakeWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE, WS_EX_CLIENTEDGE, 700);
    HWND b = MakeWindow(WS_POPUP | WS_BORDER | WS_VISIBLE | WS_DISABLED, WS_EX_TOOLWINDOW, 900);
    Pump();

    SyncStyleBoxes(main, a);
    TurnTimes rest = BestOfTurns(
        ROUNDS, [&] { for (int i = 0; i < CALLS_PER_RUN; ++i) SyncStyleBoxes(main, a); },
        [&] { for (int i = 0; i < CALLS_PER_RUN; ++i) SyncByDialogItem(main, a); }, Pump);
    TurnTimes change = BestOfTurns(
        ROUNDS, [&] { for (int i = 0; i < CALLS_PER_RUN; ++i) SyncStyleBoxes(main, i % 2 ? a : b); },
        [&] { for (int i = 0; i < CALLS_PER_RUN; ++i) SyncByDialogItem(main, i % 2 ? a : b); }, Pump);

    printf("SyncStyleBoxes, cursor at rest:            %8.1f us per call\n", PerCallUs(rest.a));
    printf("  each box by SendDlgItemMessageA:         %8.1f us per call  (ratio %.1f)\n",
           PerCallUs(rest.b), rest.b / rest.a);
    printf("SyncStyleBoxes, window changing each call: %8.1f us per call\n", PerCallUs(change.a));
    printf("  each box by SendDlgItemMessageA:         %8.1f us per call  (ratio %.1f)\n",
           PerCallUs(change.b), change.b / change.a);
    printf("share of a 20 ms refresh at rest:          %8.2f %%  (by SendDlgItemMessageA: %.1f %%)\n",
           PerCallUs(rest.a) / 200.0, PerCallUs(rest.b) / 200.0);

    DestroyWindow(a);
    DestroyWindow(b);
    DestroyWindow(main);
    Pump();
    UnregisterInspectorClasses(AppInstance);
    DeleteSharedObjects();
    return 0;
}
