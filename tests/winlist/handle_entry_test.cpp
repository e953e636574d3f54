// Choosing a window by its handle in the store combo, the drop-down with Ctrl, and the combo's
// right and middle presses.
#include "winlist_support.h"
#include "win/feedback.h"
#include "winlist/window_list.h"
#include <cctype>

namespace {
std::string Lower(std::string s)
{
    // The cast keeps chars above 127 from reaching tolower as negative numbers, for which it is
    // undefined.
    for (char& c : s)
        c = (char)std::tolower((unsigned char)c);
    return s;
}

// A hexadecimal digit or letter as a key; letters arrive small, as typed without Shift.
void TypeHexKey(char c) { TapKey((WORD)std::toupper((unsigned char)c)); }

// Handles are mostly digits; case only matters for one with a letter in it.
HWND MakePopupWithLetterInHandle(std::vector<HWND>& made)
{
    // The popups stay open during the search, so no handle can come up twice. Each goes into made,
    // the unsuitable ones too, and the caller destroys them; after 64 without a letter the answer
    // is nullptr.
    for (int i = 0; i < 64; ++i) {
        HWND w = MakePopup(700 + i, 300);
        made.push_back(w);
        std::string hex = Hex8(w);
        if (hex.find_first_of("ABCDEF") != std::string::npos)
            return w;
    }
    return nullptr;
}
}  // namespace

// Fixture for choosing a window through the store combo. A lock shows in two places, TargetWindow
// and the check box, and the two helpers for checking look at both, so that a change to just one
// of them fails.
class HandleEntry : public InspectorTest {
protected:
    HWND Store() const { return Item(ID_STORE); }
    // Forget the lock, as if the user had unchecked the box.
    void Unlock()
    {
        // BM_SETCHECK sends no click notification, so TargetWindow has to be cleared by hand for
        // the two to agree.
        SendDlgItemMessageA(main_, ID_LOCK, BM_SETCHECK, BST_UNCHECKED, 0);
        TargetWindow = nullptr;
    }
    void ExpectLockedOn(HWND w, const char* what)
    {
        EXPECT_EQ(TargetWindow, w) << what;
        EXPECT_EQ(Check(ID_LOCK), BST_CHECKED) << what;
    }
    void ExpectUntouched(const char* what)
    {
        EXPECT_EQ(TargetWindow, nullptr) << what;
        EXPECT_EQ(Check(ID_LOCK), BST_UNCHECKED) << what;
    }
};

TEST_F(HandleEntry, EighthTypedCharacterLocksListsAndReports)
{
    HWND target = MakePopup();
    HWND combo = Store();
    HWND edit = ComboEdit(combo);
    ASSERT_NE(edit, nullptr);
    // Injected keys go to the focused window of the foreground thread, so both have to be in place
    // before the first key.
    SetForegroundWindow(main_);
    SetFocus(edit);
    Flush();
    ASSERT_EQ(GetFocus(), edit) << "the combo's edit field takes the keyboard focus";
    SetWindowTextA(combo, "");
    std::string handle = Hex8(target);
    std::string before = Report();
    long beeps = BeepCount();
    // Seven characters are not yet a handle. After each one the lock, the list and, below, the
    // report must be as before.
    for (int i = 0; i < 7; ++i) {
        TypeHexKey(handle[i]);
        Flush();
        ExpectUntouched(("after character " + std::to_string(i + 1)).c_str());
        EXPECT_EQ(ComboCount(combo), 0);
    }
    // The field keeps the small letters as typed; nothing has replaced the text so far.
    EXPECT_EQ(WindowText(combo), Lower(handle.substr(0, 7)));
    EXPECT_EQ(Report(), before);

    TypeHexKey(handle[7]);
    Flush();
    ExpectLockedOn(target, "after the eighth character");
    ASSERT_EQ(ComboCount(combo), 1) << "the window's entry is appended";
    // The entry was not in the list, so the eighth character adds it, selects it and writes the
    // report, without a beep.
    EXPECT_EQ(ComboEntries(combo)[0], ExpectedEntry(target, 0));
    EXPECT_EQ(ComboSelection(combo), 0);
    EXPECT_NE(Report().find(handle), std::string::npos) << Report();
    EXPECT_EQ(BeepCount(), beeps);
    DestroyWindow(target);
}

