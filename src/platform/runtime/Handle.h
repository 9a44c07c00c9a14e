// One owner template for every kind of Windows handle, with an alias per kind.
#pragma once

#include <utility>

namespace zub {

/// Owns one handle described by TTraits (its type, invalid value and close call). Moves, never copies.
template <class TTraits>
class TUniqueHandle {
public:
    using TValue = typename TTraits::TValue;

    // Starts empty through the initialiser of fValue, so its destructor closes nothing.
    TUniqueHandle() noexcept = default;
    // Takes over the handle; explicit, so that a raw handle never becomes owned by a silent
    // conversion.
    explicit TUniqueHandle(TValue pValue) noexcept : fValue(pValue) {}
    // Release empties the source, which leaves one owner to close the handle.
    TUniqueHandle(TUniqueHandle&& pOther) noexcept : fValue(pOther.Release()) {}
    TUniqueHandle& operator=(TUniqueHandle&& pOther) noexcept
    {
        // Reset closes the handle held so far after taking the new one.
        if (this != &pOther)
            Reset(pOther.Release());
        return *this;
    }
    // A copy would make two owners close the same handle.
    TUniqueHandle(const TUniqueHandle&) = delete;
    TUniqueHandle& operator=(const TUniqueHandle&) = delete;
    ~TUniqueHandle() { Reset(); }

    // Lends the handle; the owner still closes it, so the caller must not.
    TValue Get() const noexcept { return fValue; }
    // Compares with the trait's empty value only; it does not ask the system whether the handle is
    // still open.
    bool IsValid() const noexcept { return fValue != TTraits::Invalid(); }
    explicit operator bool() const noexcept { return IsValid(); }

    /// Gives up ownership without closing.
    [[nodiscard]] TValue Release() noexcept { return std::exchange(fValue, TTraits::Invalid()); }

    // pValue must not be the handle already held, as that one is closed.
    void Reset(TValue pValue = TTraits::Invalid()) noexcept
    {
        // The new value is stored before the old one is closed, so code that runs during Close,
        // such as a window's message handler, does not find the dying handle here.
        const TValue old = std::exchange(fValue, pValue);
        if (old != TTraits::Invalid())
            TTraits::Close(old);
    }

    /// For calls that return a handle through a pointer; closes the one held before.
    TValue* Put() noexcept
    {
        // The callee overwrites fValue directly, so a handle still in it would leak.
        Reset();
        return &fValue;
    }

private:
    TValue fValue = TTraits::Invalid();
};

namespace handle_traits {

// For calls that report failure with null, such as CreateEventW.
struct TKernel {
    using TValue = HANDLE;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::CloseHandle(pValue); }
};
// Closed like TKernel but empty at INVALID_HANDLE_VALUE; with the wrong trait a failed open would
// count as a valid handle.
struct TFile {
    using TValue = HANDLE;
    static TValue Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(TValue pValue) noexcept { ::CloseHandle(pValue); }
};
// Search handles from FindFirstFileW need FindClose, not CloseHandle.
struct TFind {
    using TValue = HANDLE;
    static TValue Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(TValue pValue) noexcept { ::FindClose(pValue); }
};
struct TRegKey {
    using TValue = HKEY;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::RegCloseKey(pValue); }
};
// Fits LocalAlloc blocks and the buffers that FormatMessageW allocates.
struct TLocal {
    using TValue = HLOCAL;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::LocalFree(pValue); }
};
// After a successful SetClipboardData the system owns the block, so Release it then.
struct TGlobal {
    using TValue = HGLOBAL;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::GlobalFree(pValue); }
};
// FreeLibrary gives back one reference. A module from GetModuleHandleW carries none and does not
// belong here.
struct TModule {
    using TValue = HMODULE;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::FreeLibrary(pValue); }
};
// Holds the view's base address; the mapping handle is owned separately.
struct TMappedView {
    using TValue = const void*;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::UnmapViewOfFile(pValue); }
};
// DeleteObject fails while the object is selected into a device context, so select the old one
// back first.
struct TGdiObject {
    using TValue = HGDIOBJ;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::DeleteObject(pValue); }
};
// For created icons; shared ones from LoadIconW must not be destroyed.
struct TIcon {
    using TValue = HICON;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::DestroyIcon(pValue); }
};
// A menu assigned to a window is destroyed with it, so Release it after SetMenu.
struct TMenu {
    using TValue = HMENU;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::DestroyMenu(pValue); }
};
// DestroyWindow works only on the thread that created the window, so the owner must end there too.
struct TWindow {
    using TValue = HWND;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::DestroyWindow(pValue); }
};
struct TImageList {
    using TValue = HIMAGELIST;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::ImageList_Destroy(pValue); }
};
// For contexts from CreateCompatibleDC; one from GetDC needs ReleaseDC instead.
struct TMemoryDc {
    using TValue = HDC;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::DeleteDC(pValue); }
};
struct TCoTaskMemory {
    using TValue = void*;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::CoTaskMemFree(pValue); }
};
// A null BSTR also stands for an empty string, so an invalid owner may mean empty text.
struct TBstr {
    using TValue = BSTR;
    static TValue Invalid() noexcept { return nullptr; }
    static void Close(TValue pValue) noexcept { ::SysFreeString(pValue); }
};

} // namespace handle_traits

using TKernelHandle = TUniqueHandle<handle_traits::TKernel>; ///< Events, threads, processes, mappings, tokens.
using TFileHandle =
    TUniqueHandle<handle_traits::TFile>; ///< CreateFileW and others that fail with INVALID_HANDLE_VALUE.
using TFindHandle = TUniqueHandle<handle_traits::TFind>;
using TRegKeyHandle = TUniqueHandle<handle_traits::TRegKey>;
using TLocalMemory = TUniqueHandle<handle_traits::TLocal>;
using TGlobalMemory = TUniqueHandle<handle_traits::TGlobal>;
using TModuleHandle = TUniqueHandle<handle_traits::TModule>;
using TMappedView = TUniqueHandle<handle_traits::TMappedView>;
using TGdiObjectHandle = TUniqueHandle<handle_traits::TGdiObject>;
using TIconHandle = TUniqueHandle<handle_traits::TIcon>;
using TMenuHandle = TUniqueHandle<handle_traits::TMenu>;
using TWindowHandle = TUniqueHandle<handle_traits::TWindow>;
using TImageListHandle = TUniqueHandle<handle_traits::TImageList>;
using TMemoryDcHandle = TUniqueHandle<handle_traits::TMemoryDc>;
using TCoTaskMemory = TUniqueHandle<handle_traits::TCoTaskMemory>;
using TBstrHandle = TUniqueHandle<handle_traits::TBstr>;

} // namespace zub
