/*
 * Turns command-line arguments into one finished map of a window, and every outcome into an exit
 * code. RunCommandLine passes the arguments to ParseMapCommand, which fills a MapCommand from the
 * option table or gives an error; RunMapCommand then finds the window, probes it, gathers the
 * findings and builds each output in memory. Only when all of them exist does WriteFilesWhole put
 * them on disk, so a failure while probing or encoding leaves no file behind. The stored grid for
 * /expect is read before the probing and compared after the writing. Helpers don't print: text
 * travels back in MapRun, and RunCommandLine alone sends it to the standard streams.
 */
#include "app/map_command.h"
#include "map/checks/caption_buttons.h"
#include "map/out/map_export.h"
#include "map/checks/map_findings.h"
#include "map/out/map_json.h"
#include "map/out/map_png.h"
#include "map/ask/hit_map.h"
#include "map/ask/map_askers.h"
#include "win/wide_text.h"
#include "map/checks/states_check.h"
#include <stdlib.h>

const char* const kMapUsage =
    "hitscope.exe /map WINDOW /out FILE.bmp|FILE.png [/legend FILE.txt] [/grid FILE.txt] [/json FILE.json] "
    "[/expect FILE.txt] [/view own|default|differ|press] [/states] [/fast]";

namespace {

// The options: where each one's value goes (or the switch it sets), and its line in /?.
struct MapOption {
    // Spelled without its prefix: OptionNamed skips the "/" or "-" before it compares.
    const char* name;
    std::string MapCommand::*value;
    bool MapCommand::*flag;
    const char* help;
};
// Each row sets exactly one of value and flag and leaves the other nullptr: ParseMapCommand tests
// flag first and otherwise writes through value. MapUsageLines prints the help texts in this
// order, so a new row shows up in /? without further work, while kMapUsage has to be extended by
// hand.
const MapOption kMapOptions[] = {
    {"map", &MapCommand::window, nullptr, "/map WINDOW    a handle (0x...), class=NAME or title=TEXT"},
    {"out", &MapCommand::out, nullptr,
     "/out FILE      the map's picture, .bmp or .png; with /states also FILE.maximized.bmp or .png, the maximized "
     "window's top band"},
    {"legend", &MapCommand::legend, nullptr, "/legend FILE   the legend as text: codes, caption buttons, resize borders"},
    {"grid", &MapCommand::grid, nullptr, "/grid FILE     one line per pixel row, for a plain diff"},
    {"json", &MapCommand::json, nullptr, "/json FILE     the legend and the checks as JSON (docs/map.schema.json)"},
    {"expect", &MapCommand::expect, nullptr, "/expect FILE   compares the grid with a stored one"},
    {"view", &MapCommand::view, nullptr, "/view NAME     own (when left out), default, differ or press"},
    {"states", nullptr, &MapCommand::states,
     "/states        also moves the window to negative coordinates and maximizes it, then puts it back; "
     "the legend and the JSON say what it answered there"},
    {"fast", nullptr, &MapCommand::fast,
     "/fast          asks where the answers can change and infers the rest (lattice lines every 64 pixels, "
     "points every 16; the frame's bands whole); a feature that touches no point asked may be missed"},
    {"?", nullptr, &MapCommand::help, "/?             this text"},
};

std::string Quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// Gives the handle in a form FindMapTarget accepts again, so one listed in an error can be pasted
// after /map. The cast to 32 bits loses nothing that matters, as Windows keeps only 32 significant
// bits in a window handle.
std::string HandleText(HWND w)
{
    char text[24];
    wsprintfA(text, "0x%08lX", (DWORD)(UINT_PTR)w);
    return text;
}

// The legend file's first line: the window by handle, title and class, whole.
std::string WindowNameLine(HWND w)
{
    return "window " + HandleText(w) + " " + Quoted(WindowTitleUtf8(w)) + ", class " + Quoted(ClassNameUtf8(w));
}

// Returns a pointer into kMapOptions, so two spellings of one option ("/out" and "-OUT") give the
// same pointer; the check for repeats relies on that.
const MapOption* OptionNamed(const std::string& arg)
{
    // A lone "/" or "-" is too short to name an option, and the size test also guards the reading
    // of arg[0].
    if (arg.size() < 2 || (arg[0] != '/' && arg[0] != '-'))
        return nullptr;
    for (const MapOption& o : kMapOptions)
        if (!lstrcmpiA(arg.c_str() + 1, o.name))
            return &o;
    return nullptr;
}

// The view a command names; false for a name no view has.
bool ViewNamed(const std::string& name, MapView* view)
{
    // An empty name stands for the own view, which is what MapCommand::view holds when /view is
    // left out. On false, *view is not written.
    for (int v = 0; v < MAP_VIEW_COUNT; ++v)
        if (!lstrcmpiA(name.c_str(), kMapViewKeys[v]) || (name.empty() && v == MAP_VIEW_OWN)) {
            *view = (MapView)v;
            return true;
        }
    return false;
}

// ---- finding the window ----

// Visible top-level windows, top of the z-order first.
struct TargetSearch {
    std::wstring title;
    std::vector<HWND> found;
};

BOOL CALLBACK MatchTitle(HWND w, LPARAM lp)
{
    // The search record lives on WindowsTitled's stack; EnumWindows calls back before it returns,
    // so the pointer stays good.
    TargetSearch* search = (TargetSearch*)lp;
    // The title as stored, read without a message: a hung window does not stop the search.
    if (IsWindowVisible(w) && WindowTitleWide(w) == search->title)
        search->found.push_back(w);
    // Going on after a match is deliberate: FindMapTarget has to see every window with the title
    // to report an ambiguous one.
    return TRUE;
}

std::vector<HWND> WindowsTitled(const std::string& title)
{
    TargetSearch search = {Utf8ToWide(title), {}};
    EnumWindows(MatchTitle, (LPARAM)&search);
    return search.found;
}

// A class name is an atom, and the window manager compares atom names without regard to case
// by its own rules, not by the user's locale (lstrcmpiW's linguistic comparison) nor by a
// table of ours that could differ from it at the edges: FindWindowExW asks the window manager
// itself, so class= names exactly the windows the system says have that class ("КЛЮЧ" finds a
// "Ключ"). It sends no message to any window.
std::vector<HWND> WindowsOfClass(const std::string& name)
{
    const std::wstring wide = Utf8ToWide(name);
    std::vector<HWND> found;
    // Each call resumes after the window found last; nullptr starts at the top and nullptr back
    // ends the loop. The step stands in the loop condition, so an invisible window is passed over
    // without stopping the search.
    for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, wide.c_str(), nullptr)) != nullptr;)
        if (IsWindowVisible(w))
            found.push_back(w);
    return found;
}

