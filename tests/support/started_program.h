// A program started for a case or a benchmark and ended with the object, together with the
// programs it started. Its window may belong to one of those: a 32-bit registry editor on a
// 64-bit system starts the 64-bit one, which shows the window, and waits for it. Header only,
// Win32 alone, so that the benchmarks (which do not link the test library) use it too.
#pragma once
#include <windows.h>
#include <tlhelp32.h>
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

class StartedProgram {
public:
    explicit StartedProgram(const char* commandLine)
    {
        std::vector<char> line(commandLine, commandLine + strlen(commandLine) + 1);
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
            pi_ = PROCESS_INFORMATION();
    }
    ~StartedProgram()
    {
        if (!pi_.hProcess)
            return;
        // The programs it started first: once it is gone, nothing here would know of them.
        for (DWORD pid : Family()) {
            if (pid == pi_.dwProcessId)
                continue;
            if (HANDLE started = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
                TerminateProcess(started, 0);
                WaitForSingleObject(started, 5000);
                CloseHandle(started);
            }
        }
        TerminateProcess(pi_.hProcess, 0);
        WaitForSingleObject(pi_.hProcess, 5000);
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    bool started() const { return pi_.hProcess != nullptr; }

    // The first visible top-level window of the program or of one it started, waited for within
    // waitMs, once its owner has gone idle (within 10 s); nullptr if none showed. Messages sent
    // or posted to this thread meanwhile are taken: a program starting up may broadcast.
    HWND Window(DWORD waitMs = 25000) const
    {
        HWND found = nullptr;
        for (DWORD start = GetTickCount(); started() && !found; ) {
            const std::vector<DWORD> family = Family();
            WindowSearch search = {&family, nullptr};
            EnumWindows(Match, (LPARAM)&search);
            if ((found = search.found) != nullptr || GetTickCount() - start >= waitMs)
                break;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        if (!found)
            return nullptr;
        DWORD owner = 0;
        GetWindowThreadProcessId(found, &owner);
        if (HANDLE shows = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, owner)) {
            WaitForInputIdle(shows, 10000);
            CloseHandle(shows);
        }
        return found;
    }

private:
    // The program and those it started, and theirs: its handle, held here, keeps its id from
    // being reused meanwhile.
    std::vector<DWORD> Family() const
    {
        std::vector<DWORD> family = {pi_.dwProcessId};
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snap == INVALID_HANDLE_VALUE)
            return family;
        std::vector<std::pair<DWORD, DWORD>> parentAndChild;
        PROCESSENTRY32 e = {};
        e.dwSize = sizeof e;
        for (BOOL more = Process32First(snap, &e); more; more = Process32Next(snap, &e))
            parentAndChild.emplace_back(e.th32ParentProcessID, e.th32ProcessID);
        CloseHandle(snap);
        for (size_t known = 0; known < family.size(); ++known)
            for (const auto& pc : parentAndChild)
                if (pc.first == family[known] && std::find(family.begin(), family.end(), pc.second) == family.end())
                    family.push_back(pc.second);
        return family;
    }
    struct WindowSearch {
        const std::vector<DWORD>* pids;
        HWND found;
    };
    static BOOL CALLBACK Match(HWND w, LPARAM lp)
    {
        WindowSearch* s = (WindowSearch*)lp;
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        const bool theirs = std::find(s->pids->begin(), s->pids->end(), owner) != s->pids->end();
        if (theirs && IsWindowVisible(w) && !GetWindow(w, GW_OWNER))
            s->found = w;
        return !s->found;
    }
    PROCESS_INFORMATION pi_ = {};
};
