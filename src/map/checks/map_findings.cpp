/*
 * Runs the checks on one map into a MapFindings and later words that struct as legend lines
 * without going back to the map, leaving the states results for the caller to fill in.
 */
#include "map/checks/map_findings.h"

MapFindings GatherMapFindings(const CaptionButtons* buttons, const HitMapModel& model, DWORD style, MapView view,
                              HWND target)
{
    MapFindings f;
    f.view = view;
    f.style = style;
    if (buttons) {
        f.buttonsKnown = true;
        f.buttons = *buttons;
        for (int b = 0; b < CAPTION_BUTTON_COUNT; ++b)
            f.coverage[b] = CoverageOf(*buttons, (CaptionButton)b, model, view);
        // Reads the maximize coverage, so the loop above has to come first.
        f.snap = SnapLayoutsOf(*buttons, f.coverage[CAPTION_MAXIMIZE]);
    }
    f.borders = CheckBorders(model, view);
    if (view == MAP_VIEW_PRESS)
        f.receivers = PressReceivers(model, target);
    return f;
}

std::vector<std::string> MapFindingLines(const MapFindings& f)
{
    std::vector<std::string> lines;
    auto add = [&lines](const std::vector<std::string>& more) { lines.insert(lines.end(), more.begin(), more.end()); };
    if (f.view == MAP_VIEW_PRESS)
        add(PressReceiverLines(f.receivers));
    // Without known buttons the coverages are all zero and would read as real counts.
    if (f.buttonsKnown)
        add(CaptionButtonLinesOf(f.buttons, f.coverage));
    add(BorderLines(f.borders, f.style));
    if (f.statesChecked)
        add(StatesLines(f.states));
    return lines;
}
