/*
 * Builds one JSON document from a map's model and its findings. MapJsonText gathers the findings
 * when the caller has none, then has a function for each section turn its part into a value and
 * stores them in the order they are to appear. Null is kept for what is unknown or does not apply,
 * so a script can tell it from a measured 0 or an empty list.
 */
#include "map/out/map_json.h"
#include "inspect/hit_codes.h"
#include "map/checks/border_check.h"
#include "map/checks/press_legend.h"
#include "win/wide_text.h"
#include <nlohmann/json.hpp>

// Indexed by CaptionButtons::source, so the order here must follow the values of that field.
const char* const kCaptionSourceKeys[2] = {"computed", "WM_GETTITLEBARINFOEX"};

// Keys stay in the order written, the order docs/command-line.md documents.
using Json = nlohmann::ordered_json;

namespace {

// Edges as left, top, right, bottom, not a position and a size.
Json RectArray(const RECT& r)
{
    return Json::array({r.left, r.top, r.right, r.bottom});
}

// Window handles carry 32 significant bits even in a 64-bit process, so the cast loses nothing;
// 0x1A2B is written as "0x00001A2B".
std::string HandleText(HWND w)
{
    char text[24];
    wsprintfA(text, "0x%08lX", (DWORD)(UINT_PTR)w);
    return text;
}

// The window that takes most of a part's presses from the mapped one (press view), or null.
Json CoveredBy(HWND w)
{
    // Both branches are wrapped in Json because the conditional operator needs one common type;
    // the same pattern is used wherever a value may be null.
    return w ? Json(HandleText(w)) : Json(nullptr);
}

std::string CodeName(int code)
{
    char name[16];
    HitCodeName(code, name, sizeof name);
    return name;
}

// The names whole, read wide and without a message to the window, as the command line finds it.
Json WindowSection(HWND target, const RECT& rect)
{
    Json window;
    window["handle"] = HandleText(target);
    window["class"] = ClassNameUtf8(target);
    window["title"] = WindowTitleUtf8(target);
    // The rectangle handed in, not a new reading: the window may have moved since it was mapped,
    // and the document has to match the model.
    window["rect"] = RectArray(rect);
    return window;
}

// A legend row's code: the slot's own code, or null for a row that stands for no one code
// ("(no answer)", "other code", the differ view's two rows).
Json SlotCode(int slot)
{
    // The first HIT_CODE_COUNT slots are the codes in order, slot 0 being HIT_CODE_FIRST; the
    // slots after them are the special rows.
    if (slot < HIT_CODE_COUNT)
        return slot + HIT_CODE_FIRST;
    return nullptr;
}

Json CodesSection(const HitMapModel& model, MapView view)
{
    Json codes = Json::array();
    for (const LegendRow& row : BuildLegend(model, view))
        codes.push_back(Json{{"code", SlotCode(row.slot)},
                             {"name", kMapSlots[row.slot].name},
                             {"points", row.count},
                             {"rect", RectArray(row.bounds)}});
    return codes;
}

// Writes straight into the document because its three keys stand at the top level. Both paths set
// the same three, so a script finds them whether or not the buttons are known.
void AddCaptionSections(Json& doc, const MapFindings& f)
{
    if (!f.buttonsKnown) {
        doc["caption_source"] = nullptr;
        doc["caption_buttons"] = Json::array();
        doc["snap_layouts"] = nullptr;
        return;
    }
    const CaptionButtons& buttons = f.buttons;
    doc["caption_source"] = kCaptionSourceKeys[buttons.source];
    Json list = Json::array();
    // One index serves the button table, the presence flags, the rectangles and the coverage, so
    // these must keep the same order. A button the window lacks is listed too, with "present"
    // false and a null "rect".
    for (int b = 0; b < CAPTION_BUTTON_COUNT; ++b) {
        const ButtonCoverage& c = f.coverage[b];
        list.push_back(Json{{"name", kCaptionButtons[b].name},
                            {"present", buttons.present[b]},
                            {"rect", buttons.present[b] ? RectArray(buttons.rect[b]) : Json(nullptr)},
                            {"code", kCaptionButtons[b].code},
                            {"inside", c.inside},
                            {"area", c.area},
                            {"outside", c.outside},
                            {"percent", PartPercent(c.inside, c.area)},
                            {"covered", c.covered},
                            {"covered_by", CoveredBy(c.coveredBy)}});
    }
    doc["caption_buttons"] = list;
    // A negative percentage means there is none to report and becomes null; 0 stays 0, a button
    // that cannot be reached at all.
    doc["snap_layouts"] = Json{{"reachable_percent", f.snap.percent >= 0 ? Json(f.snap.percent) : Json(nullptr)},
                               {"covered_by", CoveredBy(f.coverage[CAPTION_MAXIMIZE].coveredBy)},
                               {"text", f.snap.text}};
}

Json BordersSection(const BorderReport& report)
{
    Json zones = Json::array();
    for (int zone = 0; zone < BORDER_ZONE_COUNT; ++zone) {
        const ZoneReport& z = report.zone[zone];
        Json gaps = Json::array();
        for (const POINT& p : z.firstGaps)
            gaps.push_back(Json::array({p.x, p.y}));
        zones.push_back(Json{{"name", kBorderZones[zone].name},
                             {"code", kBorderZones[zone].code},
                             {"thinnest", z.thinnest},
                             {"thickest", z.thickest},
                             {"gaps", z.gaps},
                             {"first_gaps", gaps},
                             {"covered", z.covered},
                             {"covered_by", CoveredBy(z.coveredBy)}});
    }
    return Json{{"sizing", report.answersSizing}, {"zones", zones}};
}

// Press view: the windows that receive presses, the mapped one first; empty in the other views.
Json ReceiversSection(const MapFindings& f)
{
    Json list = Json::array();
    if (f.view != MAP_VIEW_PRESS)
        return list;
    for (const PressReceiver& r : f.receivers) {
        // The codes by which this window takes its presses, each with its number of points.
        Json takes = Json::array();
        for (const CodeCount& c : r.takes)
            takes.push_back(Json{{"code", c.code}, {"name", CodeName(c.code)}, {"points", c.count}});
        // A negative mark means the window has none; it is tested before it is used as an index
        // into kPressMarks.
        list.push_back(Json{{"handle", HandleText(r.window)},
                            {"class", r.className.empty() ? Json(nullptr) : Json(r.className)},
                            {"points", r.points},
                            {"rect", RectArray(r.bounds)},
                            {"takes", takes},
                            {"mark", r.mark < 0 ? Json(nullptr) : Json(kPressMarks[r.mark].name)}});
    }
    return list;
}

// ---- the states check ----

Json Sides(const int (&n)[SIDE_COUNT])
{
    Json sides;
    // Keyed by the side's name, so a reader does not depend on the order of the sides.
    for (int side = 0; side < SIDE_COUNT; ++side)
        sides[kWorkSideNames[side]] = n[side];
    return sides;
}

// "rect" depends on the move and "differ" on the answers, so a window that was moved but did not
// answer has a rectangle and a null "differ". "points" is written in either case.
Json NegativeSection(const NegativeState& n)
{
    const bool answered = n.outcome == STATE_ANSWERED;
    Json first = nullptr;
    // Stays null as well when the window answered but no first point was recorded.
    if (answered && n.hasFirst)
        first = Json{{"x", n.first.x}, {"y", n.first.y}, {"code", n.code}, {"was", n.was}};
    return Json{{"rect", n.moved ? RectArray(n.rect) : Json(nullptr)},
                {"points", n.points},
                {"differ", answered ? Json(n.differ) : Json(nullptr)},
                {"first", first}};
}

// Two conditions decide what is filled. Having been maximized gives the rectangle, the work area
// and the overhang; having answered gives the corner, the top row, the edges and the codes. A
// window that was maximized but did not answer thus has the first group and nulls for the second.
Json MaximizedSection(const MaximizedState& m)
{
    const bool answered = m.checked && m.outcome == STATE_ANSWERED;
    const bool placed = m.checked && m.maximized;
    Json corner = nullptr, topRow = nullptr, edges = nullptr, overhang = nullptr, codes = nullptr;
    if (answered) {
        // A corner that was asked but got no own answer keeps its coordinates, with null for code
        // and name, so the sentinel value does not reach the document as a code.
        const bool cornerAnswered = m.cornerCode != NO_OWN_ANSWER;
        corner = Json{{"x", m.corner.x},
                      {"y", m.corner.y},
                      {"code", cornerAnswered ? Json(m.cornerCode) : Json(nullptr)},
                      {"name", cornerAnswered ? Json(CodeName(m.cornerCode)) : Json(nullptr)}};
        topRow = Json{{"points", m.topRowPoints}, {"caption", m.topRowCaption}, {"sizing", m.topRowSizing}};
        edges = Sides(m.edgesSizing);
        // Becomes an array before the loop, so an answered check that found no codes gives []
        // where an unanswered one gives null.
        codes = Json::array();
        for (const BandCode& b : m.codes)
            codes.push_back(
                Json{{"code", b.code}, {"name", CodeName(b.code)}, {"points", b.points}, {"offscreen", b.offscreen}});
    }
    if (placed)
        overhang = Sides(m.overhang);
    // "reason" tells why the check was not made, so it is null once it was.
    return Json{{"checked", m.checked},
                {"reason", m.checked ? Json(nullptr) : Json(m.reason)},
                {"rect", placed ? RectArray(m.rect) : Json(nullptr)},
                {"work_area", placed ? RectArray(m.work) : Json(nullptr)},
                {"overhang", overhang},
                {"corner", corner},
                {"top_row", topRow},
                {"edges_sizing", edges},
                {"buttons", codes}};
}

// One null stands for the whole section when the check did not run; findings gathered by
// MapJsonText itself end up here.
Json StatesSection(const MapFindings& f)
{
    if (!f.statesChecked)
        return nullptr;
    return Json{{"negative", NegativeSection(f.states.negative)},
                {"maximized", MaximizedSection(f.states.maximized)},
                {"restored", f.states.restored}};
}

}  // namespace

