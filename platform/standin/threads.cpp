// The stand-in's threads and waits: CreateThread, WaitForSingleObject, slow answers of the volume
// query and the network, and the ending of the process with TerminateProcess.
//
// A thread made with CreateThread is a real thread, but the threads of the process take turns:
// exactly one of them runs at any moment, and the turn passes only where the platform could
// switch threads and the outcome is one the platform allows. A new thread runs first, inside
// CreateThread, until it ends or waits for a slow answer; the program's thread goes on then. A
// waiting thread goes on when the virtual clock reaches its answer's time, which the clock does
// only inside the program's Sleep and waits or a test's AdvanceClock. Every run is therefore the
// same, and a late answer lands exactly at its virtual time, also after the program has stopped
// waiting for it.
//
// On Windows and under Wine the threads really run side by side, and ExitProcess or
// TerminateProcess ends them wherever they are. On Windows a volume query of a mapped drive whose
// server is gone blocks the thread that asked, for up to half a minute. Under Wine 8 the label
// comes from its mount manager, which reads it once, when the Wine session starts: a query of the
// program is answered at once there (e2e/scenarios.py says more). The stand-in follows Windows: a
// slow answer holds up only the thread that asked for it.
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "standin_system.h"
#include "system_internal.h"
#include "ui_internal.h"

namespace standin {
namespace {

constexpr uint64_t kNoWake = UINT64_MAX;
// What GetCurrentProcess returns on Windows: a pseudo handle, not a real one.
const HANDLE kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

struct Thread {
    HANDLE handle = nullptr;
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID parameter = nullptr;
    ThreadView view{};
    bool waiting = false;       // waits for a slow answer
    uint64_t wakeAt = kNoWake;  // when that answer is due
    bool aborted = false;       // the reset cuts every wait short
    std::thread os;
};

struct State {
    std::vector<std::unique_ptr<Thread>> threads;
    std::map<char, DWORD> volumeDelays;
    DWORD networkDelay = 0;
    bool failCreate = false;
    std::vector<WaitCall> waits;
    std::vector<QueryView> queries;
    bool terminated = false;
    DWORD nextThreadId = 0x100;
};

// Never destroyed: a thread left waiting at the end of the test program must not be a joinable
// std::thread in a destructor.
State& Threads_() {
    static State* state = new State;
    return *state;
}

std::mutex baton;
std::condition_variable turnChanged;
Thread* turn = nullptr;  // the thread whose turn it is; null: the program's own
thread_local Thread* self = nullptr;

// Gives the turn to `thread` and waits until it gives it back (it ends or waits for an answer).
void RunUntilItYields(Thread* thread) {
    std::unique_lock<std::mutex> lock(baton);
    turn = thread;
    turnChanged.notify_all();
    turnChanged.wait(lock, [] { return turn == nullptr; });
}

// On a made thread: gives the turn back and waits until it is given again.
void YieldTurn(Thread* thread) {
    std::unique_lock<std::mutex> lock(baton);
    turn = nullptr;
    turnChanged.notify_all();
    turnChanged.wait(lock, [thread] { return turn == thread; });
}

void ThreadBody(Thread* thread) {
    self = thread;
    {
        std::unique_lock<std::mutex> lock(baton);
        turnChanged.wait(lock, [thread] { return turn == thread; });
    }
    try {
        thread->start(thread->parameter);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "standin: a thread made with CreateThread failed: %s\n", e.what());
        std::abort();
    }
    std::unique_lock<std::mutex> lock(baton);
    thread->view.ended = true;
    turn = nullptr;
    turnChanged.notify_all();
}

Thread* FindOpen(HANDLE handle) {
    for (auto& thread : Threads_().threads) {
        if (thread->handle == handle && thread->view.handleOpen) {
            return thread.get();
        }
    }
    return nullptr;
}

// The waiting thread whose answer is due first (of two due at once, the one made first).
Thread* NextToWake() {
    Thread* next = nullptr;
    for (auto& thread : Threads_().threads) {
        if (thread->waiting && thread->wakeAt != kNoWake && (!next || thread->wakeAt < next->wakeAt)) {
            next = thread.get();
        }
    }
    return next;
}

uint64_t AnswerTime(DWORD delay) { return delay == kNeverAnswers ? kNoWake : ui::Now64() + delay; }

}  // namespace

void SetVolumeAnswerDelay(char letter, DWORD ms) {
    Threads_().volumeDelays[static_cast<char>(detail::FoldAscii(static_cast<unsigned char>(letter)))] = ms;
}
void SetNetworkAnswerDelay(DWORD ms) { Threads_().networkDelay = ms; }
void FailCreateThread(bool fail) { Threads_().failCreate = fail; }

std::vector<ThreadView> Threads() {
    std::vector<ThreadView> views;
    for (auto& thread : Threads_().threads) {
        views.push_back(thread->view);
    }
    return views;
}

int RunningThreads() {
    int count = 0;
    for (auto& thread : Threads_().threads) {
        count += thread->view.ended ? 0 : 1;
    }
    return count;
}

int OpenThreadHandles() {
    int count = 0;
    for (auto& thread : Threads_().threads) {
        count += thread->view.handleOpen ? 1 : 0;
    }
    return count;
}

const std::vector<WaitCall>& Waits() { return Threads_().waits; }
const std::vector<QueryView>& Queries() { return Threads_().queries; }
bool ProcessTerminated() { return Threads_().terminated; }