// Reads the digits after "0x", in either case: "1A" gives 1, then 1 * 16 + 10 = 26. *w is set only
// on success, and whether such a window exists is left to the caller.
bool ParseHandle(const std::string& hex, HWND* w)
{
    // Two digits fill one byte, so this limit (16 digits in a 64-bit build, 8 in a 32-bit one)
    // keeps value from overflowing in the loop below.
    if (hex.empty() || hex.size() > 2 * sizeof(UINT_PTR))
        return false;
    UINT_PTR value = 0;
    for (char c : hex) {
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return false;
        value = value * 16 + (UINT_PTR)digit;
    }
    *w = (HWND)value;
    return true;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    size_t n = lstrlenA(prefix);
    // The length test comes first so that the comparison never reads n characters from a shorter
    // text. The invariant locale keeps "CLASS=" equal to "class=" whatever the user's language
    // settings.
    return text.size() >= n && CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.c_str(), (int)n, prefix, (int)n) == CSTR_EQUAL;
}

// ---- files ----

std::string SystemReason(DWORD code)
{
    wchar_t text[256] = L"";
    // Inserts are ignored because there are no arguments to fill the placeholders some system
    // messages contain.
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                             sizeof text / sizeof text[0], nullptr);
    // System messages end with a full stop and a line break; cutting them keeps an error on one
    // line. "Access is denied.\r\n" becomes "Access is denied".
    while (n && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ' || text[n - 1] == L'.'))
        text[--n] = 0;
    if (n)
        return WideToUtf8(text, (int)n);
    // With no message text for the code, the bare number still tells something: code 5 would read
    // "error 5".
    char number[32];
    wsprintfA(number, "error %lu", code);
    return number;
}

