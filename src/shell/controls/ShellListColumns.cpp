// The column objects of the shell list views and their collection.
#include "shell/controls/ShellListColumns.h"
#include "platform/runtime/ScopeGuard.h"
#include "shell/ShellColumns.h"
#include "shell/controls/BaseShellListView.h"

#include <algorithm>

namespace zub {

// ----- One column -----

int TZubShellListColumn::Index() const
{
    return fOwner.IndexOf(*this);
}

void TZubShellListColumn::SetIndex(int pIndex)
{
    const int current = Index();
    if (current <= 0 || pIndex <= 0 || pIndex == current)
        return;
    fOwner.Move(current, std::min(pIndex, fOwner.Count() - 1));
}

void TZubShellListColumn::SetCaption(std::wstring pCaption)
{
    fCaption = std::move(pCaption);
    fOwner.Changed();
}

int TZubShellListColumn::Width() const
{
    TZubBaseShellListView& view = fOwner.Owner();
    const int index = Index();
    if (view.HandleAllocated() && !fOwner.Updating() && index >= 0 &&
        index < static_cast<int>(Header_GetItemCount(view.HeaderHandle())))
        return ListView_GetColumnWidth(view.HandleIfAllocated(), index);
    return fWidth;
}

void TZubShellListColumn::SetWidth(int pWidth)
{
    if (fMaxWidth > 0 && pWidth > fMaxWidth)
        pWidth = fMaxWidth;
    fWidth = pWidth;
    TZubBaseShellListView& view = fOwner.Owner();
    const int index = Index();
    if (index >= 0 && !fOwner.Updating())
        view.SetColumnWidth(index, pWidth);
    else
        fOwner.Changed();
}

void TZubShellListColumn::SetAlignment(TColumnAlignment pAlignment)
{
    fAlignment = pAlignment;
    fOwner.Changed();
}

void TZubShellListColumn::SetShellIndex(int pValue)
{
    fShellIndex = pValue;
    fShColumnId = fOwner.Owner().BrowserColumns().GetShColumnIdFromColumnNumber(pValue);
    fSubItemsDirty = true;
}

void TZubShellListColumn::SetSHColumnId(const SHCOLUMNID& pValue)
{
    if (TShellColumns::IsEqualShellColumnId(pValue, fShColumnId))
        return;
    fShColumnId = pValue;
    fShellIndex = fOwner.Owner().BrowserColumns().GetIndexOfShColumnId(pValue);
    fSubItemsDirty = true;
}

bool TZubShellListColumn::Visible() const
{
    if (fShellIndex < 0)
        return fVisible;
    return fOwner.Owner().ColumnWidthEntry(fShellIndex) != TZubBaseShellListView::cHiddenWidth;
}

void TZubShellListColumn::SetVisible(bool pValue)
{
    fOwner.Owner().SetColumnVisibility(fShColumnId, pValue);
}

void TZubShellListColumn::BindToShellColumn(TCairnviewColumns& pBrowser, bool pFolderValid, int pShellNumber,
                                            int pWidth)
{
    fOwner.BeginUpdate();
    fShellIndex = pShellNumber;
    fShColumnId = pBrowser.GetShColumnIdFromColumnNumber(pShellNumber);
    int defaultWidth = 0;
    if (pFolderValid) {
        fCaption = pBrowser.GetColumnText(fShColumnId, true);
        // A folder that cannot name its column by a key still gives its header by number.
        if (fCaption.empty())
            fCaption = pBrowser.GetColumnText(pShellNumber, true);
        const TColumnAlignment alignment = pBrowser.GetColumnInfo(pShellNumber, defaultWidth);
        fAlignment = pShellNumber == cFreePercentageColumn ? TColumnAlignment::taCenter : alignment;
    }
    fMaxWidth = 0;
    if (fOwner.Owner().ColumnWidthEntry(pShellNumber) != TZubBaseShellListView::cHiddenWidth && pWidth != 0)
        fWidth = pWidth;
    else
        fWidth = fOwner.Owner().FittingColumnWidth(defaultWidth > 0 ? defaultWidth : 100, fCaption);
    fTag = pShellNumber;
    fOwner.Changed();
    fOwner.EndUpdate();
}

void TZubShellListColumn::Assign(const TZubShellListColumn& pOther)
{
    fCaption = pOther.fCaption;
    fWidth = pOther.Width();
    fMaxWidth = pOther.fMaxWidth;
    fAlignment = pOther.fAlignment;
    fTag = pOther.fTag;
    fShellIndex = pOther.fShellIndex;
    fShColumnId = pOther.fShColumnId;
    // A hidden custom column stays hidden, and showing it again gives back the width it had.
    fVisible = pOther.fVisible;
    fFormerWidth = pOther.fFormerWidth;
    fOwner.Changed();
}

// ----- The collection -----

int TZubShellListColumns::IndexOf(const TZubShellListColumn& pColumn) const noexcept
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i].get() == &pColumn)
            return static_cast<int>(i);
    return -1;
}

