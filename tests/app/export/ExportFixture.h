// A small result list for the export tests: a tree whose rows are given as texts, a progress display that cancels
// or clears the list on request, and readers of written files.
#pragma once

#include "foundation/files/ProgressControl.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/Utf.h"
#include "platform/widgets/VirtualStringTree.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zub {

/// Rows of texts, one vector per row; a row's level is given by the number of leading '>' of its first cell.
class TTextTree {
public:
    explicit TTextTree(std::vector<std::wstring> pCaptions, std::vector<std::vector<std::wstring>> pRows = {})
    {
        std::vector<TVirtualTreeColumn> columns;
        for (auto& caption : pCaptions)
            columns.push_back(TVirtualTreeColumn{.Text = caption, .Width = 80});
        for (size_t i = 0; i < columns.size(); ++i)
            columns[i].Position = static_cast<unsigned>(i);
        fTree.SetColumns(std::move(columns));
        fTree.OnGetText = [this](TVirtualNode pNode, int pColumn, std::wstring& pText) {
            const auto* row = fTree.Model().Data<std::vector<std::wstring>>(pNode);
            pText = row && pColumn < static_cast<int>(row->size()) ? (*row)[pColumn] : std::wstring();
        };
        // A freed row reads as "<freed>": an export that used it afterwards shows.
        fTree.Model().OnFreeNode = [this](TVirtualNode pNode) {
            ++fFreed;
            auto* row = fTree.Model().Data<std::vector<std::wstring>>(pNode);
            row->assign(row->size(), L"<freed>");
        };
        for (auto& row : pRows)
            Add(std::move(row));
    }
    TVirtualNode Add(std::vector<std::wstring> pRow, TVirtualNode pParent = {})
    {
        fRows.push_back(std::move(pRow));
        return fTree.Model().AddChild(pParent, &fRows.back());
    }
    TVirtualStringTree& Tree() noexcept { return fTree; }
    TVirtualTreeModel& Model() noexcept { return fTree.Model(); }
    int Freed() const noexcept { return fFreed; }

private:
    int fFreed = 0;
    std::deque<std::vector<std::wstring>> fRows;
    TVirtualStringTree fTree;
};

/// Counts its steps and runs pOnAsk at each cancel question; cancelled from the pCancelAt-th question on.
class TScriptedProgress final : public IZubProgressControl {
public:
    int GetMax() override { return fMax; }
    void SetMax(int pMax) override { fMax = pMax; }
    void SetCaption(std::wstring_view pCaption) override { fCaption = pCaption; }
    void StepIt() override { ++fPosition; }
    void StepIt(int pDelta, std::wstring_view, std::wstring_view) override { fPosition += pDelta; }
    void StepBy(int pDelta) override { fPosition += pDelta; }
    void Show() override { ++fShown; }
    void Close() override { ++fClosed; }
    bool IsCancelled() override
    {
        ++fAsked;
        if (OnAsk)
            OnAsk(fAsked);
        return CancelAt > 0 && fAsked >= CancelAt;
    }

    int CancelAt = 0;
    std::function<void(int pQuestion)> OnAsk;
    int fMax = -1, fPosition = 0, fShown = 0, fClosed = 0, fAsked = 0;
    std::wstring fCaption;
};

inline std::string FileText(const std::wstring& pPath)
{
    const std::vector<std::byte> bytes = ReadFileBytes(pPath);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace zub