// Fills *failure only when it returns false. A partly written file may remain then;
// WriteFilesWhole deletes it.
bool WriteWhole(const std::string& path, const std::string& bytes, DWORD* failure)
{
    HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *failure = GetLastError();
        return false;
    }
    DWORD written = 0;
    // A short write counts as a failure even when WriteFile itself reports success.
    bool ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) && written == bytes.size();
    // Taken before CloseHandle, which could replace the thread's last error.
    if (!ok)
        *failure = GetLastError();
    // Closing can fail too, and then the file is not counted as written. An earlier write error
    // keeps its own reason, hence the test of ok.
    if (!CloseHandle(file) && ok) {
        *failure = GetLastError();
        ok = false;
    }
    return ok;
}

bool ReadWhole(const std::string& path, std::string* bytes, std::string* error)
{
    HANDLE file = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        *error = "cannot read " + Quoted(path) + ": " + SystemReason(GetLastError());
        return false;
    }
    bytes->clear();
    char chunk[65536];
    DWORD got = 0;
    bool ok = true;
    // Two ways out: ReadFile fails (ok is false), or it succeeds with zero bytes, which is the end
    // of the file. An empty file therefore reads as success with empty bytes.
    while ((ok = ReadFile(file, chunk, sizeof chunk, &got, nullptr) != 0) && got)
        bytes->append(chunk, got);
    if (!ok)
        *error = "cannot read " + Quoted(path) + ": " + SystemReason(GetLastError());
    CloseHandle(file);
    return ok;
}

// ---- output ----

HANDLE ParentConsole()
{
    // Runs once, at the first call, and the result is kept, a null one included. A process can be
    // attached to only one console, so a second AttachConsole would fail; the handle stays open
    // until the program ends.
    static HANDLE console = [] {
        if (!AttachConsole(ATTACH_PARENT_PROCESS))
            return (HANDLE) nullptr;
        HANDLE h = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        return h == INVALID_HANDLE_VALUE ? (HANDLE) nullptr : h;
    }();
    return console;
}

// The handle the program was started with for the stream (a pipe, a file, a console), else
// the console of the program that started it, else none: a GUI program has no console of its
// own.
HANDLE StreamHandle(DWORD which)
{
    HANDLE h = GetStdHandle(which);
    // A GUI program may have a null or unusable standard handle; GetFileType weeds out one that
    // refers to nothing writable by type.
    if (h && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN)
        return h;
    return ParentConsole();
}

// Every line is UTF-8. A console gets it as characters (WriteConsoleW), whatever its code
// page; a pipe or a file gets the UTF-8 bytes.
void WriteLine(HANDLE h, const std::string& line)
{
    if (!h)
        return;
    std::string text = line + "\r\n";
    DWORD mode = 0, written = 0;
    // GetConsoleMode succeeds only for a console handle, so it serves as the test here; the mode
    // itself is not used.
    if (GetConsoleMode(h, &mode)) {
        const std::wstring wide = Utf8ToWide(text);
        WriteConsoleW(h, wide.data(), (DWORD)wide.size(), &written, nullptr);
        return;
    }
    WriteFile(h, text.data(), (DWORD)text.size(), &written, nullptr);
}

// The picture of a view in the format path's extension names, as a file to write.
bool PictureFile(const HitMapModel& model, MapView view, const std::string& path,
                 std::pair<std::string, std::string>* file, std::string* error)
{
    // Whatever is not PNG is made as a bitmap. That holds because ParseMapCommand has already
    // refused an /out that is neither, and MaximizedPictureName keeps the extension. *file is set
    // only on success.
    std::vector<unsigned char> picture;
    if (MapPictureFormatOf(path) == MAP_PICTURE_PNG) {
        std::string why;
        if (!MapPngFile(model, view, &picture, &why)) {
            *error = "cannot write " + Quoted(path) + ": " + why;
            return false;
        }
    } else {
        picture = MapBitmapFile(model, view);
    }
    *file = {path, std::string(picture.begin(), picture.end())};
    return true;
}

}  // namespace

