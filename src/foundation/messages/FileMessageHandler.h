// The message handler that appends each accepted message as one line to a text file and rolls the file over to
// numbered backups when it grows past a size limit.
#pragma once

#include "foundation/messages/MessageHandler.h"
#include "platform/runtime/Locks.h"

namespace zub {

enum class TFileMessageHandlerModes { fmhmAppend, fmhmOverwrite };

class IFileMessageHandler : public virtual IStringMessageHandler {
public:
    virtual TFileMessageHandlerModes GetAppend() const = 0;
    virtual const std::wstring& GetFilePath() const = 0;
    virtual int GetMaxBakFileCount() const = 0;
    virtual int GetMaxFileSize() const = 0;
    virtual bool GetPrintHeader() const = 0;
    virtual void SetAppend(TFileMessageHandlerModes pAppend) = 0;
    virtual void SetFilePath(std::wstring_view pFilePath) = 0;
    virtual void SetMaxBakFileCount(int pMaxBakFileCount) = 0;
    virtual void SetMaxFileSize(int pMaxSizeInMB) = 0;
    virtual void SetPrintHeader(bool pPrintHeader) = 0;
};

/// The file is never held open: each line is an open, append and close. File errors lose the line, never throw.
/// Writes are serialised by a lock, so direct calls from several threads are safe too.
class TFileMessageHandler final : public TAbstractStringMessageHandler, public IFileMessageHandler {
public:
    static constexpr std::wstring_view cDefaultFileName = L"ZUBSoftware.log";

    /// The file "ZUBSoftware.log" in the user's documents folder, overwritten on first use, 50 MB, no backups.
    TFileMessageHandler();

    TFileMessageHandlerModes GetAppend() const override { return fAppend; }
    const std::wstring& GetFilePath() const override { return fFilePath; }
    int GetMaxBakFileCount() const override { return fMaxBakFileCount; }
    int GetMaxFileSize() const override { return fMaxFileSize; }
    bool GetPrintHeader() const override { return fPrintHeader; }
    void SetAppend(TFileMessageHandlerModes pAppend) override { fAppend = pAppend; }
    /// Expanded to a full path; a different path is opened by the next write.
    void SetFilePath(std::wstring_view pFilePath) override;
    /// Negative counts are stored as 0.
    void SetMaxBakFileCount(int pMaxBakFileCount) override { fMaxBakFileCount = std::max(pMaxBakFileCount, 0); }
    /// Megabytes; 0 or less is stored as 1. The byte limit is computed in 64 bits, so any positive value works.
    void SetMaxFileSize(int pMaxSizeInMB) override { fMaxFileSize = std::max(pMaxSizeInMB, 1); }
    void SetPrintHeader(bool pPrintHeader) override { fPrintHeader = pPrintHeader; }

protected:
    void WriteMessage(const std::wstring& pMessage, const std::wstring& pExceptionText, TMessageLevel pMessageLevel,
                      const std::wstring& pCategory) override;

private:
    void OpenLogFile();
    /// Appends to the log in its own encoding, or in UTF-8 while it is empty.
    void AppendToLog(const std::wstring& pText) const;
    void CheckFileSize();

    TFileMessageHandlerModes fAppend = TFileMessageHandlerModes::fmhmOverwrite;
    bool fFileClosed = true;
    std::wstring fFilePath;
    int fMaxBakFileCount = 0;
    int fMaxFileSize = 50;
    bool fPrintHeader = true;
    TCriticalSection fFileLock;
};

using IFileMessageHandlerRef = std::shared_ptr<TFileMessageHandler>;

} // namespace zub
