/*
 * Checks how hit-test codes map to names and rows, and when a lookup changes RareCode. Codes -2 to
 * 21 have a name and the row code + 3; any other code is written as its decimal digits and gets
 * row 0. A lookup with second argument 1 stores such an unnamed code in RareCode, while one with 0
 * leaves RareCode as it was.
 */
#include "inspect/hit_codes.h"
#include "model/state.h"
#include <climits>
#include <gtest/gtest.h>

TEST(HitCodes, NamesAndRows)
{
    struct Case { int code; const char* name; int row; } cases[] = {
        {-2, "HTERROR", 1},       {-1, "HTTRANSPARENT", 2}, {0, "HTNOWHERE", 3},
        {1, "HTCLIENT", 4},       {2, "HTCAPTION", 5},      {3, "HTSYSMENU", 6},
        {4, "HTGROWBOX", 7},      {5, "HTMENU", 8},         {6, "HTHSCROLL", 9},
        {7, "HTVSCROLL", 10},     {8, "HTMINBUTTON", 11},   {9, "HTMAXBUTTON", 12},
        {10, "HTLEFT", 13},       {11, "HTRIGHT", 14},      {12, "HTTOP", 15},
        {13, "HTTOPLEFT", 16},    {14, "HTTOPRIGHT", 17},   {15, "HTBOTTOM", 18},
        {16, "HTBOTTOMLEFT", 19}, {17, "HTBOTTOMRIGHT", 20}, {18, "HTBORDER", 21},
        {19, "HTOBJECT", 22},     {20, "HTCLOSE", 23},      {21, "HTHELP", 24},
        {22, "22", 0},            {-3, "-3", 0},
        {100, "100", 0},          {INT_MIN, "-2147483648", 0}, {INT_MAX, "2147483647", 0},
    };
    for (const Case& c : cases) {
        char text[16] = "garbage";
        HitCodeName(c.code, text, sizeof text);
        EXPECT_STREQ(text, c.name) << "code " << c.code;
        // A stored code would overwrite this 7, so the check below notices it for every case
        // except code 7 itself.
        RareCode = 7;
        EXPECT_EQ(HitCodeRow(c.code, 0), c.row) << "code " << c.code;
        EXPECT_EQ(RareCode, 7) << "update clear never changes RareCode, code " << c.code;
    }
}

TEST(HitCodes, RareCodeRule)
{
    RareCode = 0;
    EXPECT_EQ(HitCodeRow(100, 1), 0);
    EXPECT_EQ(RareCode, 100);
    EXPECT_EQ(HitCodeRow(100, 1), 0);
    EXPECT_EQ(RareCode, 100);
    EXPECT_EQ(HitCodeRow(101, 0), 0);
    EXPECT_EQ(RareCode, 100);
    // Even with second argument 1, the named codes leave the earlier 100 in place.
    for (int named = -2; named <= 21; ++named) {
        EXPECT_EQ(HitCodeRow(named, 1), named + 3);
        EXPECT_EQ(RareCode, 100);
    }
    EXPECT_EQ(HitCodeRow(INT_MIN, 1), 0);
    EXPECT_EQ(RareCode, INT_MIN);
}
