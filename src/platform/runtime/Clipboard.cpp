#include "platform/runtime/Clipboard.h"

#include "platform/runtime/Handle.h"
#include "platform/runtime/MessageWindow.h"

#include <algorithm>
#include <atomic>

namespace zub {

namespace {

// Another program may hold the clipboard open for a moment; it is asked again this far apart.
constexpr DWORD cRetryMs = 20;

/// Clipboard content needs an owner window, or setting it fails. A window also makes an opening exclusive: Wine
/// lets a second thread join an opening made without one.
HWND ClipboardOwner()
{
    static TMessageWindow owner(nullptr);
    return owner.Handle();
}

/// Holds the clipboard open for a scope, owned by a hidden window of the calling thread.
class TOpenClipboard {
public:
    TOpenClipboard()
    {
        DWORD error = ERROR_SUCCESS;
        if (!RetryWhileClipboardBusy([&error] {
                if (OpenClipboard(ClipboardOwner()))
                    return true;
                error = GetLastError();
                return false;
            }))
            throw EClipboardError(L"Cannot open clipboard: " + SystemErrorMessage(error));
    }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
    ~TOpenClipboard() { CloseClipboard(); }

    /// Replaces the content by pData in pFormat; the clipboard owns the memory afterwards.
    void Replace(UINT pFormat, TGlobalMemory pData)
    {
        if (!EmptyClipboard() || !SetClipboardData(pFormat, pData.Get()))
            throw EClipboardError(L"Cannot set the clipboard's content: " + SystemErrorMessage(GetLastError()));
        (void)pData.Release();
    }
};

TGlobalMemory AllocateGlobal(size_t pBytes)
{
    TGlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, pBytes));
    if (!memory)
        throw EOSError(ERROR_NOT_ENOUGH_MEMORY, L"GlobalAlloc");
    return memory;
}

/// Copies pBytes into a new movable global block, at pOffset, after a zeroed head.
TGlobalMemory GlobalBlockWith(size_t pOffset, const void* pBytes, size_t pSize, size_t pTotal)
{
    TGlobalMemory memory = AllocateGlobal(pTotal);
    auto* target = static_cast<std::byte*>(GlobalLock(memory.Get()));
    if (!target)
        EOSError::RaiseLast(L"GlobalLock");
    std::memcpy(target + pOffset, pBytes, pSize);
    GlobalUnlock(memory.Get());
    return memory;
}

class TSystemClipboard final : public IClipboard {
public:
    bool HasText() override { return IsClipboardFormatAvailable(CF_UNICODETEXT); }

    std::wstring Text() override
    {
        TOpenClipboard open;
        const HANDLE data = GetClipboardData(CF_UNICODETEXT);
        if (!data)
            return {};
        const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
        if (!text)
            return {};
        // The block may be larger than its text, and need not hold a terminating zero.
        const size_t capacity = GlobalSize(data) / sizeof(wchar_t);
        std::wstring result(text, std::find(text, text + capacity, L'\0'));
        GlobalUnlock(data);
        return result;
    }

    void SetText(std::wstring_view pText) override
    {
        const size_t bytes = pText.size() * sizeof(wchar_t);
        TGlobalMemory memory = GlobalBlockWith(0, pText.data(), bytes, bytes + sizeof(wchar_t));
        TOpenClipboard open;
        open.Replace(CF_UNICODETEXT, std::move(memory));
    }

    bool HasFileNames() override { return IsClipboardFormatAvailable(CF_HDROP); }

    std::vector<std::wstring> FileNames() override
    {
        TOpenClipboard open;
        return FileNamesFromHDrop(static_cast<HDROP>(GetClipboardData(CF_HDROP)));
    }

    void SetFileNames(std::span<const std::wstring> pPaths) override
    {
        // DROPFILES, then the names, each ending in a zero, and one more zero at the end.
        std::wstring names;
        for (const std::wstring& path : pPaths) {
            if (path.empty() || path.find(L'\0') != std::wstring::npos)
                throw EClipboardError(L"A file name for the clipboard is empty or holds a null character.");
            names += path;
            names += L'\0';
        }
        names += L'\0';
        const size_t bytes = names.size() * sizeof(wchar_t);
        TGlobalMemory memory = GlobalBlockWith(sizeof(DROPFILES), names.data(), bytes, sizeof(DROPFILES) + bytes);
        auto* head = static_cast<DROPFILES*>(GlobalLock(memory.Get()));
        head->pFiles = sizeof(DROPFILES);
        head->fWide = TRUE;
        GlobalUnlock(memory.Get());
        TOpenClipboard open;
        open.Replace(CF_HDROP, std::move(memory));
    }

    bool IsBusy() override
    {
        if (!OpenClipboard(ClipboardOwner()))
            return true;
        CloseClipboard();
        return false;
    }
};

IClipboard* gReplacement = nullptr;
std::atomic<DWORD> gWaitMs = cClipboardWaitMs;

} // namespace

void SetClipboardWait(DWORD pMilliseconds) noexcept
{
    gWaitMs = pMilliseconds ? pMilliseconds : cClipboardWaitMs;
}

bool RetryWhileClipboardBusy(const std::function<bool()>& pAttempt)
{
    const ULONGLONG deadline = GetTickCount64() + gWaitMs;
    for (;;) {
        if (pAttempt())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return false;
        // Sleeps, but wakes for a message sent to this thread; peeking delivers every such message waiting.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::min<ULONGLONG>(cRetryMs, deadline - now)),
                                    QS_SENDMESSAGE, 0);
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

IClipboard& Clipboard()
{
    static TSystemClipboard system;
    return gReplacement ? *gReplacement : system;
}

void SetClipboard(IClipboard* pClipboard) noexcept
{
    gReplacement = pClipboard;
}

std::vector<std::wstring> FileNamesFromHDrop(HDROP pDrop)
{
    std::vector<std::wstring> names;
    if (!pDrop)
        return names;
    const UINT count = DragQueryFileW(pDrop, 0xFFFFFFFF, nullptr, 0);
    names.reserve(count);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(pDrop, i, nullptr, 0);
        std::wstring name(length, L'\0');
        if (length)
            name.resize(DragQueryFileW(pDrop, i, name.data(), length + 1));
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace zub
