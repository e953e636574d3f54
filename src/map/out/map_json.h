// The map as one JSON document for scripts: the window, the view's legend rows, the caption
// buttons with the snap layouts share, the resize borders, in the press view the windows
// that receive presses, and the states check (null where it did not run); UTF-8 throughout
// (titles and class names read wide, whole, whatever the code page), numbers as numbers.
// docs/command-line.md shows the document.
#pragma once
#include <windows.h>
#include <string>
#include "map/checks/caption_buttons.h"
#include "map/ask/hit_map.h"
#include "map/checks/map_findings.h"

// What the document describes. buttons may be null (not read): caption_source is then null,
// caption_buttons empty and snap_layouts null.
struct MapDocumentInput {
    HWND target = nullptr;
    RECT rect = {};  // the window rectangle that was mapped, screen coordinates
    const HitMapModel* model = nullptr;
    MapView view = MAP_VIEW_OWN;
    const CaptionButtons* buttons = nullptr;
    // The findings rendered (buttons then stands for findings->buttons); null: gathered here
    // from the model, without the states check ("states": null).
    const MapFindings* findings = nullptr;
};

// The document, indented by two spaces, ending with a line end.
std::string MapJsonText(const MapDocumentInput& input);

// The names the document gives the caption buttons' sources (the views are named by kMapViewKeys).
extern const char* const kCaptionSourceKeys[2];
