// A clipboard that lives in memory, for tests of code that copies and pastes; it stands in for the system's while
// it lives.
#pragma once

#include "platform/runtime/Clipboard.h"

#include <optional>

namespace zub {

class TFakeClipboard final : public IClipboard {
public:
    TFakeClipboard() { SetClipboard(this); }
    TFakeClipboard(const TFakeClipboard&) = delete;
    TFakeClipboard& operator=(const TFakeClipboard&) = delete;
    ~TFakeClipboard() override { SetClipboard(nullptr); }

    bool HasText() override { return fText.has_value(); }
    std::wstring Text() override { return fText ? *fText : std::wstring(); }
    void SetText(std::wstring_view pText) override
    {
        RefuseWhileBusy();
        fFileNames.reset();
        fText = std::wstring(pText);
    }
    bool HasFileNames() override { return fFileNames.has_value(); }
    std::vector<std::wstring> FileNames() override { return fFileNames.value_or(std::vector<std::wstring>{}); }
    void SetFileNames(std::span<const std::wstring> pPaths) override
    {
        RefuseWhileBusy();
        fText.reset();
        fFileNames.emplace(pPaths.begin(), pPaths.end());
    }
    bool IsBusy() override { return fBusy; }
    /// As if another program held the clipboard open: changes are refused meanwhile.
    void SetBusy(bool pBusy) noexcept { fBusy = pBusy; }

private:
    void RefuseWhileBusy() const
    {
        if (fBusy)
            throw EClipboardError(L"Cannot open clipboard: another program holds it.");
    }

    bool fBusy = false;
    std::optional<std::wstring> fText;
    std::optional<std::vector<std::wstring>> fFileNames;
};

} // namespace zub
