#include "win/bounded_call.h"
#include "win/feedback.h"
#include <memory>
#include <utility>
#include <vector>

namespace {

// Shared by the waiting thread and the worker: whichever lets go last frees it, so a worker
// that outlives the wait still finds its callable and its event.
struct Job {
    std::function<void()> call;
    HANDLE done;
    explicit Job(std::function<void()> c) : call(std::move(c)), done(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
    ~Job() { if (done) CloseHandle(done); }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    bool Finished() const { return WaitForSingleObject(done, 0) == WAIT_OBJECT_0; }
};
using JobRef = std::shared_ptr<Job>;

// Jobs given up, by key; dropped once they end.
std::vector<std::pair<HWND, JobRef>> g_pending;

void DropFinished()
{
    for (size_t i = g_pending.size(); i-- > 0;)
        if (g_pending[i].second->Finished())
            g_pending.erase(g_pending.begin() + (long)i);
}

bool StillPending(HWND key)
{
    DropFinished();
    for (const auto& p : g_pending)
        if (p.first == key)
            return true;
    return false;
}

DWORD WINAPI RunJob(void* param)
{
    JobRef* ref = (JobRef*)param;
    (*ref)->call();
    SetEvent((*ref)->done);
    delete ref;
    return 0;
}

// Waits for the job up to ms, letting messages sent by other threads in meanwhile (as a
// thread blocked in SendMessage does); posted messages stay queued.
bool WaitFor(const Job& job, DWORD ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD elapsed = GetTickCount() - start;
        DWORD left = elapsed < ms ? ms - elapsed : 0;
        HANDLE done = job.done;
        DWORD r = MsgWaitForMultipleObjects(1, &done, FALSE, left, QS_SENDMESSAGE);
        if (r == WAIT_OBJECT_0)
            return true;
        if (r != WAIT_OBJECT_0 + 1 || left == 0)
            return job.Finished();
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

}  // namespace

bool OwnThreadWindow(HWND w)
{
    return GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId();
}

bool WindowAnswers(HWND w)
{
    DWORD_PTR result = 0;
    return SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, PROBE_WAIT_MS, &result) != 0;
}

bool RunBoundedWhile(HWND key, std::function<void()> call, DWORD ms, const std::function<bool()>& stillWorth)
{
    if (StillPending(key))
        return false;
    JobRef job = std::make_shared<Job>(std::move(call));
    if (!job->done)
        return false;
    JobRef* forWorker = new JobRef(job);
    HANDLE thread = CreateThread(nullptr, 0, RunJob, forWorker, 0, nullptr);
    if (!thread) {
        delete forWorker;
        return false;
    }
    CloseHandle(thread);
    bool finished = WaitFor(*job, ms);
    while (!finished && stillWorth && stillWorth())
        finished = WaitFor(*job, ms);
    if (!finished)
        g_pending.emplace_back(key, job);
    return finished;
}

bool RunBounded(HWND key, std::function<void()> call, DWORD ms)
{
    return RunBoundedWhile(key, std::move(call), ms, nullptr);
}

bool ActOnWindow(HWND w, std::function<void()> call)
{
    if (OwnThreadWindow(w)) {
        call();
        return true;
    }
    if (RunBounded(w, std::move(call)))
        return true;
    SoundBeep();
    return false;
}

int PendingWorkers()
{
    DropFinished();
    return (int)g_pending.size();
}
