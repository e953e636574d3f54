// The map from a command line, for build scripts:
//
//   hitscope.exe /map WINDOW /out FILE.bmp|FILE.png [/legend FILE.txt] [/grid FILE.txt]
//                [/json FILE.json] [/expect FILE.txt] [/view own|default|differ|press] [/states]
//                [/fast]
//   hitscope.exe /?
//
// WINDOW is a handle (0x...), class=NAME or title=TEXT (the one visible top-level window with
// that class, compared without regard to case as the system compares class names, or with
// exactly that title; any script). Every text here is UTF-8: the arguments (read from the
// wide command line), file names, the messages, and the legend file, which opens with a line
// naming the window by handle, title and class. The map is asked
// as the map window asks it; the picture is written as a 32-bit BMP or a PNG (by the name's
// extension), the legend and the grid as text, the legend and checks as JSON, all of the view
// /view picks (own when left out). /expect compares that view's grid with a stored one. Exit
// codes: 0 done (and the grid equals the stored one), 1 the grid differs (the differing rows
// are printed, at most 20, and their count), 2 bad arguments, no such window, a window that
// does not answer or goes away, a file that cannot be read or written; each failure prints one
// line naming what is wrong. Files are written whole or not at all. No window is opened.
// /states runs the states check after the map (the grid and /expect stay the map of the window
// as it stood): the legend and the JSON carry its results, /out's picture gets a sibling with
// the maximized band; its findings leave the exit code as the map's, except a window that goes
// away during the check (exit 2, one line, no file). /? prints the usage, one line per switch,
// and exits 0. /fast makes the map (and each map of /states) the fast map
// (map/ask/fast_map): the legend opens with how many points were asked, the JSON carries
// "asked" and "inferred"; without it every point is asked, so stored grids keep their meaning.
#pragma once
#include <windows.h>
#include <string>
#include <utility>
#include <vector>

enum { MAP_RUN_DONE = 0, MAP_RUN_DIFFERS = 1, MAP_RUN_FAILED = 2 };

extern const char* const kMapUsage;

struct MapCommand {
    std::string window, out, legend, grid, json, expect;
    std::string view;  // a name of kMapViewKeys, "" for the own view
    bool states = false;
    bool fast = false;  // /fast: ask where the answers can change, infer the rest
    bool help = false;  // /?: the usage
};

// What /? prints: the usage, one line per switch, the exit codes.
std::vector<std::string> MapUsageLines();
// Where /states puts the maximized band's picture: "map.png" -> "map.maximized.png".
std::string MaximizedPictureName(const std::string& out);

// Options in any order, each once, named with "/" or "-" in any case; values in UTF-8. False with a one-line
// error (without the program's name) when the arguments are not a map command.
bool ParseMapCommand(const std::vector<std::string>& args, MapCommand* command, std::string* error);

// The window WINDOW names, or nullptr with a one-line error; several matches are listed, each
// with its whole title.
HWND FindMapTarget(const std::string& named, std::string* error);

// Writes every file whole: each to a temporary file beside it first, then all renamed over
// their names. On any failure no temporary file is left and no named file is touched by the
// failing step; the error names the file and the system's reason.
bool WriteFilesWhole(const std::vector<std::pair<std::string, std::string>>& files, std::string* error);

struct MapRun {
    int exitCode = MAP_RUN_FAILED;
    std::vector<std::string> lines;  // for the standard output
    std::string error;               // for the standard error when the run failed
};
// Runs a parsed command on this thread (which takes the messages sent to it meanwhile, so the
// window may be one of its own).
MapRun RunMapCommand(const MapCommand& command);

// The arguments after the program's name (UTF-8): parses, runs, prints (to the handles the
// program was started with, in UTF-8, else to the console of the program that started it, as
// characters) and returns the exit code.
int RunCommandLine(const std::vector<std::string>& args);
