// The window report: gathering a window's facts, asking its two hit-test answers, and the
// seven lines made of them. Every text read from another window is bounded and masked here.
#include "inspect/report.h"
#include "inspect/hit_codes.h"
#include "inspect/window_tree.h"
#include "win/gdi.h"
#include "win/geometry.h"
#include "win/user32_optional.h"
#include <tlhelp32.h>

const char* const kNoAnswerText = "(no answer)";

// Every question to another window waits at most this long, and not at all for a hung one.
static const UINT kQuestionTimeoutMs = 300;

static const char kReportFormat[] =
    "  hw: %8.8lX    id /hm: %lu /%4.4lX    pid: %d    tid: %d\r\n\r\n"
    "  %s    <%s>    %s\r\n\r\n"
    "  %s\r\n\r\n"
    "  %s rt: [%d, %d, %d * %d]    w-cl: [%d,%d,%d,%d]    [%s region]\r\n\r\n"
    "  %s pt: (%d, %d) / lp: %8.8lX    dco: (%d, %d)\r\n\r\n"
    "  %sdwp /sm:  %s / %s\r\n\r\n"
    "  %s";

// GetWindowRgn's results; any other value (ERROR: no window region) reads "none".
static const char* const kRegionKindNames[] = {"none", "null", "simple", "complex"};

const char* RegionKindName(int kind)
{
    if (kind < 0 || kind >= (int)ArraySize(kRegionKindNames))
        kind = 0;
    return kRegionKindNames[kind];
}

static char Mark(BOOL yes)
{
    return yes ? '+' : '-';
}

void MaskControlBytes(char* text)
{
    for (unsigned char* p = (unsigned char*)text; *p; ++p)
        if (*p < 0x20)
            *p = 0x7F;
}

// ---- executable name ----

static long g_executableLookups;

void ExecutableBaseName(const char* path, char* name, size_t size)
{
    char cut[EXE_NAME_BYTES];
    lstrcpynA(cut, path, sizeof cut);
    const char* base = cut;
    for (const char* p = cut; *p; ++p)
        if (*p == '\\' || *p == '/')
            base = p + 1;
    lstrcpynA(name, base, (int)size);
}

void ExecutableNameOf(DWORD processId, char* name, size_t size)
{
    ++g_executableLookups;
    lstrcpynA(name, "?", (int)size);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, processId);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (entry.th32ProcessID == processId) {
            ExecutableBaseName(entry.szExeFile, name, size);
            break;
        }
    }
    CloseHandle(snapshot);
}

long ExecutableLookupCount()
{
    return g_executableLookups;
}

// A snapshot costs a fifth of the refresh period under Wine, and a live window's process
// never changes: the name is kept while the window and its process id stay the same.
static struct {
    bool valid;
    HWND window;
    DWORD processId;
    char name[EXE_NAME_BYTES];
} g_exeCache;

void CachedExecutableName(HWND window, DWORD processId, char* name, size_t size)
{
    if (!g_exeCache.valid || g_exeCache.window != window || g_exeCache.processId != processId) {
        ExecutableNameOf(processId, g_exeCache.name, sizeof g_exeCache.name);
        g_exeCache.window = window;
        g_exeCache.processId = processId;
        g_exeCache.valid = true;
    }
    lstrcpynA(name, g_exeCache.name, (int)size);
}

// ---- object counts ----

void GuiResourceText(DWORD processId, char* text, size_t size)
{
    typedef DWORD(WINAPI * GetGuiResourcesFn)(HANDLE, DWORD);
    text[0] = 0;
    GetGuiResourcesFn getGuiResources = User32Function<GetGuiResourcesFn>("GetGuiResources");
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
    if (getGuiResources && process) {
        int user = (int)getGuiResources(process, GR_USEROBJECTS);
        int gdi = (int)getGuiResources(process, GR_GDIOBJECTS);
        char counts[GUI_TEXT_BYTES];
        wsprintfA(counts, "gdi: %d    user: %d", gdi, user);
        lstrcpynA(text, counts, (int)size);
    }
    if (process)
        CloseHandle(process);
}

// ---- gathering ----

// A text of another window: never longer than the buffer allows, never unterminated even
// when the window fills the whole buffer, and with its control bytes masked.
static void BoundForeignText(char* text, size_t size)
{
    text[size - 1] = 0;
    MaskControlBytes(text);
}

static void GatherRegion(HWND w, POINT P, WindowFacts* f)
{
    ScopedRgn region(CreateRectRgn(0, 0, 0, 0));
    f->regionKind = GetWindowRgn(w, region);
    GetWindowRect(w, &f->windowRect);
    const RECT& W = f->windowRect;
    f->inRect = Mark(PointInRect(W, P.x, P.y));
    f->inRegion = f->regionKind != 0 ? Mark(PtInRegion(region, P.x - W.left, P.y - W.top)) : '.';
}

