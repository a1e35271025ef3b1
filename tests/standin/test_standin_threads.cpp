// The stand-in's threads under the virtual clock: a new thread runs at once until it ends or waits
// for a slow answer; the answer comes at its virtual time, inside the program's waits and sleeps;
// WaitForSingleObject's timeout and results; each thread's own last error; the reset; the end of
// the process.
#include <stdexcept>
#include <string>

#include "launcher_fixture.h"

namespace {

constexpr DWORD kNever = standin::kNeverAnswers;

// What a thread saw: the answer of its volume query of D:, its last error and when it answered.
struct Probe {
    BOOL answer = -1;
    DWORD error = 0;
    DWORD at = 0;
    char label[16] = {};
};

DWORD WINAPI AskD(LPVOID parameter) {
    auto* probe = static_cast<Probe*>(parameter);
    probe->answer = GetVolumeInformationA("D:\\", probe->label, sizeof probe->label, nullptr, nullptr, nullptr, nullptr,
                                          0);
    probe->error = GetLastError();
    probe->at = GetTickCount();
    return 0;
}

class StandinThreadTest : public LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        standin::AddDrive('D', DRIVE_REMOTE, "Share");
        standin::AdvanceClock(1000);
    }
};

TEST_F(StandinThreadTest, ANewThreadRunsAtOnceUntilItWaits) {
    Probe probe;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 4096, AskD, &probe, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(probe.answer) << "an answer at once has come when CreateThread returns";
    EXPECT_STREQ(probe.label, "Share");
    EXPECT_EQ(probe.at, 1000u);
    EXPECT_EQ(standin::Now(), 1000u);
    ASSERT_EQ(standin::Threads().size(), 1u);
    EXPECT_EQ(standin::Threads()[0].stackSize, 4096u);
    EXPECT_TRUE(standin::Threads()[0].ended);
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_TRUE(CloseHandle(thread));
    EXPECT_EQ(standin::OpenThreadHandles(), 0);
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_FAILED)) << "a closed handle";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(thread));
}

// An answer due exactly at the timeout is in time; the clock stops at the answer or the timeout.
TEST_F(StandinThreadTest, AWaitEndsAtTheAnswerOrAtItsTimeout) {
    struct Row {
        const char* name;
        DWORD delay, timeout;
        DWORD result, waited;
    };
    const Row rows[] = {
        {"at once", 0, 0, WAIT_OBJECT_0, 0},
        {"before the timeout", 99, 100, WAIT_OBJECT_0, 99},
        {"exactly at the timeout", 100, 100, WAIT_OBJECT_0, 100},
        {"one ms after the timeout", 101, 100, WAIT_TIMEOUT, 100},
        {"a look only", 1, 0, WAIT_TIMEOUT, 0},
        {"never", kNever, 250, WAIT_TIMEOUT, 250},
        {"INFINITE for a slow one", 5000, INFINITE, WAIT_OBJECT_0, 5000},
    };
    // A thread still waiting at the next row's reset answers then: each row's probe outlives it.
    Probe probes[sizeof rows / sizeof rows[0]];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        standin::SetVolumeAnswerDelay('d', row.delay);  // either case of the letter
        Probe& probe = probes[&row - rows];
        HANDLE thread = CreateThread(nullptr, 0, AskD, &probe, 0, nullptr);
        DWORD start = standin::Now();
        EXPECT_EQ(WaitForSingleObject(thread, row.timeout), row.result);
        EXPECT_EQ(standin::Now() - start, row.waited);
        ASSERT_EQ(standin::Waits().size(), 1u);
        EXPECT_EQ(standin::Waits()[0].timeout, row.timeout);
        EXPECT_EQ(standin::Waits()[0].at, start);
        EXPECT_EQ(standin::Waits()[0].result, row.result);
        EXPECT_EQ(probe.answer == TRUE, row.result == WAIT_OBJECT_0);
        CloseHandle(thread);
    }
    standin::Reset();  // the last row's thread answers while its probe is still there
}

