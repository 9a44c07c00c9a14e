// The event log for tests: sources registered and deregistered, every entry written with its source, and a log of
// records that the WMI query answers, with the queries asked.
#pragma once

#include "platform/runtime/Locks.h"
#include "system/EventLogApi.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zub {

/// Installs itself for its lifetime; any thread may write through it.
class TFakeEventLog final : public IEventLogApi {
public:
    // One entry passed to Report. The source name is resolved from the handle at that time, so it
    // stays readable after the source is deregistered.
    struct TWritten {
        std::wstring Source;
        WORD Type;
        WORD Category;
        DWORD EventId;
        // Whether a user SID was passed; the SID itself is not kept.
        bool WithUser;
        std::wstring Text;
        std::vector<BYTE> Data;
    };

    TFakeEventLog() : fPrevious(SetEventLogApi(this)) {}
    // Puts back the API that was installed before, so nested fakes must be destroyed in reverse
    // order of construction.
    ~TFakeEventLog() override { SetEventLogApi(fPrevious); }
    TFakeEventLog(const TFakeEventLog&) = delete;
    TFakeEventLog& operator=(const TFakeEventLog&) = delete;

    /// The records of the log read back, its oldest record number and whether registering fails.
    std::vector<TWmiEventRow> Rows;
    DWORD Oldest = 1;
    bool RefuseSources = false;

    // Returns a copy made under the lock, so a test can examine it while other threads go on
    // writing.
    std::vector<TWritten> Written() const
    {
        const std::lock_guard guard(fLock);
        return fWritten;
    }
    std::vector<std::wstring> Registered() const
    {
        const std::lock_guard guard(fLock);
        return fRegistered;
    }
    // Sources registered and not yet deregistered; 0 at the end of a test shows that each handle
    // was given back.
    int OpenSources() const
    {
        const std::lock_guard guard(fLock);
        return static_cast<int>(fOpen.size());
    }
    // Returns a reference without taking the lock, and Query appends without it too, so read this
    // when no query is running.
    const std::vector<std::wstring>& Queries() const noexcept { return fQueries; }

    HANDLE RegisterSource(const std::wstring& pSource) override
    {
        const std::lock_guard guard(fLock);
        // A refusal comes before anything is recorded, so the source shows up neither in
        // Registered nor in OpenSources.
        if (RefuseSources) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        fRegistered.push_back(pSource);
        // Handles count up from 1, so none is null, which means failure. Registering the same name
        // twice gives two separate handles.
        fOpen[++fLastHandle] = pSource;
        return reinterpret_cast<HANDLE>(fLastHandle);
    }
    bool DeregisterSource(HANDLE pSource) override
    {
        const std::lock_guard guard(fLock);
        // False for a handle that is unknown or already deregistered.
        return fOpen.erase(reinterpret_cast<size_t>(pSource)) == 1;
    }
    bool Report(HANDLE pSource, WORD pType, WORD pCategory, DWORD pEventId, PSID pUser, const std::wstring& pText,
                std::span<const BYTE> pData) override
    {
        const std::lock_guard guard(fLock);
        const auto source = fOpen.find(reinterpret_cast<size_t>(pSource));
        if (source == fOpen.end())
            return false;
        // Text and data are copied, so the caller's buffers may go once Report returns.
        fWritten.push_back(
            {source->second, pType, pCategory, pEventId, pUser != nullptr, pText, {pData.begin(), pData.end()}});
        return true;
    }
    // A fixed non-null handle that is not entered in fOpen; the log methods ignore the handle they
    // are given.
    HANDLE OpenLog(const std::wstring&) override { return reinterpret_cast<HANDLE>(1); }
    void CloseLog(HANDLE) override {}
    bool NumberOfRecords(HANDLE, DWORD& pCount) override
    {
        pCount = static_cast<DWORD>(Rows.size());
        return true;
    }
    bool OldestRecord(HANDLE, DWORD& pRecord) override
    {
        pRecord = Oldest;
        return true;
    }
    // Records the query text without evaluating it: the answer is all of Rows, so a test fills
    // Rows with what the query should match.
    std::vector<TWmiEventRow> Query(const std::wstring& pWql) override
    {
        fQueries.push_back(pWql);
        return Rows;
    }

private:
    mutable TCriticalSection fLock;
    std::vector<TWritten> fWritten;
    std::vector<std::wstring> fRegistered;
    std::map<size_t, std::wstring> fOpen;
    size_t fLastHandle = 0;
    std::vector<std::wstring> fQueries;
    IEventLogApi* fPrevious;
};

} // namespace zub
