// A shell context menu with entries chosen by the test: it records what runs and answers as told.
#pragma once

#include "platform/runtime/WinApi.h"

#include <shobjidl.h>

#include <functional>
#include <string>
#include <vector>

namespace zub {

// An entry's position in the list is its command offset, the verb its other key; Result is what
// InvokeCommand returns for it.
struct TFakeMenuEntry {
    std::wstring Verb, Caption;
    HRESULT Result = S_OK;
    bool Default = false;
};

/// Lives on the test's stack; references are not counted.
class TFakeContextMenu final : public IContextMenu2 {
public:
    explicit TFakeContextMenu(std::vector<TFakeMenuEntry> pEntries) : fEntries(std::move(pEntries)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override
    {
        const bool known =
            pInterface == IID_IUnknown || pInterface == IID_IContextMenu || pInterface == IID_IContextMenu2;
        *pObject = known ? static_cast<IContextMenu2*>(this) : nullptr;
        return *pObject ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE QueryContextMenu(HMENU pMenu, UINT pIndex, UINT pFirst, UINT, UINT pFlags) override
    {
        QueryFlags = pFlags;
        UINT added = 0;
        for (size_t i = 0; i < fEntries.size(); ++i) {
            const TFakeMenuEntry& entry = fEntries[i];
            if ((pFlags & CMF_DEFAULTONLY) && !entry.Default)
                continue;
            // The id follows the entry's place in fEntries, not the number inserted, so
            // InvokeCommand finds the right entry even when others were skipped. With pFirst 10
            // and only entry 2 marked Default, CMF_DEFAULTONLY inserts the single id 12 at pIndex.
            const UINT id = pFirst + static_cast<UINT>(i);
            InsertMenuW(pMenu, pIndex + added++, MF_BYPOSITION | MF_STRING, id, entry.Caption.c_str());
            if (entry.Default)
                SetMenuDefaultItem(pMenu, id, FALSE);
        }
        // The code part of the result tells the caller the highest offset used plus one; the full
        // count covers skipped entries too.
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, fEntries.size());
    }

    HRESULT STDMETHODCALLTYPE InvokeCommand(CMINVOKECOMMANDINFO* pInfo) override
    {
        // lpVerbW exists only in the larger structure, so it is read through this pointer only
        // once CMIC_MASK_UNICODE is seen.
        const auto* info = reinterpret_cast<CMINVOKECOMMANDINFOEX*>(pInfo);
        const TFakeMenuEntry* entry = nullptr;
        // The verb field holds either a small number, the offset from pFirst, or a pointer to
        // text. An offset past the end finds no entry and ends in E_INVALIDARG.
        if (IS_INTRESOURCE(pInfo->lpVerb)) {
            const size_t offset = reinterpret_cast<uintptr_t>(pInfo->lpVerb);
            entry = offset < fEntries.size() ? &fEntries[offset] : nullptr;
        } else {
            const std::wstring verb = (pInfo->fMask & CMIC_MASK_UNICODE) && info->lpVerbW ? info->lpVerbW : L"";
            // The loop runs to the end, so of entries with the same verb the last one is taken.
            for (const TFakeMenuEntry& candidate : fEntries)
                if (candidate.Verb == verb)
                    entry = &candidate;
        }
        if (!entry)
            return E_INVALIDARG;
        // Recorded before OnInvoke, so the callback already finds its verb in Invoked; entries
        // with a failing Result are recorded too.
        Invoked.push_back(entry->Verb);
        if (OnInvoke)
            OnInvoke(entry->Verb);
        return entry->Result;
    }

    HRESULT STDMETHODCALLTYPE GetCommandString(UINT_PTR pOffset, UINT pKind, UINT*, CHAR* pText, UINT pLength) override
    {
        if (pOffset >= fEntries.size() || (pKind != GCS_VERBW && pKind != GCS_HELPTEXTW))
            return E_INVALIDARG;
        const std::wstring& text = pKind == GCS_VERBW ? fEntries[pOffset].Verb : fEntries[pOffset].Caption;
        // Only the wide kinds get this far, so pText is really a wchar_t buffer. pLength counts
        // characters; longer text is cut and still terminated.
        lstrcpynW(reinterpret_cast<wchar_t*>(pText), text.c_str(), static_cast<int>(pLength));
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE HandleMenuMsg(UINT, WPARAM, LPARAM) override { return S_OK; }

    std::vector<std::wstring> Invoked;
    UINT QueryFlags = 0;
    /// Runs while a verb is invoked, as the shell's own work would (a question, a move, a notification).
    std::function<void(const std::wstring& pVerb)> OnInvoke;

private:
    std::vector<TFakeMenuEntry> fEntries;
};

} // namespace zub
