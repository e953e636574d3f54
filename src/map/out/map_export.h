// The map as files: the picture as a 32-bit BMP, the legend as text (the codes, then what the
// map says about the caption buttons and the resize borders), and the grid, a text of run-length
// pairs per pixel row that a plain diff compares.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "map/checks/caption_buttons.h"
#include "map/ask/hit_map.h"

// The caption-button lines (when the buttons are known) and the resize-border lines; in the
// press view, first the windows that take the presses (target: the mapped window): the lines
// of GatherMapFindings, for a caller that keeps no findings.
std::vector<std::string> MapCheckLines(const CaptionButtons* buttons, const HitMapModel& model, DWORD style,
                                       MapView view = MAP_VIEW_OWN, HWND target = nullptr);

// The legend: LegendText's heading and rows, then the check lines; lines end with CR LF
// between them, as the clipboard carries text.
std::string MapLegendText(HWND target, const HitMapModel& model, MapView view, const std::vector<std::string>& checks);

// One line per pixel row, top to bottom, each "CODE×COUNT" pairs separated by single spaces
// (the code's name, or its decimal value; "noanswer" where the window gave none, "unasked"
// where no question was asked; in the differ view "differ" or "same"), lines ending in CR LF.
// The "×" is UTF-8.
std::string MapGridText(const HitMapModel& model, MapView view = MAP_VIEW_OWN);
extern const char* const kGridTimes;  // "×" in UTF-8

// The view's picture at 1:1, top row first (0x00RRGGBB): each point as PixelAt gives it, and in
// the press view the outlines of the windows that take presses from the mapped one, drawn by
// the map window's own painter. The files and the copy are made from it.
std::vector<DWORD> MapPicturePixels(const HitMapModel& model, MapView view);

// A BMP file (file header, info header, bottom-up rows of 32-bit pixels) of MapPicturePixels.
std::vector<unsigned char> MapBitmapFile(const HitMapModel& model, MapView view);

// Rows of two grids that differ (CR LF or LF line ends alike): their count and, for the first
// `shown` of them, two lines each: the stored row and the row now.
struct GridDifference {
    int rows = 0;
    std::vector<std::string> lines;
};
enum { GRID_ROWS_SHOWN = 20 };
GridDifference CompareGrids(const std::string& stored, const std::string& now, int shown = GRID_ROWS_SHOWN);
