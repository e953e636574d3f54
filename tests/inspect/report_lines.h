// Helpers shared by the report and refresh tests: the report's lines, and counting the
// messages that reach a window of this process.
#pragma once
#include <windows.h>
#include "model/state.h"
#include "app/refresh.h"
#include "support/support.h"
#include <map>
#include <string>
#include <vector>

// The seven lines of a report, split at the blank lines between them.
inline std::vector<std::string> ReportLines(const std::string& report)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t end = report.find("\r\n\r\n", start);
        lines.push_back(report.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 4;
    }
}

// One refresh of the inspector with the cursor at (x, y); the report's lines afterwards.
inline std::vector<std::string> RefreshReportAt(HWND main, int x, int y)
{
    EXPECT_TRUE(PlaceCursor(x, y));
    RefreshCycle(main, 0);
    return ReportLines(WindowText(GetDlgItem(main, ID_REPORT)));
}

// The same once the window manager has w at (x, y) with the cursor there (CursorOver): for a
// window of another process, which is found before it is shown.
inline std::vector<std::string> RefreshReportOver(HWND main, HWND w, int x, int y)
{
    EXPECT_TRUE(CursorOver(w, POINT{x, y})) << "no window of " << (void*)w << " at " << x << ", " << y;
    RefreshCycle(main, 0);
    return ReportLines(WindowText(GetDlgItem(main, ID_REPORT)));
}

inline std::string Hex8(DWORD v)
{
    char s[16];
    wsprintfA(s, "%8.8lX", v);
    return s;
}

// Subclasses a window and counts every message it receives, until destroyed.
class MessageCounter {
public:
    explicit MessageCounter(HWND w) : w_(w)
    {
        SetPropA(w_, "counter", this);
        old_ = (WNDPROC)SetWindowLongPtrA(w_, GWLP_WNDPROC, (LONG_PTR)Proc);
    }
    ~MessageCounter()
    {
        if (IsWindow(w_)) {
            SetWindowLongPtrA(w_, GWLP_WNDPROC, (LONG_PTR)old_);
            RemovePropA(w_, "counter");
        }
    }
    MessageCounter(const MessageCounter&) = delete;
    MessageCounter& operator=(const MessageCounter&) = delete;
    int count(UINT msg) const
    {
        auto it = counts_.find(msg);
        return it == counts_.end() ? 0 : it->second;
    }
    void reset() { counts_.clear(); }

private:
    static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
    {
        MessageCounter* self = (MessageCounter*)GetPropA(w, "counter");
        ++self->counts_[msg];
        return CallWindowProcA(self->old_, w, msg, wp, lp);
    }
    HWND w_;
    WNDPROC old_ = nullptr;
    std::map<UINT, int> counts_;
};
