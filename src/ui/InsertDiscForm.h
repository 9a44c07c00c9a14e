// The small stay-on-top window that asks for a writable disc and closes by itself when a device arrives.
#pragma once

#include "platform/widgets/Form.h"

#include <string>
#include <vector>

namespace zub {

class TButton;
class TLabel;

/// Shown modally on the main thread: mrCancel when the user cancelled, mrOk when a device arrived.
class TInsertDiscForm final : public TForm {
public:
    static constexpr std::wstring_view cClassName = L"TInsertDiscForm";

    /// pLines are shown centred, one under the other.
    explicit TInsertDiscForm(const std::vector<std::wstring>& pLines);
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    TButton& ButtonCancel() const noexcept { return *fButtonCancel; }
    TLabel& LabelInfo() const noexcept { return *fLabelInfo; }

protected:
    void WndProc(TMessage& pMessage) override;

private:
    TButton* fButtonCancel = nullptr;
    TLabel* fLabelInfo = nullptr;
};

} // namespace zub