TEST_F(HandleEntry, LaterEditsRunAgainOnTheSameFirstEight)
{
    HWND target = MakePopup();
    HWND other = MakePopup(760, 420);
    HWND combo = Store();
    std::string handle = Hex8(target);
    // Another window is listed first, so the target lands at index 1 and a selection left at 0
    // would be noticed.
    AddListEntry(other, (LPARAM)combo);

    TypeIntoStore(main_, handle.c_str());
    ExpectLockedOn(target, "eight characters");
    int count = ComboCount(combo);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ComboSelection(combo), 1);

    // What follows the eighth character does not matter: the tail of a real entry, letters that
    // are not hexadecimal digits and a blank lead to the same window.
    const char* tails[] = {"  :  0", "x", "zzzz", " "};
    for (const char* tail : tails) {
        // Without taking the lock off, the check after the next typing would pass on the lock of
        // the round before.
        Unlock();
        TypeIntoStore(main_, (handle + tail).c_str());
        ExpectLockedOn(target, tail);
        EXPECT_EQ(ComboCount(combo), count) << "the entry exists already: " << tail;
        EXPECT_EQ(ComboSelection(combo), 1) << tail;
    }
    // Seven characters of it do nothing: no lock, no beep, no entry gone.
    Unlock();
    long beeps = BeepCount();
    TypeIntoStore(main_, handle.substr(0, 7).c_str());
    ExpectUntouched("seven characters");
    EXPECT_EQ(BeepCount(), beeps);
    EXPECT_EQ(ComboCount(combo), count);
    DestroyWindow(target);
    DestroyWindow(other);
}

// While locked on one window, a typed or chosen handle moves the lock to the other as F8
// would: listed, selected and reported, with no locked command run on the way.
TEST_F(HandleEntry, HandleWhileLockedOnAnotherWindowMovesTheLock)
{
    HWND combo = Store();
    HWND first = MakePopup();
    HWND second = MakePopup(760, 420);
    AddListEntry(first, (LPARAM)combo);
    TargetWindow = first;
    SendDlgItemMessageA(main_, ID_LOCK, BM_SETCHECK, BST_CHECKED, 0);
    // A marker in place of a scan result; a scan would overwrite it, so finding it unchanged below
    // shows that none ran.
    lstrcpyA(RegionText, "earlier scan");
    // Off the table and off both windows: a locked F8 there would repeat the last scan.
    ASSERT_TRUE(PlaceCursor(1200, 1000));
    long beeps = BeepCount();

    TypeIntoStore(main_, Hex8(second).c_str());
    ExpectLockedOn(second, "typed");
    // The old window keeps its entry and the new one is appended, so moving the lock removes
    // nothing.
    EXPECT_EQ(ComboEntries(combo), (std::vector<std::string>{ExpectedEntry(first, 0), ExpectedEntry(second, 0)}));
    EXPECT_EQ(ComboSelection(combo), 1);
    EXPECT_NE(Report().find(Hex8(second)), std::string::npos) << Report();
    EXPECT_STREQ(RegionText, "earlier scan") << "no scan ran";
    EXPECT_TRUE(ThreadWindowsOfClass("HTShape").empty());

    // The way back goes through choosing in the list instead of typing, and must end in the same
    // state.
    ChooseInStore(main_, 0);
    ExpectLockedOn(first, "chosen");
    EXPECT_EQ(ComboSelection(combo), 0);
    EXPECT_NE(Report().find(Hex8(first)), std::string::npos) << Report();
    EXPECT_EQ(BeepCount(), beeps);
    DestroyWindow(first);
    DestroyWindow(second);
}

TEST_F(HandleEntry, SmallAndCapitalLettersNameTheSameWindow)
{
    std::vector<HWND> made;
    HWND target = MakePopupWithLetterInHandle(made);
    ASSERT_NE(target, nullptr) << "a window handle with a letter in it comes up";
    std::string handle = Hex8(target);
    std::string mixed = handle;
    // Lowers the characters at even positions. For 000A0B1C the letters stand at 3, 5 and 7, so
    // mixed stays as it was; for 00A0B1C0 it becomes 00a0b1c0. Depending on the handle it may thus
    // equal one of the other two spellings.
    for (size_t i = 0; i < mixed.size(); i += 2)
        mixed[i] = (char)std::tolower((unsigned char)mixed[i]);
    for (const std::string& typed : {handle, Lower(handle), mixed}) {
        Unlock();
        TypeIntoStore(main_, typed.c_str());
        ExpectLockedOn(target, typed.c_str());
    }
    // Takes along the popups that were made only in search of a letter.
    for (HWND w : made)
        DestroyWindow(w);
}

