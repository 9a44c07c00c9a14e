// Watches the program under soak from a thread of its own: every few seconds whether its window answers, and how
// much memory and how many handles it holds.
#pragma once

#include "platform/runtime/Handle.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zub::soak {

struct TSample {
    double Seconds = 0;
    /// How long the window took to answer an empty message; the time-out when it did not.
    uint32_t AnswerMs = 0;
    bool Answered = false;
    uint64_t WorkingSet = 0, PrivateBytes = 0;
    uint32_t Handles = 0, GdiObjects = 0, UserObjects = 0;
};

class TSoakSampler {
public:
    /// pLog (a file path) receives one line per sample as it is taken.
    TSoakSampler(HANDLE pProcess, HWND pWindow, std::wstring pLog, uint32_t pIntervalMs);
    TSoakSampler(const TSoakSampler&) = delete;
    TSoakSampler& operator=(const TSoakSampler&) = delete;
    ~TSoakSampler();

    /// Ends the sampling thread; the samples stay.
    void Stop();
    std::vector<TSample> Samples() const;
    /// One sample now, also after Stop.
    TSample Take();

private:
    void Run();

    HANDLE fProcess;
    HWND fWindow;
    std::wstring fLog;
    uint32_t fIntervalMs;
    uint64_t fStart;
    mutable std::mutex fLock;
    std::vector<TSample> fSamples;
    TKernelHandle fStopEvent;
    std::thread fThread;
};

} // namespace zub::soak
