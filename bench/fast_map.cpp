// The fast map against the exact one, from the command line (hitscope.exe /map, process start
// and files included), on two windows of other processes: a custom frame (ht_target.exe
// --custom-frame --titlebar 8) maximized, 1288 x 1032 on the 1280 x 1024 screen here, and
// Wine's registry editor at its own size. Per window: the points asked and mapped and the time
// of each, their ratios (goal on the maximized frame: at most a tenth of the points and of the
// time), and whether the two grids are equal. bench_fast_map.exe frame or regedit runs one.
#include "bench_timing.h"
#include "bench_windows.h"
#include "support/started_program.h"
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Beside(const char* name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, sizeof path);
    std::string dir = path;
    return dir.substr(0, dir.find_last_of("\\/") + 1) + name;
}

std::string TempPath(const char* name)
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + name;
}

std::string ReadAll(const std::string& path)
{
    std::string bytes;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char chunk[65536];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got)
        bytes.append(chunk, got);
    CloseHandle(file);
    return bytes;
}

// A number the JSON document gives a key at its top level ("asked": 61204).
long JsonNumber(const std::string& json, const char* key)
{
    const std::string quoted = std::string("\"") + key + "\":";
    size_t at = json.find(quoted);
    return at == std::string::npos ? -1 : atol(json.c_str() + at + quoted.size());
}

struct CommandMap {
    double ms = 0;
    DWORD exitCode = 0xFFFFFFFF;
    long asked = -1, inferred = -1;
    std::string grid;
};

// hitscope.exe /map of the window into temporary files, timed from the process's start to its end.
CommandMap RunMap(HWND target, bool fast)
{
    CommandMap m;
    const std::string grid = TempPath(fast ? "bench_fast.txt" : "bench_exact.txt");
    const std::string json = TempPath(fast ? "bench_fast.json" : "bench_exact.json");
    char handle[24];
    wsprintfA(handle, "0x%08lX", (DWORD)(UINT_PTR)target);
    std::string line = "\"" + Beside("hitscope.exe") + "\" /map " + handle + " /out \"" +
                       TempPath("bench_fast_map.bmp") + "\" /grid \"" + grid + "\" /json \"" + json + "\"" +
                       (fast ? " /fast" : "");
    std::vector<char> text(line.begin(), line.end());
    text.push_back(0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const double start = NowMs();
    if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        printf("cannot start %s\n", line.c_str());
        return m;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    m.ms = NowMs() - start;
    GetExitCodeProcess(pi.hProcess, &m.exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    const std::string doc = ReadAll(json);
    m.asked = JsonNumber(doc, "asked");
    m.inferred = JsonNumber(doc, "inferred");
    m.grid = ReadAll(grid);
    DeleteFileA(grid.c_str());
    DeleteFileA(json.c_str());
    return m;
}

void Compare(const char* what, HWND target)
{
    RECT r;
    GetWindowRect(target, &r);
    const long points = (long)(r.right - r.left) * (r.bottom - r.top);
    printf("%s: %ld x %ld at [%ld, %ld] (%ld points), hitscope.exe /map, process included\n", what, r.right - r.left,
           r.bottom - r.top, r.left, r.top, points);
    const CommandMap fast = RunMap(target, true);
    const CommandMap exact = RunMap(target, false);
    if (fast.exitCode || exact.exitCode) {
        printf("  (exit codes: /fast %lu, exact %lu)\n", fast.exitCode, exact.exitCode);
        return;
    }
    printf("  exact map                %9ld asked   %10.0f ms\n", exact.asked, exact.ms);
    printf("  /fast                    %9ld asked   %10.0f ms   (%ld inferred)\n", fast.asked, fast.ms,
           fast.inferred);
    printf("  points asked / mapped    %9.4f          (goal <= 0.1 on the maximized frame)\n",
           (double)fast.asked / (double)points);
    printf("  time /fast / exact       %9.4f          (goal <= 0.1 on the maximized frame)\n", fast.ms / exact.ms);
    printf("  grids                    %s\n", fast.grid == exact.grid && !fast.grid.empty() ? "equal" : "DIFFER");
}

void MaximizedFrame()
{
    ForeignBenchTarget target("bench_fast_map_frame", "--custom-frame --titlebar 8 --life 3600000");
    if (!target.window()) {
        printf("cannot start ht_target.exe beside this program\n");
        return;
    }
    ShowWindow(target.window(), SW_MAXIMIZE);
    Pump();
    Compare("maximized custom frame of another process", target.window());
}

void RegistryEditor()
{
    StartedProgram regedit("regedit.exe");
    if (!regedit.started()) {
        printf("cannot start regedit.exe\n");
        return;
    }
    if (HWND w = regedit.Window())
        Compare("Wine's registry editor", w);
    else
        printf("regedit.exe showed no window\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const char* only = argc == 2 ? argv[1] : "";
    if (!*only || !strcmp(only, "frame"))
        MaximizedFrame();
    if (!*only || !strcmp(only, "regedit"))
        RegistryEditor();
    return 0;
}