TEST_F(HandleEntry, TypedHandleOfNoWindowDeletesFirstMatchingEntryAndBeeps)
{
    HWND combo = Store();
    HWND live = MakePopup();
    HWND dead = MakePopup(760, 320);
    // Dies with its parent but has a handle of its own, so its entry has to survive the deleting.
    HWND deadChild = MakeChild(dead, 3);
    AddListEntry(live, (LPARAM)combo);
    AddListEntry(dead, (LPARAM)combo);
    AddListEntry(deadChild, (LPARAM)combo);
    // The same window listed twice, so that it can be seen that one typing removes one entry and
    // that it is the first.
    AddListEntry(dead, (LPARAM)combo);
    std::string deadEntry = ExpectedEntry(dead, 0);
    DestroyWindow(dead);
    // The rest rests on the handle naming no window; were the value already in use again, typing
    // it would lock.
    ASSERT_FALSE(IsWindow(dead));
    std::string typed = Lower(Hex8(dead));

    // Each round removes the first entry of the dead handle; the last finds none and still beeps.
    struct Round {
        std::vector<std::string> left;
    } rounds[] = {
        {{ExpectedEntry(live, 0), ExpectedEntry(deadChild, 1), deadEntry}},
        {{ExpectedEntry(live, 0), ExpectedEntry(deadChild, 1)}},
        {{ExpectedEntry(live, 0), ExpectedEntry(deadChild, 1)}},
    };
    for (const Round& r : rounds) {
        long beeps = BeepCount();
        TypeIntoStore(main_, typed.c_str());
        // One beep per typing, whether or not there was an entry to delete.
        EXPECT_EQ(BeepCount(), beeps + 1);
        EXPECT_EQ(ComboEntries(combo), r.left);
        ExpectUntouched("no window");
    }
    DestroyWindow(live);
}

TEST_F(HandleEntry, ChoosingEntriesLocksDeletesStaleOnesAndIgnoresTheEmptyOne)
{
    HWND combo = Store();
    HWND live = MakePopup();
    RebuildWindowList(combo);
    // A stale entry: a window listed and gone.
    HWND dead = MakePopup(760, 320);
    AddListEntry(dead, (LPARAM)combo);
    DestroyWindow(dead);
    std::vector<std::string> entries = ComboEntries(combo);
    ASSERT_GE(entries.size(), 3u);
    // The rebuilt list ends with an empty entry and the stale one was appended after it, so the
    // empty one is last but one.
    int emptyIndex = (int)entries.size() - 2;
    ASSERT_EQ(entries[emptyIndex], "");

    long beeps = BeepCount();
    // The empty entry names no handle, so it is neither locked on nor deleted, and there is no
    // beep.
    ChooseInStore(main_, emptyIndex);
    ExpectUntouched("the empty entry");
    EXPECT_EQ(ComboEntries(combo), entries);
    EXPECT_EQ(BeepCount(), beeps);

    ChooseInStore(main_, (int)entries.size() - 1);
    ExpectUntouched("the stale entry");
    // The stale entry was the last, so taking the last one off the copy gives the list expected
    // now.
    entries.pop_back();
    EXPECT_EQ(ComboEntries(combo), entries);
    EXPECT_EQ(BeepCount(), beeps + 1);

    // The position depends on which windows the desktop holds, so the entry is looked up by its
    // text.
    int liveIndex = -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == ExpectedEntry(live, 0))
            liveIndex = (int)i;
    ASSERT_GE(liveIndex, 0);
    ChooseInStore(main_, liveIndex);
    ExpectLockedOn(live, "a listed window");
    EXPECT_EQ(ComboCount(combo), (int)entries.size());
    EXPECT_EQ(ComboSelection(combo), liveIndex);
    EXPECT_EQ(BeepCount(), beeps + 1);
    DestroyWindow(live);
}