static void GatherDeviceContexts(HWND w, POINT P, WindowFacts* f)
{
    f->dcOrigin = POINT{};
    {
        ScopedDC client = ScopedDC::Client(w);
        if (client)
            GetDCOrgEx(client, &f->dcOrigin);
    }
    const RECT& W = f->windowRect;
    ScopedDC window = ScopedDC::Window(w);
    RECT whole = {0, 0, W.right - W.left, W.bottom - W.top};
    f->ptVisible = Mark(window && PtVisible(window, P.x - W.left, P.y - W.top));
    f->rectVisible = Mark(window && RectVisible(window, &whole));
}

static void GatherTexts(HWND w, WindowFacts* f)
{
    GetClassNameA(w, f->className, sizeof f->className);
    RealGetWindowClassA(w, f->realClass, sizeof f->realClass);
    // A window that does not answer in time, or writes nothing, has no text here.
    if (!SendMessageTimeoutA(w, WM_GETTEXT, sizeof f->text1, (LPARAM)f->text1, SMTO_ABORTIFHUNG,
                             kQuestionTimeoutMs, nullptr))
        f->text1[0] = 0;
    BoundForeignText(f->text1, sizeof f->text1);
    GetWindowTextA(w, f->text2, sizeof f->text2);
    BoundForeignText(f->text2, sizeof f->text2);
}

void GatherWindowFacts(HWND w, POINT P, DWORD processId, DWORD threadId, WindowFacts* f)
{
    *f = WindowFacts{};
    f->window = w;
    f->processId = processId;
    f->threadId = threadId;
    f->cursor = P;
    f->packedCursor = PackPoint(P);
    GatherRegion(w, P, f);
    GatherDeviceContexts(w, P, f);
    GetClientRect(w, &f->clientRect);
    MapWindowPoints(w, HWND_DESKTOP, (POINT*)&f->clientRect, 2);
    f->disabled = DisabledInChain(w);
    GatherTexts(w, f);
    CachedExecutableName(w, processId, f->exeName, sizeof f->exeName);
    f->controlId = LOWORD(GetWindowLongA(w, GWL_ID));
    GuiResourceText(processId, f->guiText, sizeof f->guiText);
}

void AskHitTest(HWND w, LPARAM lp, WindowFacts* f)
{
    f->dwp = (int)DefWindowProcA(w, WM_NCHITTEST, 0, lp);
    f->sm = 0;
    f->smAnswered = AskOwnHitTest(w, lp, kQuestionTimeoutMs, &f->sm);
}

// ---- formatting ----

// `"first" / second`, the second left out when both are the same.
static void JoinPair(const char* first, const char* second, char* line)
{
    wsprintfA(line, "\"%s\" / %s", first, lstrcmpA(first, second) == 0 ? "" : second);
}

void FormatReport(const WindowFacts& f, const char* regionText, char* report)
{
    char classLine[2 * FOREIGN_TEXT_BYTES + 8];
    JoinPair(f.className, f.realClass, classLine);
    char textLine[2 * FOREIGN_TEXT_BYTES + 8];
    JoinPair(f.text1, f.text2, textLine);
    const char rectVisible[] = {f.rectVisible, 0};
    const char pointMarks[] = {f.ptVisible, f.inRect, f.inRegion, 0};
    char dwpName[16];
    HitCodeName(f.dwp, dwpName, sizeof dwpName);
    // A window that gave no answer says so even where equal answers would leave it out.
    char smName[16] = "";
    if (!f.smAnswered)
        lstrcpynA(smName, kNoAnswerText, sizeof smName);
    else if (f.sm != f.dwp)
        HitCodeName(f.sm, smName, sizeof smName);
    const RECT& W = f.windowRect;
    const RECT& CL = f.clientRect;
    wsprintfA(report, kReportFormat,
              (DWORD)(UINT_PTR)f.window, f.controlId, f.controlId, (int)f.processId, (int)f.threadId,
              classLine, f.exeName, f.guiText,
              textLine,
              rectVisible, (int)W.left, (int)W.top, (int)(W.right - W.left), (int)(W.bottom - W.top),
              (int)(CL.left - W.left), (int)(CL.top - W.top), (int)(CL.right - W.right),
              (int)(CL.bottom - W.bottom), RegionKindName(f.regionKind),
              pointMarks, (int)f.cursor.x, (int)f.cursor.y, (DWORD)f.packedCursor, (int)f.dcOrigin.x,
              (int)f.dcOrigin.y,
              f.disabled ? "<dis>  " : "", dwpName, smName,
              regionText);
}
