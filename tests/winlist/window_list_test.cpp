// Entries, depths, counters, the whole-list rebuild and handle parsing.
#include "winlist_support.h"
#include "winlist/window_list.h"
#include <set>

class WindowList : public InspectorTest {
protected:
    HWND Store() const { return Item(ID_STORE); }
};

TEST_F(WindowList, DepthCountsParentStepsToTheRoot)
{
    HWND top = MakePopup();
    HWND child = MakeChild(top, 1);
    HWND grandchild = MakeChild(child, 2);
    HWND gone = MakePopup(760, 320);
    DestroyWindow(gone);
    struct Case {
        const char* what;
        HWND window;
        int depth;
    } cases[] = {
        {"top-level", top, 0},
        {"child", child, 1},
        {"grandchild", grandchild, 2},
        {"destroyed window (no root)", gone, -1},
        {"no window at all", nullptr, -1},
    };
    for (const Case& c : cases) {
        char text[LIST_ENTRY_SIZE];
        EXPECT_EQ(FormatListEntry(c.window, text, sizeof text), c.depth) << c.what;
        EXPECT_EQ(std::string(text), ExpectedEntry(c.window, c.depth)) << c.what;
    }
    DestroyWindow(top);
}

TEST_F(WindowList, DepthStopsAtTheLimit)
{
    HWND top = MakePopup();
    HWND chain = top;
    for (int i = 0; i < LIST_MAX_DEPTH + 5; ++i)
        chain = MakeChild(chain, i + 1, 0, 0);
    char text[LIST_ENTRY_SIZE];
    EXPECT_EQ(FormatListEntry(chain, text, sizeof text), LIST_MAX_DEPTH);
    EXPECT_EQ(std::string(text), ExpectedEntry(chain, LIST_MAX_DEPTH));
    EXPECT_LT(strlen(text), (size_t)17);
    DestroyWindow(top);
}

TEST_F(WindowList, AddListEntryAppendsWithLowIdBitsAndCounts)
{
    HWND top = MakePopup();
    HWND child = MakeChild(top, 0x12345);
    HWND combo = Store();
    struct Case {
        HWND window;
        int depth;
        LRESULT data;  // the window's id, low 16 bits
        int topAdded;
    } cases[] = {
        {child, 1, 0x2345, 0},
        {top, 0, LOWORD(GetWindowLongA(top, GWL_ID)), 1},
        {child, 1, 0x2345, 0},  // a window may be listed twice
    };
    int all = ListCountAll, tops = ListCountTop;
    int index = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(AddListEntry(c.window, (LPARAM)combo), TRUE);
        all += 1;
        tops += c.topAdded;
        EXPECT_EQ(ListCountAll, all);
        EXPECT_EQ(ListCountTop, tops);
        ASSERT_EQ(ComboCount(combo), index + 1);
        EXPECT_EQ(ComboEntries(combo)[index], ExpectedEntry(c.window, c.depth));
        EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, index, 0), c.data);
        ++index;
    }
    DestroyWindow(top);
}

namespace {
BOOL CALLBACK CollectWindow(HWND w, LPARAM list)
{
    ((std::vector<HWND>*)list)->push_back(w);
    return TRUE;
}

// The depth a tree's root shows: 0 when it is its own root; the desktop window and the
// message-only parent have no root at all under Wine (-1).
int RootDepth(HWND root) { return GetAncestor(root, GA_ROOT) == root ? 0 : -1; }

// A tree as the test sees it: the root first, then what EnumChildWindows reports below it,
// and how many are at depth 0: the root's direct children, and the root when it is its own.
struct Tree {
    std::vector<HWND> windows;
    int tops = 0;
    bool operator==(const Tree& o) const { return windows == o.windows; }
};

Tree ReadTree(HWND root)
{
    Tree t;
    if (!root)
        return t;
    t.windows.push_back(root);
    EnumChildWindows(root, CollectWindow, (LPARAM)&t.windows);
    t.tops = RootDepth(root) == 0;
    for (size_t i = 1; i < t.windows.size(); ++i)
        if (GetAncestor(t.windows[i], GA_PARENT) == root)
            ++t.tops;
    return t;
}

HWND MessageOnlyParentOf(HWND messageWindow) { return GetAncestor(messageWindow, GA_PARENT); }
}  // namespace