// input.model must be set, as it is dereferenced at once. When findings are passed in, they must
// be for the same view as input.view: the legend rows follow input.view, while the receivers
// follow the view stored in the findings.
std::string MapJsonText(const MapDocumentInput& input)
{
    const HitMapModel& model = *input.model;
    // Declared outside the branch because the reference below may refer to it until the document
    // is written.
    MapFindings gathered;
    // The style is read from the window now, so on this path target should still exist.
    if (!input.findings)
        gathered = GatherMapFindings(input.buttons, model, (DWORD)GetWindowLongA(input.target, GWL_STYLE), input.view,
                                     input.target);
    const MapFindings& findings = input.findings ? *input.findings : gathered;
    // The assignments below set the order of the keys in the output; moving one moves its section.
    Json doc;
    doc["window"] = WindowSection(input.target, input.rect);
    doc["view"] = kMapViewKeys[input.view];
    doc["width"] = model.width;
    doc["height"] = model.height;
    doc["asked"] = model.Asked();
    doc["inferred"] = model.inferred;
    doc["codes"] = CodesSection(model, input.view);
    AddCaptionSections(doc, findings);
    doc["borders"] = BordersSection(findings.borders);
    doc["receivers"] = ReceiversSection(findings);
    doc["states"] = StatesSection(findings);
    // Every string is UTF-8 already; a byte that is not would be replaced, never thrown over.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}