bool ParseMapCommand(const std::vector<std::string>& args, MapCommand* command, std::string* error)
{
    // Filled locally and copied out at the successful returns, so *command is unchanged after an
    // error.
    MapCommand c;
    std::vector<const MapOption*> seen;
    for (size_t i = 0; i < args.size(); ++i) {
        const MapOption* option = OptionNamed(args[i]);
        if (!option) {
            *error = "unknown argument " + Quoted(args[i]) + " (usage: " + kMapUsage + ")";
            return false;
        }
        for (const MapOption* s : seen)
            if (s == option) {
                *error = "/" + std::string(option->name) + " is given twice";
                return false;
            }
        seen.push_back(option);
        if (option->flag) {
            c.*(option->flag) = true;
            continue;
        }
        // An empty argument counts as a missing value, so from here on an empty string in the
        // command means that the option was not given.
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            *error = "/" + std::string(option->name) + " needs a value (usage: " + kMapUsage + ")";
            return false;
        }
        // The increment consumes the value, so it is never looked up as an option: in
        // "/title-like" order "/out" "/x.png", the second is a file name.
        c.*(option->value) = args[++i];
    }
    // /? asks for the usage whatever else is given.
    if (c.help) {
        *command = c;
        return true;
    }
    MapView view;
    // Looked up here only to refuse a bad name early; the command keeps the text, and
    // RunMapCommand turns it into a view again.
    if (!ViewNamed(c.view, &view)) {
        *error = "unknown view " + Quoted(c.view) + ": /view takes own, default, differ or press";
        return false;
    }
    if (c.window.empty() || c.out.empty()) {
        *error = std::string(c.window.empty() ? "/map" : "/out") + " is missing (usage: " + kMapUsage + ")";
        return false;
    }
    if (MapPictureFormatOf(c.out) == MAP_PICTURE_NONE) {
        *error = "/out " + Quoted(c.out) + ": the picture is written as .bmp or .png";
        return false;
    }
    // Two outputs into one file would leave only the last.
    const std::pair<const char*, const std::string*> outputs[] = {
        {"out", &c.out}, {"legend", &c.legend}, {"grid", &c.grid}, {"json", &c.json}};
    const size_t count = sizeof outputs / sizeof outputs[0];
    // Compares each pair once, with b starting after a. /expect is not in the list because it is
    // read, not written: RunMapCommand has its content in memory before any output replaces a
    // file.
    for (size_t a = 0; a < count; ++a)
        for (size_t b = a + 1; b < count; ++b)
            if (!outputs[a].second->empty() && SameFileName(*outputs[a].second, *outputs[b].second)) {
                *error = "/" + std::string(outputs[a].first) + " and /" + outputs[b].first + " name the same file " +
                         Quoted(*outputs[a].second);
                return false;
            }
    *command = c;
    return true;
}

// Tells the three forms apart by prefix. A handle is taken as it is, hidden or child windows
// included, while class= and title= search visible top-level windows and must match exactly one.
HWND FindMapTarget(const std::string& named, std::string* error)
{
    if (StartsWith(named, "0x")) {
        HWND w = nullptr;
        if (!ParseHandle(named.substr(2), &w)) {
            *error = Quoted(named) + " is not a window handle (hexadecimal digits after 0x)";
            return nullptr;
        }
        if (!IsWindow(w)) {
            *error = "no window has the handle " + named;
            return nullptr;
        }
        return w;
    }
    const bool byClass = StartsWith(named, "class=");
    if (!byClass && !StartsWith(named, "title=")) {
        *error = "window " + Quoted(named) + ": give a handle (0x...), class=NAME or title=TEXT";
        return nullptr;
    }
    // "class=" and "title=" are both six characters long, so one offset serves both.
    const std::string wanted = named.substr(6);
    const char* what = byClass ? "class" : "title";
    // Only class= refuses an empty name; "title=" alone is a valid request for a window without a
    // title.
    if (byClass && wanted.empty()) {
        *error = "class= needs a class name";
        return nullptr;
    }
    std::vector<HWND> found = byClass ? WindowsOfClass(wanted) : WindowsTitled(wanted);
    if (found.size() == 1)
        return found[0];
    if (found.empty()) {
        *error = std::string("no visible top-level window has the ") + what + " " + Quoted(wanted);
        return nullptr;
    }
    char count[16];
    wsprintfA(count, "%d", (int)found.size());
    *error = std::string(count) + " visible top-level windows have the " + what + " " + Quoted(wanted) + ":";
    for (size_t i = 0; i < found.size(); ++i)
        *error += (i ? ", " : " ") + HandleText(found[i]) + " " + Quoted(WindowTitleUtf8(found[i]));
    return nullptr;
}