void TZubShellListColumns::BeginUpdate()
{
    if (fUpdateCount++ > 0 || !fOwner.HandleAllocated())
        return;
    HWND header = fOwner.HeaderHandle();
    if (!header || Header_GetItemCount(header) != Count())
        return;
    for (int i = 0; i < Count(); ++i)
        fItems[i]->SetWidthDirect(ListView_GetColumnWidth(fOwner.HandleIfAllocated(), i));
}

TZubShellListColumn& TZubShellListColumns::Add()
{
    BeginUpdate();
    auto column = std::make_unique<TZubShellListColumn>(*this);
    TZubShellListColumn& added = *column;
    fItems.push_back(std::move(column));
    added.SetSubItemIndex(Count() - 2);
    added.SetSHColumnIdDirect(TShellColumns::CreateCustomId(static_cast<DWORD>(fNextColumnId)));
    ++fNextColumnId;
    Changed();
    EndUpdate();
    return added;
}

void TZubShellListColumns::Delete(int pIndex)
{
    if (pIndex < 0 || pIndex >= Count())
        return;
    BeginUpdate();
    fItems.erase(fItems.begin() + pIndex);
    Changed();
    EndUpdate();
}

void TZubShellListColumns::Clear()
{
    fItems.clear();
    fNextColumnId = 0;
    Changed();
}

void TZubShellListColumns::Move(int pFrom, int pTo)
{
    if (pFrom < 0 || pFrom >= Count() || pTo < 0 || pTo >= Count() || pFrom == pTo)
        return;
    BeginUpdate();
    auto column = std::move(fItems[pFrom]);
    fItems.erase(fItems.begin() + pFrom);
    fItems.insert(fItems.begin() + pTo, std::move(column));
    Changed();
    EndUpdate();
}

TZubShellListColumn* TZubShellListColumns::GetColumnBySHColumnId(const SHCOLUMNID& pId) const
{
    for (const auto& column : fItems)
        if (TShellColumns::IsEqualShellColumnId(column->SHColumnId(), pId))
            return column.get();
    return nullptr;
}

TZubShellListColumn* TZubShellListColumns::GetColumnByShellIndex(int pShellIndex) const
{
    for (const auto& column : fItems)
        if (column->ShellIndex() == pShellIndex)
            return column.get();
    return nullptr;
}

bool TZubShellListColumns::IsCustomColumn(int pIndex) const
{
    return pIndex >= 0 && pIndex < Count() && Item(pIndex).ShellIndex() < 0;
}

bool TZubShellListColumns::HasCustomColumns() const
{
    for (int i = 1; i < Count(); ++i)
        if (Item(i).ShellIndex() == -1)
            return true;
    return false;
}

void TZubShellListColumns::EndUpdate()
{
    if (fUpdateCount == 0)
        return;
    if (fUpdateCount > 1 || !fChanged) {
        --fUpdateCount;
        return;
    }
    // Pushed while the update still holds: the columns give their own widths, not those of the window's columns at
    // their indexes, which may be other columns once columns were added, moved or removed.
    fChanged = false;
    const TScopeGuard ended([this] { fUpdateCount = 0; });
    fOwner.ApplyShellColumns();
}

void TZubShellListColumns::Changed()
{
    if (fUpdateCount > 0) {
        fChanged = true;
        return;
    }
    fChanged = false;
    fOwner.ApplyShellColumns();
}

} // namespace zub