// A chosen stale entry is matched whole: "…  :  1" begins "…  :  12", listed first, which stays.
TEST_F(HandleEntry, ChosenStaleEntryGoesAloneNotADeeperOneOfItsHandle)
{
    HWND combo = Store();
    HWND top = MakePopup();
    HWND parent = top;
    // Eleven children, each inside the one before, bring parent to depth 11 and leaf to depth 12.
    for (int i = 0; i < 11; ++i)
        parent = MakeChild(parent, 100 + i, 0, 0);
    HWND leaf = MakeChild(parent, 0x55);
    AddListEntry(leaf, (LPARAM)combo);
    // Moves the leaf directly under the popup, so its second entry says depth 1 while the first
    // keeps 12.
    SetParent(leaf, top);
    AddListEntry(leaf, (LPARAM)combo);
    const std::vector<std::string> listed = {ExpectedEntry(leaf, 12), ExpectedEntry(leaf, 1)};
    ASSERT_EQ(ComboEntries(combo), listed);
    // Destroying the popup destroys its children too, the leaf among them; both entries are stale
    // from here on.
    DestroyWindow(top);
    ASSERT_FALSE(IsWindow(leaf));
    long beeps = BeepCount();
    // The shorter entry is chosen. A search by beginning would find the one of depth 12 first and
    // delete that.
    ChooseInStore(main_, 1);
    EXPECT_EQ(ComboEntries(combo), std::vector<std::string>{listed[0]});
    EXPECT_EQ(BeepCount(), beeps + 1);
    ExpectUntouched("a stale entry");
}

TEST_F(HandleEntry, DropDownRebuildsOnlyWithCtrl)
{
    HWND combo = Store();
    // Keys reach this thread's key state only while it has the keyboard focus.
    SetForegroundWindow(main_);
    // CB_SHOWDROPDOWN sends the combo's parent the drop-down notification, so the message is
    // enough to run the handler; the focus is there for the key state.
    SetFocus(ComboEdit(combo));
    Flush();
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    Flush();
    EXPECT_EQ(ComboCount(combo), 0) << "no Ctrl, no rebuild";
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);

    // Under Wine an injected key is now and then lost: pressed again, as a user would.
    bool held = false;
    for (int press = 0; press < 3 && !held; ++press) {
        // Released first, so that each try is a new press even if the last one arrived late.
        KeyUp(VK_CONTROL);
        Flush();
        KeyDown(VK_CONTROL);
        // A negative value has the high bit set, meaning the key is down. GetKeyState follows the
        // messages this thread has taken from its queue, hence the pumping while waiting.
        held = PumpUntil([] { return GetKeyState(VK_CONTROL) < 0; }, 1000);
    }
    ASSERT_TRUE(held) << "the injected Ctrl reaches this thread's key state";
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // Released before the checks, so that a failing one cannot leave Ctrl held for later tests.
    KeyUp(VK_CONTROL);
    Flush();
    std::vector<std::string> entries = ComboEntries(combo);
    ASSERT_GE(entries.size(), 2u);
    // The rebuilt list begins with the desktop window and ends with the empty entry.
    EXPECT_EQ(entries.front().substr(0, 8), Hex8(GetDesktopWindow()));
    EXPECT_EQ(entries.back(), "");
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(HandleEntry, MiddlePressRebuildsAndDropsTheList)
{
    HWND combo = Store();
    // An entry that no window gives; it must be gone, since rebuilding replaces the list and does
    // not add to it.
    SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)"old");
    EXPECT_EQ(StoreCombo_OnMiddlePress(main_), 1);
    std::vector<std::string> entries = ComboEntries(combo);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries.front().substr(0, 8), Hex8(GetDesktopWindow()));
    EXPECT_EQ(entries.back(), "");
    int mainEntries = 0;
    for (const std::string& e : entries) {
        EXPECT_NE(e, "old");
        // Adds 1 for each match, so that a main window listed twice is caught as well as a missing
        // one.
        mainEntries += e == ExpectedEntry(main_, 0);
    }
    EXPECT_EQ(mainEntries, 1);
    int a, b, c, d;
    // Four numbers read means that the text has this form; the numbers themselves vary with the
    // desktop and are not compared.
    EXPECT_EQ(std::sscanf(WindowText(combo).c_str(), "%d/%d, %d/%d", &a, &b, &c, &d), 4) << WindowText(combo);
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST_F(HandleEntry, RightPressRestoresTheStoredLowIdBitsWhileTheDepthHolds)
{
    HWND combo = Store();
    HWND top = MakePopup();
    // The id needs more than 16 bits so that the cut shows: 0x12345 & 0xFFFF = 0x2345 is what
    // comes back.
    HWND target = MakeChild(top, 0x12345);
    HWND sibling = MakeChild(top, 9, 80, 5);
    AddListEntry(target, (LPARAM)combo);
    TargetWindow = target;
    SendDlgItemMessageA(main_, ID_LOCK, BM_SETCHECK, BST_CHECKED, 0);

    // The steps run on one window and build on each other. The entry was listed at depth 1; under
    // the sibling the depth is 2, the entry no longer matches and nothing is written. Back under
    // the popup it matches again, so the stored entry has not been lost.
    struct Step {
        const char* what;
        HWND newParent;  // nullptr: stays where it is
        bool restored;
    } steps[] = {
        {"same depth", nullptr, true},
        {"same depth, again", nullptr, true},
        {"moved one level down", sibling, false},
        {"back at its listed depth", top, true},
    };
    for (const Step& s : steps) {
        if (s.newParent)
            SetParent(target, s.newParent);
        // A value differing from the stored one, set again at each step, so that a restoring can
        // be told from an id left alone.
        SetWindowLongA(target, GWL_ID, 0x777);
        long beeps = BeepCount();
        // The target counts its messages. More WM_NCCALCSIZE after a restoring shows that the
        // frame was worked out anew; without one the count must stand still.
        int frames = ScriptedMessageCount(target, WM_NCCALCSIZE);
        EXPECT_EQ(StoreCombo_OnRightPress(main_), 1) << s.what;
        EXPECT_EQ(GetWindowLongA(target, GWL_ID), s.restored ? 0x2345 : 0x777) << s.what;
        EXPECT_EQ(BeepCount(), beeps + (s.restored ? 1 : 0)) << s.what;
        EXPECT_EQ(ScriptedMessageCount(target, WM_NCCALCSIZE) > frames, s.restored) << s.what;
    }
    DestroyWindow(top);
}

