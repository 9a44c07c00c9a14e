/*
 * A background thread measures a watched process at intervals, keeps each sample in a list behind
 * a mutex and appends it to a CSV log, until the process ends or Stop sets an event. Take does the
 * measuring and leaves the list and the log alone, so a sample asked for directly is only
 * returned. The constructor writes the CSV header before it starts the thread, and the destructor
 * stops and joins it.
 */
#include "SoakSampler.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zub::soak {

namespace {

/// Longer than any answer counts as a hang; the summary says which waits reached it.
constexpr UINT cAnswerTimeoutMs = 60000;

/// The system's list of every open handle (the information class SystemExtendedHandleInformation).
constexpr ULONG cExtendedHandleInformation = 64;
constexpr LONG cInfoLengthMismatch = static_cast<LONG>(0xC0000004);
// The system fills these records, so the order and size of the fields must stay, even of those not
// read here.
struct THandleEntry {
    void* Object;
    ULONG_PTR ProcessId;
    ULONG_PTR Handle;
    ULONG GrantedAccess;
    USHORT CreatorBackTraceIndex;
    USHORT ObjectTypeIndex;
    ULONG Attributes;
    ULONG Reserved;
};
struct THandleList {
    ULONG_PTR Count;
    ULONG_PTR Reserved;
    THandleEntry Entries[1];
};
using TQuerySystemInformation = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);

/// The handles that pProcessId holds, from the system's list; the answer of GetProcessHandleCount for another
/// process is 0 under Wine. 0 when the list can't be read.
uint32_t CountHandlesOf(DWORD pProcessId)
{
    static const auto query = reinterpret_cast<TQuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query)
        return 0;
    std::vector<std::byte> buffer(1 << 20);
    for (;;) {
        ULONG needed = 0;
        const LONG status =
            query(cExtendedHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        // The list can grow between two calls, so the new size is the larger of double the buffer
        // and the reported need plus 64 KiB. From 256 MiB on there is no further try: the mismatch
        // code is negative as a LONG and ends in the return of 0 below.
        if (status == cInfoLengthMismatch && buffer.size() < (256u << 20)) {
            buffer.resize(std::max<size_t>(buffer.size() * 2, needed + 65536));
            continue;
        }
        if (status < 0)
            return 0;
        const auto& list = *reinterpret_cast<const THandleList*>(buffer.data());
        uint32_t count = 0;
        for (ULONG_PTR i = 0; i < list.Count; ++i)
            count += list.Entries[i].ProcessId == pProcessId ? 1 : 0;
        return count;
    }
}

} // namespace

TSoakSampler::TSoakSampler(HANDLE pProcess, HWND pWindow, std::wstring pLog, uint32_t pIntervalMs)
    : fProcess(pProcess), fWindow(pWindow), fLog(std::move(pLog)), fIntervalMs(pIntervalMs), fStart(GetTickCount64()),
      fStopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    if (FILE* log = _wfopen(fLog.c_str(), L"w")) {
        std::fputs("seconds,answer_ms,answered,working_set,private_bytes,handles,gdi,user\n", log);
        std::fclose(log);
    }
    // Started last, since Run uses the members and appends below the header.
    fThread = std::thread([this] { Run(); });
}

TSoakSampler::~TSoakSampler()
{
    Stop();
}

void TSoakSampler::Stop()
{
    // The event is manual-reset and stays set, and joinable makes a second call harmless. The join
    // can last as long as a message still waiting for its answer.
    SetEvent(fStopEvent.Get());
    if (fThread.joinable())
        fThread.join();
}

std::vector<TSample> TSoakSampler::Samples() const
{
    const std::lock_guard lock(fLock);
    return fSamples;
}

TSample TSoakSampler::Take()
{
    TSample sample;
    const uint64_t asked = GetTickCount64();
    DWORD_PTR result = 0;
    // A zero return also covers a window that no longer exists, so Answered can be false with a
    // short AnswerMs.
    sample.Answered = SendMessageTimeoutW(fWindow, WM_NULL, 0, 0, SMTO_NORMAL, cAnswerTimeoutMs, &result) != 0;
    const uint64_t answered = GetTickCount64();
    sample.AnswerMs = static_cast<uint32_t>(answered - asked);
    sample.Seconds = static_cast<double>(answered - fStart) / 1000.0;
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(fProcess, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
        sample.WorkingSet = memory.WorkingSetSize;
        sample.PrivateBytes = memory.PrivateUsage;
    }
    DWORD handles = 0;
    if (GetProcessHandleCount(fProcess, &handles))
        sample.Handles = handles;
    if (sample.Handles == 0)
        sample.Handles = CountHandlesOf(GetProcessId(fProcess));
    sample.GdiObjects = GetGuiResources(fProcess, GR_GDIOBJECTS);
    sample.UserObjects = GetGuiResources(fProcess, GR_USEROBJECTS);
    return sample;
}

void TSoakSampler::Run()
{
    // The first sample comes at once. The wait at the end is both the pause and the stop signal,
    // so samples lie one interval plus the time of taking them apart.
    do {
        if (WaitForSingleObject(fProcess, 0) == WAIT_OBJECT_0)
            return;
        const TSample sample = Take();
        {
            const std::lock_guard lock(fLock);
            fSamples.push_back(sample);
        }
        // Opening and closing the log for each line gets every finished sample out of this
        // process's buffers.
        if (FILE* log = _wfopen(fLog.c_str(), L"a")) {
            std::fprintf(log, "%.1f,%u,%d,%llu,%llu,%u,%u,%u\n", sample.Seconds, sample.AnswerMs,
                         sample.Answered ? 1 : 0, static_cast<unsigned long long>(sample.WorkingSet),
                         static_cast<unsigned long long>(sample.PrivateBytes), sample.Handles, sample.GdiObjects,
                         sample.UserObjects);
            std::fclose(log);
        }
    } while (WaitForSingleObject(fStopEvent.Get(), fIntervalMs) == WAIT_TIMEOUT);
}

} // namespace zub::soak
