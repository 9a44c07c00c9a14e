// A small result list for the export tests: a tree whose rows are given as texts, a progress display that cancels
// or clears the list on request, and readers of written files.
#pragma once

#include "foundation/dialogs/Dialog.h"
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
    // The texts are not copied into the tree: each node holds the address of its row in fRows, and
    // OnGetText looks the cell up when asked. Both callbacks capture this, so the list must stay
    // at the address where it was built.
    explicit TTextTree(std::vector<std::wstring> pCaptions, std::vector<std::vector<std::wstring>> pRows = {})
    {
        std::vector<TVirtualTreeColumn> columns;
        for (auto& caption : pCaptions)
            columns.push_back(TVirtualTreeColumn{.Text = caption, .Width = 80});
        // Positions follow the order of the captions, so column index and place on screen agree
        // until a test changes them.
        for (size_t i = 0; i < columns.size(); ++i)
            columns[i].Position = static_cast<unsigned>(i);
        fTree.SetColumns(std::move(columns));
        fTree.OnGetText = [this](TVirtualNode pNode, int pColumn, std::wstring& pText) {
            const auto* row = fTree.Model().Data<std::vector<std::wstring>>(pNode);
            // A node without data, or a row shorter than the captions, gives an empty text. With
            // two columns and the row {"a"}, column 1 reads as empty.
            pText = row && pColumn < static_cast<int>(row->size()) ? (*row)[pColumn] : std::wstring();
        };
        // A freed row reads as "<freed>": an export that used it afterwards shows.
        fTree.Model().OnFreeNode = [this](TVirtualNode pNode) {
            ++fFreed;
            auto* row = fTree.Model().Data<std::vector<std::wstring>>(pNode);
            // The row itself lives on in fRows, so writing to it here is possible although its
            // node goes away. It keeps its number of cells, so each column of the old row reads as
            // the marker rather than as empty.
            row->assign(row->size(), L"<freed>");
        };
        for (auto& row : pRows)
            Add(std::move(row));
    }
    TVirtualNode Add(std::vector<std::wstring> pRow, TVirtualNode pParent = {})
    {
        fRows.push_back(std::move(pRow));
        // The address is taken after the push, when the row has its final place. The tree stores
        // this pointer and does not own the row.
        return fTree.Model().AddChild(pParent, &fRows.back());
    }
    TVirtualStringTree& Tree() noexcept { return fTree; }
    TVirtualTreeModel& Model() noexcept { return fTree.Model(); }
    int Freed() const noexcept { return fFreed; }

private:
    int fFreed = 0;
    // A deque, because push_back leaves the addresses of earlier rows valid; a vector would move
    // them when it grows and the nodes would point at nothing. Declared before fTree, it is also
    // destroyed after it.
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
        // Counting comes first, so the first question is number 1 for OnAsk. OnAsk runs before the
        // answer is worked out and may still change CancelAt.
        ++fAsked;
        if (OnAsk)
            OnAsk(fAsked);
        // A cancel lasts: with CancelAt = 3 questions 1 and 2 get false, 3 and later ones true.
        // Zero means no cancel.
        return CancelAt > 0 && fAsked >= CancelAt;
    }

    int CancelAt = 0;
    std::function<void(int pQuestion)> OnAsk;
    // fMax starts at -1, so a SetMax(0) can be told from no call at all.
    int fMax = -1, fPosition = 0, fShown = 0, fClosed = 0, fAsked = 0;
    std::wstring fCaption;
};

/// Answers the append question as told and counts the questions.
class TAnsweringDialogs final : public IDialogBackend {
public:
    // Takes over as the dialog backend for its own lifetime and puts the previous one back at the
    // end. Nested instances must therefore end in reverse order, as local variables do.
    TAnsweringDialogs() : fPrevious(SetDialogBackend(this)) {}
    ~TAnsweringDialogs() override { SetDialogBackend(fPrevious); }
    TZubDialogResult Show(const std::wstring&, const std::wstring&, TZubDialogType, TZubDialogButtons,
                          TZubDialogResult pDefault) override
    {
        return pDefault;
    }
    TZubDialogResult ShowError(const std::wstring&, const std::wstring& pMessage, TZubDialogType, TZubDialogButtons,
                               TZubDialogResult pDefault) override
    {
        Errors.push_back(pMessage);
        return pDefault;
    }
    TZubDialogResult ShowDoNotAskAgainDialog(const std::wstring&, const std::wstring&, TZubDialogIcon,
                                             TZubDialogButtons, TZubDialogResult pDefault, const std::wstring&) override
    {
        return pDefault;
    }
    TModalResult ShowTaskDialog(TTaskDialogProperties& pProperties) override
    {
        // This form alone is answered with Answer and noted in Questions; the other task dialogs
        // return the caller's default.
        Questions.push_back(pProperties.MessageTitle);
        return Answer;
    }
    TModalResult ShowTaskDialog(TTaskDialogForm, const std::wstring&, const std::wstring&, const std::wstring&,
                                TZubDialogIcon, TZubDialogButtons, const IZubDialogCustomButtons&,
                                TModalResult pDefault, const std::wstring&, bool&) override
    {
        return pDefault;
    }
    TModalResult ShowEmulatedTaskDialog(const std::wstring&, TZubDialogIcon, TZubDialogButtons, TModalResult pDefault,
                                        const std::wstring&, bool&, const IList<std::wstring>&, bool) override
    {
        return pDefault;
    }
    std::wstring PromptForFileName(TFileFilters, TFileFilter, const std::wstring&, TOpenOptions, bool,
                                   const std::wstring*, bool) override
    {
        return {};
    }

    TModalResult Answer = mrNo;
    std::vector<std::wstring> Questions;
    std::vector<std::wstring> Errors;

private:
    // Not owned; it has to outlive this object.
    IDialogBackend* fPrevious;
};

/// Names that break naive writers, each in one row with a size.
inline std::vector<std::vector<std::wstring>> HostileRows()
{
    // A leading =, +, - or @ starts a formula in spreadsheet programs; the next rows carry
    // separators, quotes, HTML and RTF syntax. The blank after \xD800 also ends the hex escape.
    return {{L"=HYPERLINK(\"http://x.example\")", L"1.234 KB"},
            {L"+1", L"12"},
            {L"-rf", L"7"},
            {L"@cmd", L"0"},
            {L"1 a;b.txt", L"1"},
            {L"a,b \"c\".txt", L"2"},
            {L"<b>&amp;</b>", L"3"},
            {L"{\\rtf1 x}", L"4"},
            {L"\u4E2D\u6587 \U0001F600.txt", L"5"},
            {L"lone \xD800 surrogate", L"6"},
            {L"line\r\nbreak", L"7"}};
}

inline std::string FileText(const std::wstring& pPath)
{
    // The bytes come back undecoded, zero bytes included, so two results are equal exactly when
    // the files are.
    const std::vector<std::byte> bytes = ReadFileBytes(pPath);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

} // namespace zub
