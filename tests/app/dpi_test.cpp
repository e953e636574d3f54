// Per-monitor DPI awareness: hitscope.exe embeds a manifest that asks for PerMonitorV2 with
// its fallbacks, and a running hitscope.exe reports that awareness for its main window.
#include "support/support.h"
#include "exe_resources.h"
#include "running_hitscope.h"
#include "win/geometry.h"
#include "win/user32_optional.h"
#include <string>
#include <vector>

namespace {

const char* const kSettings2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings";
const char* const kSettings2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings";

// DPI_AWARENESS values and the PerMonitorV2 context, spelled out because the headers only
// declare them for newer target versions than the inspector's.
enum { AWARENESS_UNAWARE = 0, AWARENESS_SYSTEM = 1, AWARENESS_PER_MONITOR = 2 };
// A pseudo-handle, not a pointer: the handle a window reports for the same context may have
// another value, so it is compared with AreDpiAwarenessContextsEqual and never with ==.
const HANDLE kContextPerMonitorV2 = (HANDLE)(INT_PTR)-4;
typedef HANDLE(WINAPI* GetWindowDpiAwarenessContextFn)(HWND);
typedef int(WINAPI* GetAwarenessFromDpiAwarenessContextFn)(HANDLE);
typedef BOOL(WINAPI* AreDpiAwarenessContextsEqualFn)(HANDLE, HANDLE);
typedef BOOL(WINAPI* IsValidDpiAwarenessContextFn)(HANDLE);

// The bytes are copied into the returned string before exe unmaps the file at the end of the
// scope. A file that cannot be mapped and a missing resource both give an empty string, which the
// callers assert against first.
std::string ManifestOfHitScope()
{
    DataFileModule exe(BesideExe("hitscope.exe"));
    if (!exe.get())
        return std::string();
    return ResourceBytes(exe.get(), MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
}

// One element of the manifest: its xmlns attribute and its text.
struct Element {
    // Stays false when the start tag or the end tag is missing. With found true, xmlns can still
    // be empty: the element then has no such attribute.
    bool found = false;
    std::string xmlns, text;
};
// A plain text search, not an XML parser. The space after the name keeps "dpiAware" from matching
// "<dpiAwareness ", and it also means that an element without attributes is not found.
Element FindElement(const std::string& xml, const std::string& name)
{
    Element e;
    size_t open = xml.find("<" + name + " ");
    if (open == std::string::npos)
        return e;
    size_t close = xml.find('>', open);
    // When close is npos this search starts past the end and gives npos too, so both results can
    // be checked together below.
    size_t end = xml.find("</" + name + ">", close);
    if (close == std::string::npos || end == std::string::npos)
        return e;
    std::string attributes = xml.substr(open, close - open);
    size_t ns = attributes.find("xmlns=\"");
    if (ns != std::string::npos) {
        ns += 7;
        e.xmlns = attributes.substr(ns, attributes.find('"', ns) - ns);
    }
    e.text = xml.substr(close + 1, end - close - 1);
    e.found = true;
    return e;
}

// Splits at commas and trims blanks and line breaks around each item, keeping order and empty
// items: " a,\r\n b" gives {"a", "b"}, "a," gives {"a", ""} and an empty text gives one empty
// item.
std::vector<std::string> CommaList(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t first = item.find_first_not_of(" \t\r\n");
        size_t last = item.find_last_not_of(" \t\r\n");
        items.push_back(first == std::string::npos ? std::string() : item.substr(first, last - first + 1));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

// A setting as the system's own activation-context parser reads it from the exe's manifest.
std::wstring ActCtxSetting(const std::string& exe, const wchar_t* ns, const wchar_t* name, bool* available)
{
    typedef BOOL(WINAPI * QueryFn)(DWORD, HANDLE, const wchar_t*, const wchar_t*, wchar_t*, SIZE_T, SIZE_T*);
    HMODULE kernel32 = GetModuleHandleA("kernel32");
    // Looked up at run time, since a static import would keep the whole test exe from starting
    // where kernel32 lacks the function.
    QueryFn query = (QueryFn)(void*)GetProcAddress(kernel32, "QueryActCtxSettingsW");
    *available = query != nullptr;
    if (!query)
        return std::wstring();
    ACTCTXA ctx = {};
    ctx.cbSize = sizeof ctx;
    // Without this flag lpResourceName is ignored; with it, the manifest is taken from resource 1
    // of the exe, the one ManifestOfHitScope reads.
    ctx.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    ctx.lpSource = exe.c_str();
    ctx.lpResourceName = MAKEINTRESOURCEA(1);
    HANDLE context = CreateActCtxA(&ctx);
    // Failure is INVALID_HANDLE_VALUE, not null. The text returned equals no expected setting, so
    // the comparison fails and shows the reason.
    if (context == INVALID_HANDLE_VALUE)
        return L"(no activation context)";
    wchar_t value[256] = L"";
    SIZE_T written = 0;
    // The context is passed explicitly, so it need not be activated. The buffer size counts
    // characters, not bytes, and a failed query yields an empty string.
    if (!query(0, context, ns, name, value, ArraySize(value), &written))
        value[0] = 0;
    ReleaseActCtx(context);
    return value;
}

}  // namespace

TEST(DpiAwarenessManifest, DeclaresPerMonitorV2ThenPerMonitorThenTruePm)
{
    std::string xml = ManifestOfHitScope();
    ASSERT_FALSE(xml.empty()) << "no RT_MANIFEST 1 in " << BesideExe("hitscope.exe");

    Element awareness = FindElement(xml, "dpiAwareness");
    ASSERT_TRUE(awareness.found);
    EXPECT_EQ(awareness.xmlns, kSettings2016);
    // The order is part of the check, as the system takes the first item it recognizes; the
    // spacing is not, because CommaList trims it.
    EXPECT_EQ(CommaList(awareness.text), (std::vector<std::string>{"PerMonitorV2", "PerMonitor"}));

    // Systems before Windows 10 1607 read only this one: per monitor on 8.1, system aware before.
    Element aware = FindElement(xml, "dpiAware");
    ASSERT_TRUE(aware.found);
    EXPECT_EQ(aware.xmlns, kSettings2005);
    EXPECT_EQ(aware.text, "true/pm");
}

TEST(DpiAwarenessManifest, LeavesCommonControlsAtTheirClassicVersion)
{
    std::string xml = ManifestOfHitScope();
    ASSERT_FALSE(xml.empty());
    // Searches the whole manifest text. A dependency on version 6 of the common controls would
    // switch the program's controls to visual styles.
    EXPECT_EQ(xml.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_EQ(xml.find("<dependency"), std::string::npos);
}

TEST(DpiAwarenessManifest, SystemParserReadsBothSettings)
{
    std::string exe = BesideExe("hitscope.exe");
    bool available = false;
    std::wstring awareness = ActCtxSetting(exe, L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                           L"dpiAwareness", &available);
    if (!available)
        GTEST_SKIP() << "kernel32 has no QueryActCtxSettingsW";
    // Compared untrimmed, so here the single space after the comma counts.
    EXPECT_EQ(awareness, L"PerMonitorV2, PerMonitor");
    std::wstring aware = ActCtxSetting(exe, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings",
                                       L"dpiAware", &available);
    EXPECT_EQ(aware, L"true/pm");
}

TEST(DpiAwarenessProcess, MainWindowOfRunningHitScopeIsPerMonitorAware)
{
    auto windowContext = User32Function<GetWindowDpiAwarenessContextFn>("GetWindowDpiAwarenessContext");
    auto awarenessOf = User32Function<GetAwarenessFromDpiAwarenessContextFn>("GetAwarenessFromDpiAwarenessContext");
    auto isValid = User32Function<IsValidDpiAwarenessContextFn>("IsValidDpiAwarenessContext");
    auto equal = User32Function<AreDpiAwarenessContextsEqualFn>("AreDpiAwarenessContextsEqual");
    if (!windowContext || !awarenessOf || !isValid || !equal)
        GTEST_SKIP() << "user32 lacks the DPI awareness context functions";

    // The test exe has no manifest: its own window shows what the system gives by default.
    ScriptedWindowDef def;
    def.x = 700;
    def.y = 700;
    HWND own = CreateScripted(def);
    ASSERT_NE(own, nullptr);
    // Taken while the window exists; used below to tell a manifest's effect from the system's
    // default.
    int ownAwareness = awarenessOf(windowContext(own));
    DestroyWindow(own);

    RunningHitScope app;
    ASSERT_TRUE(app.started()) << "cannot start " << BesideExe("hitscope.exe");
    ASSERT_NE(app.main(), nullptr) << "hitscope.exe showed no HitTester window";
    // Both values are read before the program is closed, as the window handle is dead afterwards.
    // Closing here also checks the exit code on every path below.
    HANDLE context = windowContext(app.main());
    int awareness = awarenessOf(context);
    EXPECT_EQ(app.CloseAndWait(), 0);

    // Validity of the context tells whether this system knows PerMonitorV2 at all.
    if (isValid(kContextPerMonitorV2)) {
        // The manifest's first choice, which this system has.
        EXPECT_EQ(awareness, AWARENESS_PER_MONITOR) << "context " << (INT_PTR)context;
        // Only the missing V2 context is excused on Wine; plain per-monitor awareness was already
        // expected above, and a failure there still fails the test despite the skip.
        if (RunningOnWine() && !equal(context, kContextPerMonitorV2))
            GTEST_SKIP() << WineDifference::kPerMonitorV2NotTaken << " (context " << (INT_PTR)context
                         << ", awareness without a manifest " << ownAwareness << ")";
        EXPECT_TRUE(equal(context, kContextPerMonitorV2)) << "context " << (INT_PTR)context;
        return;
    }
    // A window without a manifest is per-monitor aware already, so the same value from the program
    // would prove nothing.
    if (ownAwareness == AWARENESS_PER_MONITOR)
        GTEST_SKIP() << WineDifference::kDpiUnscaled;
    if (RunningOnWine())
        GTEST_SKIP() << WineDifference::kNoPerMonitorV2;
    // Windows 10 before 1703: the manifest's second choice.
    EXPECT_EQ(ownAwareness, AWARENESS_UNAWARE);
    EXPECT_EQ(awareness, AWARENESS_PER_MONITOR) << "context " << (INT_PTR)context;
}
