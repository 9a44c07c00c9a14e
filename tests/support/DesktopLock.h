// Gives a test one of the things that all programs on a desktop share, the clipboard or the mouse, to itself: the
// test programs run side by side on one desktop, and one that empties the clipboard or moves the mouse would
// otherwise change what another has just copied or where its drag ends.
#pragma once

#include "platform/runtime/Handle.h"

namespace zub::test {

enum class TDesktopPart { Clipboard, Mouse };

/// Held for as long as it lives; every test that reads or writes the system's clipboard, or moves the mouse, holds
/// the one of that part.
class TDesktopLock {
public:
    explicit TDesktopLock(TDesktopPart pPart)
        : fPart(pPart),
          fMutex(::CreateMutexW(
              nullptr, FALSE, pPart == TDesktopPart::Clipboard ? L"Local\\ZubTestsClipboard" : L"Local\\ZubTestsMouse"))
    {
        // The wait serves this thread's messages: the program that holds the lock may ask this one, as the owner of
        // what the clipboard holds now, to let it go. A holder that died leaves the mutex abandoned, which hands it
        // on all the same.
        const HANDLE mutex = fMutex.Get();
        const ULONGLONG deadline = ::GetTickCount64() + 120000;
        while (mutex && !fHeld && ::GetTickCount64() < deadline) {
            const DWORD left = static_cast<DWORD>(deadline - ::GetTickCount64());
            const DWORD wait = ::MsgWaitForMultipleObjects(1, &mutex, FALSE, left, QS_ALLINPUT);
            if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED_0)
                fHeld = true;
            else if (wait == WAIT_OBJECT_0 + 1)
                for (MSG message; ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
                    ::TranslateMessage(&message);
                    ::DispatchMessageW(&message);
                }
            else
                break;
        }
    }
    TDesktopLock(const TDesktopLock&) = delete;
    TDesktopLock& operator=(const TDesktopLock&) = delete;
    ~TDesktopLock()
    {
        if (!fHeld)
            return;
        // The clipboard is handed on empty. What this process put there through OLE would otherwise be rendered
        // when it ends, with the clipboard held open while the next test already holds the lock.
        if (fPart == TDesktopPart::Clipboard)
            ::OleSetClipboard(nullptr);
        ::ReleaseMutex(fMutex.Get());
    }

private:
    TDesktopPart fPart;
    TKernelHandle fMutex;
    bool fHeld = false;
};

} // namespace zub::test
