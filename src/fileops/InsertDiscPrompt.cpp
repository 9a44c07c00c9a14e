#include "fileops/InsertDiscPrompt.h"

#include "fileops/DiscBurnerTexts.h"
#include "platform/runtime/Format.h"
#include "ui/InsertDiscForm.h"

namespace zub {

std::vector<std::wstring> InsertDiscLines(const TInsertDiscRequest& pRequest)
{
    std::vector<std::wstring> lines;
    if (pRequest.EstimatedDiscCount >= 0)
        lines.push_back(Format(burner_texts::cDiscsFinished, pRequest.DiscsBurned,
                               static_cast<uint32_t>(pRequest.EstimatedDiscCount)));
    if (!pRequest.AdvancedDiscInfo.empty())
        lines.push_back(pRequest.AdvancedDiscInfo);
    lines.emplace_back(burner_texts::cInsertDisc);
    return lines;
}

bool ShowInsertDiscForm(const TInsertDiscRequest& pRequest)
{
    TInsertDiscForm form(InsertDiscLines(pRequest));
    return form.ShowModal() != mrCancel;
}

} // namespace zub