TEST_F(StandinThreadTest, ALateAnswerLandsAtItsTimeWhileTheProgramSleeps) {
    standin::SetVolumeAnswerDelay('D', 300);
    Probe probe;
    HANDLE thread = CreateThread(nullptr, 0, AskD, &probe, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 100), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(probe.answer, -1) << "not answered yet";
    EXPECT_EQ(standin::RunningThreads(), 1);
    Sleep(1000);
    EXPECT_TRUE(probe.answer);
    EXPECT_EQ(probe.at, 1300u) << "at its own time, not at the end of the sleep";
    EXPECT_EQ(standin::Now(), 2100u);
    const auto& query = standin::Queries().at(0);
    EXPECT_EQ(query.root, "D:\\");
    EXPECT_EQ(query.buffer, static_cast<const void*>(probe.label));
    EXPECT_EQ(query.bufferSize, sizeof probe.label);
    EXPECT_TRUE(query.onThread);
    EXPECT_EQ(query.askedAt, 1000u);
    EXPECT_EQ(query.answeredAt, 1300u);
    CloseHandle(thread);
}

TEST_F(StandinThreadTest, EachThreadHasItsOwnLastError) {
    standin::AddDrive('D', DRIVE_REMOTE, nullptr);  // no medium: ERROR_NOT_READY
    SetLastError(42);
    Probe probe;
    HANDLE thread = CreateThread(nullptr, 0, AskD, &probe, 0, nullptr);
    EXPECT_FALSE(probe.answer);
    EXPECT_EQ(probe.error, static_cast<DWORD>(ERROR_NOT_READY));
    EXPECT_EQ(GetLastError(), 42u);
    CloseHandle(thread);
}

TEST_F(StandinThreadTest, TheResetEndsAThreadThatStillWaits) {
    standin::SetVolumeAnswerDelay('D', kNever);
    Probe probe;
    CreateThread(nullptr, 0, AskD, &probe, 0, nullptr);
    Sleep(100000);
    EXPECT_EQ(probe.answer, -1);
    standin::Reset();
    EXPECT_FALSE(probe.answer);
    EXPECT_EQ(probe.error, static_cast<DWORD>(ERROR_OPERATION_ABORTED));
    EXPECT_TRUE(standin::Threads().empty());
}

TEST_F(StandinThreadTest, WaitsThatWouldHangAreMisuses) {
    standin::SetVolumeAnswerDelay('D', kNever);
    char label[16];
    EXPECT_THROW(GetVolumeInformationA("D:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0),
                 std::logic_error);
    Probe probe;
    HANDLE thread = CreateThread(nullptr, 0, AskD, &probe, 0, nullptr);
    EXPECT_THROW(WaitForSingleObject(thread, INFINITE), std::logic_error);
    standin::Reset();  // the thread answers while its probe is still there
}

TEST_F(StandinThreadTest, ASlowAnswerOnTheProgramsThreadHoldsItUp) {
    standin::SetVolumeAnswerDelay('D', 400);
    char label[16];
    EXPECT_TRUE(GetVolumeInformationA("D:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(standin::Now(), 1400u);
    EXPECT_FALSE(standin::Queries().at(0).onThread);
}

TEST_F(StandinThreadTest, CreateThreadCanFail) {
    standin::FailCreateThread(true);
    Probe probe;
    EXPECT_EQ(CreateThread(nullptr, 0, AskD, &probe, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(probe.answer, -1);
}

TEST_F(StandinThreadTest, TerminateProcessEndsOnlyTheOwnProcess) {
    EXPECT_FALSE(TerminateProcess(reinterpret_cast<HANDLE>(0x1234), 0));
    EXPECT_FALSE(standin::ProcessTerminated());
    bool exited = false;
    try {
        TerminateProcess(GetCurrentProcess(), 7);
    } catch (const standin::ProcessExit& exit) {
        exited = true;
        EXPECT_EQ(exit.code, 7u);
    }
    EXPECT_TRUE(exited);
    EXPECT_TRUE(standin::ProcessTerminated());
}

}  // namespace