TEST_F(HandleEntry, RightPressMatchesTheWholeEntryNotADeeperOne)
{
    // Listed at depth 10, now at depth 1: "…  :  1" begins "…  :  10" but is not its entry.
    HWND combo = Store();
    HWND top = MakePopup();
    HWND parent = top;
    for (int i = 0; i < 9; ++i)
        parent = MakeChild(parent, 100 + i, 0, 0);
    // Nine nested children bring parent to depth 9, so this one is at 10.
    HWND target = MakeChild(parent, 0x55);
    char text[LIST_ENTRY_SIZE];
    // The return value is the depth written into the entry; both checks make sure the two texts
    // differ as the test needs.
    ASSERT_EQ(FormatListEntry(target, text, sizeof text), 10);
    AddListEntry(target, (LPARAM)combo);
    SetParent(target, top);
    ASSERT_EQ(FormatListEntry(target, text, sizeof text), 1);
    SetWindowLongA(target, GWL_ID, 0x777);
    TargetWindow = target;
    long beeps = BeepCount();
    // The press reports itself handled even though no entry fits, and leaves both id and beep
    // count alone.
    EXPECT_EQ(StoreCombo_OnRightPress(main_), 1);
    EXPECT_EQ(GetWindowLongA(target, GWL_ID), 0x777);
    EXPECT_EQ(BeepCount(), beeps);
    DestroyWindow(top);
}

TEST_F(HandleEntry, RightPressWithAnEmptyListDoesNothing)
{
    HWND top = MakePopup();
    // A target is set, so it is the missing entry that stops the press here, not the missing
    // window.
    TargetWindow = top;
    long beeps = BeepCount();
    EXPECT_EQ(StoreCombo_OnRightPress(main_), 1);
    EXPECT_EQ(BeepCount(), beeps);
    DestroyWindow(top);
}