TEST_F(WindowList, RebuildListsBothTreesOnceEachInOrder)
{
    // Windows of our own in both trees, at known depths.
    HWND top = MakePopup();
    HWND child = MakeChild(top, 7);
    HWND grandchild = MakeChild(child, 8);
    HWND messageOnly = CreateWindowExA(0, "Static", "m", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                                       GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(messageOnly, nullptr);
    HWND messageChild = CreateWindowExA(0, "Static", "mc", WS_CHILD, 0, 0, 5, 5, messageOnly,
                                        (HMENU)0x4321, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(messageChild, nullptr);
    HWND messageRoot = MessageOnlyParentOf(messageOnly);
    ASSERT_NE(messageRoot, nullptr);
    Flush();

    HWND combo = Store();
    Tree desk, msg;
    std::vector<std::string> entries;
    // Other programs on the desktop may create or destroy a window meanwhile: take the trees
    // before and after, and trust a round in which they did not move.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Tree deskBefore = ReadTree(GetDesktopWindow());
        Tree msgBefore = ReadTree(messageRoot);
        RebuildWindowList(combo);
        entries = ComboEntries(combo);
        desk = ReadTree(GetDesktopWindow());
        msg = ReadTree(messageRoot);
        if (desk == deskBefore && msg == msgBefore)
            break;
    }

    // The desktop tree, then the message-only tree, then the empty entry; nothing else.
    std::vector<HWND> expected = desk.windows;
    expected.insert(expected.end(), msg.windows.begin(), msg.windows.end());
    ASSERT_EQ(entries.size(), expected.size() + 1);
    EXPECT_EQ(entries.back(), "");
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(entries[i].substr(0, 13), Hex8(expected[i]) + "  :  ") << "entry " << i;
    std::set<std::string> handles;
    for (size_t i = 0; i + 1 < entries.size(); ++i)
        handles.insert(entries[i].substr(0, 8));
    EXPECT_EQ(handles.size(), expected.size()) << "a window listed twice";

    // Our windows with their depths, and an id's item data.
    auto indexOf = [&](HWND w) {
        for (size_t i = 0; i < expected.size(); ++i)
            if (expected[i] == w)
                return (int)i;
        return -1;
    };
    struct Known {
        HWND window;
        int depth;
        bool messageTree;
    } known[] = {
        {top, 0, false}, {child, 1, false}, {grandchild, 2, false},
        {GetDesktopWindow(), RootDepth(GetDesktopWindow()), false},
        {messageRoot, RootDepth(messageRoot), true}, {messageOnly, 0, true}, {messageChild, 1, true},
    };
    for (const Known& k : known) {
        int i = indexOf(k.window);
        ASSERT_GE(i, 0) << Hex8(k.window) << " not listed";
        EXPECT_EQ(i >= (int)desk.windows.size(), k.messageTree) << Hex8(k.window);
        EXPECT_EQ(entries[i], ExpectedEntry(k.window, k.depth));
    }
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, indexOf(messageChild), 0), 0x4321);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, indexOf(grandchild), 0), 8);

    // The statistics count each tree on its own; the counters end with the message-only tree.
    char stats[64];
    std::snprintf(stats, sizeof stats, "%d/%d, %d/%d", desk.tops, (int)desk.windows.size(), msg.tops,
                  (int)msg.windows.size());
    EXPECT_EQ(WindowText(combo), stats);
    EXPECT_EQ(ListCountAll, (int)msg.windows.size());
    EXPECT_EQ(ListCountTop, msg.tops);

    DestroyWindow(messageOnly);
    DestroyWindow(top);
}

TEST_F(WindowList, RebuildReplacesTheWholeList)
{
    HWND combo = Store();
    HWND top = MakePopup();
    AddListEntry(top, (LPARAM)combo);
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)"leftover");
    ListCountAll = 1000;
    ListCountTop = 1000;
    RebuildWindowList(combo);
    std::vector<std::string> first = ComboEntries(combo);
    RebuildWindowList(combo);
    std::vector<std::string> second = ComboEntries(combo);
    EXPECT_EQ(first, second);
    int emptyEntries = 0, topEntries = 0;
    for (const std::string& e : second) {
        EXPECT_NE(e, "leftover");
        emptyEntries += e.empty();
        topEntries += e == ExpectedEntry(top, 0);
    }
    EXPECT_EQ(emptyEntries, 1);
    EXPECT_EQ(topEntries, 1);
    // Counters start from zero at each rebuild: the statistics add up to the list.
    int a, b, c, d;
    ASSERT_EQ(std::sscanf(WindowText(combo).c_str(), "%d/%d, %d/%d", &a, &b, &c, &d), 4);
    EXPECT_EQ(b + d + 1, (int)second.size());
    EXPECT_LE(a, b);
    EXPECT_LE(c, d);
    EXPECT_TRUE(IsWindowVisible(combo)) << "drawing switched back on";
    DestroyWindow(top);
}

// ---- handle parsing ----

namespace {
// Digits count from '0'; from 'A' on, the same arithmetic as for 'a'..'f' and 'A'..'F' lands
// everything nine further on, modulo 16.
DWORD NibbleOf(unsigned char k) { return k < 0x41 ? k & 0xFu : (k + 9u) & 0xFu; }
}  // namespace

TEST(ParseHandle, ReadsEightCharactersFourBitsEach)
{
    struct Case {
        const char* text;
        DWORD value;
    } cases[] = {
        {"0001002A", 0x0001002A},
        {"ABCDEF09", 0xABCDEF09},
        {"abcdef09", 0xABCDEF09},
        {"AbCdEf09", 0xABCDEF09},
        {"FFFFFFFF", 0xFFFFFFFF},
        {"00000000", 0},
        {"        ", 0},
        {"GGGGGGGG", 0},
        {"gggggggg", 0},
        {"zzzzzzzz", 0x33333333},
        {"0000002A  :  1", 0x0000002A},  // only the first eight count
        {"1 G g z9", 0x10000039},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHandle(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseHandle, AcceptsEveryByteInEveryPosition)
{
    for (int k = 0; k < 256; ++k) {
        for (int pos = 0; pos < 8; ++pos) {
            char text[9] = "00000000";
            text[pos] = (char)k;
            DWORD expected = NibbleOf((unsigned char)k) << (4 * (7 - pos));
            ASSERT_EQ(ParseHandle(text), expected) << "byte " << k << " at " << pos;
        }
    }
}