void ResetThreads() {
    State& state = Threads_();
    if (self) {
        detail::Misuse("the stand-in reset from a thread made with CreateThread");
    }
    for (auto& thread : state.threads) {
        thread->aborted = true;
        while (!thread->view.ended) {
            RunUntilItYields(thread.get());
        }
        thread->os.join();
    }
    state.threads.clear();
    state.volumeDelays.clear();
    state.networkDelay = 0;
    state.failCreate = false;
    state.waits.clear();
    state.queries.clear();
    state.terminated = false;
}

namespace detail {

bool OnMadeThread() { return self != nullptr; }

bool AwaitAnswer(const std::string& root, const void* buffer, DWORD bufferSize) {
    State& state = Threads_();
    Thread* thread = self;
    if (thread && thread->aborted) {
        return false;
    }
    DWORD delay = state.networkDelay;
    if (!root.empty()) {
        auto found = state.volumeDelays.find(static_cast<char>(FoldAscii(static_cast<unsigned char>(root[0]))));
        delay = found == state.volumeDelays.end() ? 0 : found->second;
    }
    size_t index = state.queries.size();
    state.queries.push_back(QueryView{root, buffer, bufferSize, thread != nullptr, Now(), kNeverAnswers});
    if (delay != 0) {
        if (!thread) {
            // The program's own thread is blocked for as long: the clock moves on, and threads
            // whose answers fall due meanwhile run.
            if (delay == kNeverAnswers) {
                Misuse("a query on the program's own thread that never answers would hang");
            }
            ui::AdvanceTo(ui::Now64() + delay);
        } else {
            thread->waiting = true;
            thread->wakeAt = AnswerTime(delay);
            YieldTurn(thread);
            thread->waiting = false;
            thread->wakeAt = kNoWake;
            if (thread->aborted) {
                return false;
            }
        }
    }
    state.queries[index].answeredAt = Now();
    return true;
}

bool NextThreadWake(uint64_t* at) {
    Thread* next = NextToWake();
    if (!next) {
        return false;
    }
    *at = next->wakeAt;
    return true;
}

void RunThreadsDueBy(uint64_t now) {
    if (self) {
        Misuse("a thread made with CreateThread moved the clock (Sleep or a wait)");
    }
    for (Thread* next = NextToWake(); next && next->wakeAt <= now; next = NextToWake()) {
        RunUntilItYields(next);
    }
}

bool CloseThreadHandle(HANDLE handle) {
    Thread* thread = FindOpen(handle);
    if (!thread) {
        return false;
    }
    thread->view.handleOpen = false;  // the thread itself runs on, as on Windows
    return true;
}

}  // namespace detail
}  // namespace standin

using namespace standin;

// Checked by the conformance cases "CreateThread ..." (family "threads").
HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES security, size_t stackSize, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD creationFlags, LPDWORD threadId) {
    State& state = Threads_();
    if (self) {
        detail::Misuse("CreateThread from a made thread is not modelled");
    }
    if (!start) {
        detail::Misuse("CreateThread without a start routine");
    }
    if (creationFlags != 0) {
        detail::Misuse("CreateThread flags are not modelled (suspended threads, stack reservation)");
    }
    if (state.failCreate) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto made = std::make_unique<Thread>();
    Thread* thread = made.get();
    thread->handle = detail::NewHandleValue();
    thread->start = start;
    thread->parameter = parameter;
    thread->view = ThreadView{security != nullptr, stackSize, creationFlags, Now(), false, true};
    if (threadId) {
        *threadId = state.nextThreadId++;
    }
    state.threads.push_back(std::move(made));
    thread->os = std::thread(ThreadBody, thread);
    RunUntilItYields(thread);
    return thread->handle;
}

// Thread handles only: they are the only kernel objects the stand-in waits on.
// Checked by the conformance cases "WaitForSingleObject ..." (family "threads").
DWORD WINAPI WaitForSingleObject(HANDLE object, DWORD milliseconds) {
    State& state = Threads_();
    if (self) {
        detail::Misuse("WaitForSingleObject on a made thread is not modelled");
    }
    WaitCall call{milliseconds, Now(), WAIT_FAILED};
    Thread* thread = FindOpen(object);
    if (!thread) {
        state.waits.push_back(call);
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    uint64_t deadline = milliseconds == INFINITE ? kNoWake : ui::Now64() + milliseconds;
    uint64_t wake = 0;
    while (!thread->view.ended && detail::NextThreadWake(&wake) && wake <= deadline) {
        ui::AdvanceTo(wake);
    }
    if (!thread->view.ended) {
        if (milliseconds == INFINITE) {
            detail::Misuse("WaitForSingleObject INFINITE on a thread that never ends");
        }
        ui::AdvanceTo(deadline);
    }
    call.result = thread->view.ended ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
    state.waits.push_back(call);
    return call.result;
}

// Checked by the conformance cases "GetCurrentProcess ..." (family "threads").
HANDLE WINAPI GetCurrentProcess(void) { return kCurrentProcess; }

// Host only: ending the own process throws ProcessExit, as ExitProcess does.
// Checked through the conformance families "process", "shell", whose cases call it.
BOOL WINAPI TerminateProcess(HANDLE process, UINT exitCode) {
    if (process != kCurrentProcess) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Threads_().terminated = true;
    throw ProcessExit{exitCode};
}
