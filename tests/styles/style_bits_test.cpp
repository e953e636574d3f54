/*
 * Checks the style bit table against the system's own constants. For each style box, the check box
 * label is reduced to a constant's name, that name is looked up in a table built from the Windows
 * headers, and the bits found must equal the box's entry in StyleBits. The name's prefix then
 * decides which word StyleWordOf must report for the same index.
 */
#include "support/support.h"
#include "app/controls.h"
#include "model/state.h"
#include "styles/style_bits.h"
#include <cctype>
#include <string>

namespace {
// Names as the system's headers spell them; the last ones are not in every header.
#define NAMED(x) {#x, (DWORD)(x)}
struct Named {
    const char* name;
    DWORD bits;
};
// Row order is free because lookup goes by name. Bits could not serve as the key: WS_OVERLAPPED is
// 0, and WS_EX_TOPMOST and CS_DBLCLKS are both 0x8.
const Named kSystemNames[] = {
    NAMED(WS_DISABLED), NAMED(WS_SYSMENU), NAMED(WS_CHILD), NAMED(WS_POPUP),
    NAMED(WS_OVERLAPPED), NAMED(WS_BORDER), NAMED(WS_DLGFRAME), NAMED(WS_CAPTION),
    NAMED(WS_THICKFRAME), NAMED(WS_MINIMIZEBOX), NAMED(WS_MAXIMIZEBOX), NAMED(WS_VSCROLL),
    NAMED(WS_HSCROLL), NAMED(WS_CLIPCHILDREN), NAMED(WS_CLIPSIBLINGS), NAMED(WS_VISIBLE),
    NAMED(WS_MAXIMIZE), NAMED(WS_MINIMIZE), NAMED(WS_OVERLAPPEDWINDOW), NAMED(WS_POPUPWINDOW),
    NAMED(WS_EX_TOPMOST), NAMED(WS_EX_TOOLWINDOW), NAMED(WS_EX_APPWINDOW),
    NAMED(WS_EX_CLIENTEDGE), NAMED(WS_EX_STATICEDGE), NAMED(WS_EX_WINDOWEDGE),
    NAMED(WS_EX_DLGMODALFRAME), NAMED(WS_EX_CONTEXTHELP), NAMED(WS_EX_LEFTSCROLLBAR),
    NAMED(WS_EX_RTLREADING), NAMED(WS_EX_LAYOUTRTL), NAMED(WS_EX_NOINHERITLAYOUT),
    NAMED(WS_EX_RIGHT), NAMED(WS_EX_TRANSPARENT), NAMED(WS_EX_LAYERED), NAMED(WS_EX_COMPOSITED),
    NAMED(WS_EX_NOACTIVATE), NAMED(WS_EX_MDICHILD), NAMED(WS_EX_ACCEPTFILES),
    NAMED(WS_EX_CONTROLPARENT), NAMED(WS_EX_NOPARENTNOTIFY),
    NAMED(CS_NOCLOSE), NAMED(CS_DBLCLKS), NAMED(CS_HREDRAW), NAMED(CS_VREDRAW), NAMED(CS_OWNDC),
    NAMED(CS_PARENTDC), NAMED(CS_CLASSDC), NAMED(CS_GLOBALCLASS), NAMED(CS_BYTEALIGNCLIENT),
    NAMED(CS_BYTEALIGNWINDOW), NAMED(CS_SAVEBITS), NAMED(CS_DROPSHADOW), NAMED(CS_IME),
    {"CS_KEYCVTWINDOW", 0x4}, {"CS_NOKEYCVT", 0x100},
};
#undef NAMED

// "   ws_overlappedwindow" -> "WS_OVERLAPPEDWINDOW"; "ws_minimizebox, group" -> "WS_MINIMIZEBOX".
std::string NameOfLabel(const char* label)
{
    std::string name;
    const char* p = label;
    while (*p == ' ')
        ++p;
    // The cast keeps a negative char out of toupper, where it would be undefined behaviour.
    for (; *p && *p != ' ' && *p != ','; ++p)
        name += (char)toupper((unsigned char)*p);
    return name;
}
}  // namespace

// Every entry holds the bits of the system constant its box's label names, and the three
// ranges describe the style, extended style and class style words.
TEST(StyleBits, EachEntryHoldsTheBitsItsLabelNames)
{
    // Boxes count from 1, so slot 0 belongs to none and must stay 0.
    EXPECT_EQ(StyleBits[0], 0u);
    // A style box added without a row here stops the test before the loop.
    ASSERT_EQ(sizeof kSystemNames / sizeof kSystemNames[0], (size_t)STYLE_BOX_COUNT);
    for (int j = 1; j <= STYLE_BOX_COUNT; ++j) {
        // j is 1-based, so j = 1 reads the label at ID_FIRSTSTYLE's own offset from
        // CHECKBOX_FIRST_ID.
        const char* label = CheckBoxLabels[ID_FIRSTSTYLE - CHECKBOX_FIRST_ID + j - 1];
        std::string name = NameOfLabel(label);
        const Named* found = nullptr;
        for (const Named& n : kSystemNames)
            if (name == n.name)
                found = &n;
        // Must be an ASSERT, since found is dereferenced next.
        ASSERT_NE(found, nullptr) << "j=" << j << " label \"" << label << "\"";
        EXPECT_EQ(StyleBits[j], found->bits) << "j=" << j << " " << name;
        // Both prefixes are tested before the fallback, as WS_EX_ names also begin with WS_.
        StyleWord word = name.compare(0, 6, "WS_EX_") == 0 ? EXSTYLE_WORD
                         : name.compare(0, 3, "CS_") == 0  ? CLASS_STYLE_WORD
                                                           : STYLE_WORD;
        EXPECT_EQ(StyleWordOf(j), word) << "j=" << j << " " << name;
    }
}