// Works in two passes, first every temporary file, then every rename, so a full disk or a bad
// folder shows up before any named file is replaced.
bool WriteFilesWhole(const std::vector<std::pair<std::string, std::string>>& files, std::string* error)
{
    char suffix[32];
    // The process id keeps two runs writing the same name from sharing a temporary file: "map.png"
    // in process 1234 goes to "map.png.hitscope-1234.tmp". Being in the target's own folder, it
    // can be renamed without a copy across volumes.
    wsprintfA(suffix, ".hitscope-%lu.tmp", GetCurrentProcessId());
    std::vector<std::string> temps;
    auto dropTemps = [&](size_t from) {
        for (size_t i = from; i < temps.size(); ++i)
            DeleteFileW(Utf8ToWide(temps[i]).c_str());
    };
    for (const auto& file : files) {
        std::string temp = file.first + suffix;
        DWORD failure = 0;
        if (!WriteWhole(temp, file.second, &failure)) {
            // This file is not in temps yet, so dropTemps would miss it.
            DeleteFileW(Utf8ToWide(temp).c_str());
            dropTemps(0);
            *error = "cannot write " + Quoted(file.first) + ": " + SystemReason(failure);
            return false;
        }
        temps.push_back(temp);
    }
    for (size_t i = 0; i < files.size(); ++i)
        if (!MoveFileExW(Utf8ToWide(temps[i]).c_str(), Utf8ToWide(files[i].first).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            *error = "cannot write " + Quoted(files[i].first) + ": " + SystemReason(GetLastError());
            // Temporaries before i have already been renamed and are gone; if the second of three
            // fails (i = 1), the second and third are deleted and the first file keeps its new
            // content. The reason is read above because DeleteFileW may change the last error.
            dropTemps(i);
            return false;
        }
    return true;
}

std::vector<std::string> MapUsageLines()
{
    std::vector<std::string> lines = {std::string("usage: ") + kMapUsage, "       hitscope.exe /?"};
    for (const MapOption& o : kMapOptions)
        lines.push_back(std::string("  ") + o.help);
    lines.push_back("exit codes: 0 done (and the grid equals /expect's), 1 the grid differs from /expect's, 2 bad "
                    "arguments, no such window, a window that does not answer or goes away, a file that cannot be "
                    "read or written");
    return lines;
}

std::string MaximizedPictureName(const std::string& out)
{
    size_t dot = out.find_last_of('.');
    size_t slash = out.find_last_of("\\/");
    // A dot before the last slash belongs to a folder, not to an extension: "a.b\map" becomes
    // "a.b\map.maximized", and "a.b\map.png" becomes "a.b\map.maximized.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return out + ".maximized";
    return out.substr(0, dot) + ".maximized" + out.substr(dot);
}

MapRun RunMapCommand(const MapCommand& command)
{
    // Starts with the exit code MAP_RUN_FAILED, so each early return below only has to fill in
    // error; success has to set the code explicitly.
    MapRun run;
    if (command.help) {
        run.lines = MapUsageLines();
        run.exitCode = MAP_RUN_DONE;
        return run;
    }
    HWND target = FindMapTarget(command.window, &run.error);
    if (!target)
        return run;
    const std::string name = HandleText(target);
    std::string stored;
    // Read before the window is probed, so an unreadable file costs no wait and leaves no output.
    if (!command.expect.empty() && !ReadWhole(command.expect, &stored, &run.error))
        return run;
    RECT r;
    if (!GetWindowRect(target, &r)) {
        run.error = "window " + name + " went away before it was mapped";
        return run;
    }
    // Guards the model's width and height, which are taken from this rectangle and must be
    // positive.
    if (r.right <= r.left || r.bottom <= r.top) {
        run.error = "window " + name + " has an empty rectangle";
        return run;
    }
    MapView view = MAP_VIEW_OWN;
    ViewNamed(command.view, &view);
    ProbeChannel channel;
    channel.routePresses = view == MAP_VIEW_PRESS;
    MapEnd end = command.fast ? RunFastMapProbes(channel, target, r) : RunMapProbes(channel, target, r);
    if (end == MAP_TARGET_GONE) {
        run.error = "window " + name + " went away while it was mapped";
        return run;
    }
    if (end == MAP_TARGET_SILENT) {
        run.error = "window " + name + " does not answer WM_NCHITTEST";
        return run;
    }
    HitMapModel model;
    // Sized from the rectangle the probes were asked for, not from a fresh one, so the answers fit
    // even if the window has moved meanwhile.
    model.Reset(r.right - r.left, r.bottom - r.top);
    model.fast = command.fast;
    for (const MapProbe& p : channel.ready)
        model.Apply(p);
    CaptionButtons buttons = ReadCaptionButtons(target);
    MapFindings findings =
        GatherMapFindings(&buttons, model, (DWORD)GetWindowLongA(target, GWL_STYLE), view, target);
    std::vector<std::string> checks = MapFindingLines(findings);
    if (command.states) {
        // A channel of its own keeps the check's answers apart from those of the map already
        // taken.
        ProbeChannel asking;
        findings.states = RunStatesCheck(target, &model, asking, MAP_ASKERS, nullptr, command.fast);
        findings.statesChecked = true;
        // A window that went away is a finding of its own, and no map of it is written as if
        // all went well.
        if (findings.states.gone) {
            run.error = "window " + name + " " + StatesFailure(findings.states);
            return run;
        }
        // Built again because the findings now hold the states' results, which the first list
        // lacks.
        checks = MapFindingLines(findings);
    }
    std::string grid = MapGridText(model, view);
    std::vector<std::pair<std::string, std::string>> files(1);
    if (!PictureFile(model, view, command.out, &files[0], &run.error))
        return run;
    // The band is the maximized window's own answers, in the own view's colours; a state that
    // was not checked or gave no answer has no band, and no picture.
    const HitMapModel& band = findings.states.maximized.band;
    // Total() of zero means there is no band to draw, so the second picture is skipped and the run
    // still succeeds.
    if (command.states && band.Total()) {
        files.emplace_back();
        if (!PictureFile(band, MAP_VIEW_OWN, MaximizedPictureName(command.out), &files.back(), &run.error))
            return run;
    }
    if (!command.legend.empty())
        files.push_back(
            {command.legend, WindowNameLine(target) + "\r\n" + MapLegendText(target, model, view, checks) + "\r\n"});
    if (!command.grid.empty())
        files.push_back({command.grid, grid});
    if (!command.json.empty()) {
        MapDocumentInput document;
        document.target = target;
        document.rect = r;
        document.model = &model;
        document.view = view;
        document.buttons = &buttons;
        document.findings = &findings;
        files.push_back({command.json, MapJsonText(document)});
    }
    // Comes before the comparison, so the outputs are there to look at when the grid differs from
    // the stored one.
    if (!WriteFilesWhole(files, &run.error))
        return run;
    char size[48];
    wsprintfA(size, " (%d x %d)", model.width, model.height);
    if (command.expect.empty()) {
        run.lines.push_back("mapped " + name + size + " into " + Quoted(command.out));
        run.exitCode = MAP_RUN_DONE;
        return run;
    }
    GridDifference d = CompareGrids(stored, grid);
    if (d.rows == 0) {
        run.lines.push_back("mapped " + name + size + ": the grid equals " + Quoted(command.expect));
        run.exitCode = MAP_RUN_DONE;
        return run;
    }
    run.lines = d.lines;
    char count[64];
    // The format is picked by count: 1 gives "1 row differs from ", 3 gives "3 rows differ from ".
    wsprintfA(count, d.rows == 1 ? "%d row differs from " : "%d rows differ from ", d.rows);
    run.lines.push_back(count + Quoted(command.expect));
    run.exitCode = MAP_RUN_DIFFERS;
    return run;
}

int RunCommandLine(const std::vector<std::string>& args)
{
    MapCommand command;
    MapRun run;
    // If parsing fails, run keeps its initial MAP_RUN_FAILED and the parser's error, and is
    // reported below like a failed run.
    if (ParseMapCommand(args, &command, &run.error))
        run = RunMapCommand(command);
    for (const std::string& line : run.lines)
        WriteLine(StreamHandle(STD_OUTPUT_HANDLE), line);
    // A differing grid is a result, not a failure: its rows go to the standard output, and the
    // error stream stays empty.
    if (run.exitCode == MAP_RUN_FAILED)
        WriteLine(StreamHandle(STD_ERROR_HANDLE), "hitscope: " + run.error);
    return run.exitCode;
}
