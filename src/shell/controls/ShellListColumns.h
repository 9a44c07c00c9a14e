// The columns of the shell list views: list columns bound to a shell column number and id, or custom columns whose
// texts the views add themselves, kept in a collection that the view pushes into its list view as a whole.
#pragma once

#include "platform/widgets/VirtualTreeColumns.h"

#include <shobjidl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zub {

class TCairnviewColumns;
class TZubBaseShellListView;
class TZubShellListColumns;

class TZubShellListColumn {
public:
    explicit TZubShellListColumn(TZubShellListColumns& pOwner) noexcept : fOwner(pOwner) {}
    TZubShellListColumn(const TZubShellListColumn&) = delete;
    TZubShellListColumn& operator=(const TZubShellListColumn&) = delete;

    TZubShellListColumns& Collection() const noexcept { return fOwner; }
    int Index() const;
    /// Refused for the first column and for index 0, so the name column stays first.
    void SetIndex(int pIndex);

    const std::wstring& Caption() const noexcept { return fCaption; }
    void SetCaption(std::wstring pCaption);
    /// The width in the list view while it has a window, else the kept one.
    int Width() const;
    void SetWidth(int pWidth);
    /// 0 = no limit; a hidden column has 1.
    int MaxWidth() const noexcept { return fMaxWidth; }
    void SetMaxWidth(int pWidth) noexcept { fMaxWidth = pWidth; }
    TColumnAlignment Alignment() const noexcept { return fAlignment; }
    void SetAlignment(TColumnAlignment pAlignment);
    /// The shell column number.
    std::intptr_t Tag() const noexcept { return fTag; }
    void SetTag(std::intptr_t pTag) noexcept { fTag = pTag; }

    /// -1 for a custom column.
    int ShellIndex() const noexcept { return fShellIndex; }
    /// Also derives the id from the number and marks the texts dirty.
    void SetShellIndex(int pValue);
    const SHCOLUMNID& SHColumnId() const noexcept { return fShColumnId; }
    /// Another id also derives the number and marks the texts dirty.
    void SetSHColumnId(const SHCOLUMNID& pValue);
    /// Where the column's text stands in a row's sub-items.
    int SubItemIndex() const noexcept { return fSubItemIndex; }
    void SetSubItemIndex(int pValue) noexcept { fSubItemIndex = pValue; }
    int FormerWidth() const noexcept { return fFormerWidth; }
    void SetFormerWidth(int pValue) noexcept { fFormerWidth = pValue; }
    bool SubItemsDirty() const noexcept { return fSubItemsDirty; }
    void SetSubItemsDirty(bool pValue) noexcept { fSubItemsDirty = pValue; }
    /// A key that orders the column in place of its shell number; -1 for none.
    int FixedPosition() const noexcept { return fFixedPosition; }
    void SetFixedPosition(int pValue) noexcept { fFixedPosition = pValue; }
    /// A custom column's own flag; a shell column is visible unless hidden in the current kind of folder.
    bool Visible() const;
    /// Through the view's SetColumnVisibility.
    void SetVisible(bool pValue);
    bool OwnVisible() const noexcept { return fVisible; }
    void SetOwnVisible(bool pValue) noexcept { fVisible = pValue; }

    /// Without the column's derivations and without reaching the list view.
    void SetSHColumnIdDirect(const SHCOLUMNID& pValue) noexcept { fShColumnId = pValue; }
    void SetShellIndexDirect(int pValue) noexcept { fShellIndex = pValue; }
    void SetWidthDirect(int pWidth) noexcept { fWidth = pWidth; }
    /// Number, id, caption, alignment and width from the browser's folder (Width 0: the default width).
    void BindToShellColumn(TCairnviewColumns& pBrowser, bool pFolderValid, int pShellNumber, int pWidth);
    /// The column fields and the shell binding of pOther.
    void Assign(const TZubShellListColumn& pOther);

private:
    TZubShellListColumns& fOwner;
    std::wstring fCaption;
    int fWidth = 50;
    int fMaxWidth = 0;
    TColumnAlignment fAlignment = TColumnAlignment::taLeftJustify;
    std::intptr_t fTag = 0;
    int fShellIndex = -1;
    SHCOLUMNID fShColumnId{};
    int fSubItemIndex = -1;
    int fFormerWidth = 100;
    bool fVisible = true;
    bool fSubItemsDirty = false;
    int fFixedPosition = -1;
};

/// The view's columns. Changes between BeginUpdate and EndUpdate reach the list view once, at the end.
class TZubShellListColumns {
public:
    explicit TZubShellListColumns(TZubBaseShellListView& pOwner) noexcept : fOwner(pOwner) {}
    TZubShellListColumns(const TZubShellListColumns&) = delete;
    TZubShellListColumns& operator=(const TZubShellListColumns&) = delete;

    TZubBaseShellListView& Owner() const noexcept { return fOwner; }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TZubShellListColumn& Item(int pIndex) const { return *fItems.at(static_cast<size_t>(pIndex)); }
    TZubShellListColumn& operator[](int pIndex) const { return Item(pIndex); }
    int IndexOf(const TZubShellListColumn& pColumn) const noexcept;

    /// A custom column at the end, with its own custom id.
    TZubShellListColumn& Add();
    void Delete(int pIndex);
    void Clear();
    void Move(int pFrom, int pTo);
    /// The next custom id to hand out; a shell column gives its id back.
    int& NextColumnId() noexcept { return fNextColumnId; }

    TZubShellListColumn* GetColumnBySHColumnId(const SHCOLUMNID& pId) const;
    TZubShellListColumn* GetColumnByShellIndex(int pShellIndex) const;
    bool IsCustomColumn(int pIndex) const;
    /// A column after the first is a custom one.
    bool HasCustomColumns() const;

    /// The outermost one takes the widths the user gave the columns from the window.
    void BeginUpdate();
    void EndUpdate();
    bool Updating() const noexcept { return fUpdateCount > 0; }
    /// Pushes the columns into the list view now, or at the end of the update.
    void Changed();

private:
    TZubBaseShellListView& fOwner;
    std::vector<std::unique_ptr<TZubShellListColumn>> fItems;
    int fNextColumnId = 0;
    int fUpdateCount = 0;
    bool fChanged = false;
};

} // namespace zub
