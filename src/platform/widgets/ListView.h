// Windows' list view with row objects: each row is a TListItem (or a class derived from it) that the list owns and
// that answers the control's requests for texts and images when they are needed.
#pragma once

#include "platform/widgets/ControlMessages.h"
#include "platform/widgets/ItemStates.h"
#include "platform/widgets/StoredHeader.h"
#include "platform/widgets/VirtualTreeColumns.h"
#include "platform/widgets/Widget.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zub {

class TListView;

enum class TViewStyle : uint8_t { vsIcon, vsSmallIcon, vsList, vsReport };
enum class TItemChange : uint8_t { ctText, ctImage, ctState };

/// One row. Its texts and image are asked for only when shown; derived rows may compute them (GetCaption,
/// GetSubItemText). Rows belong to their list and die with it.
class TListItem : public TItemStates<TListItem> {
public:
    TListItem() = default;
    TListItem(const TListItem&) = delete;
    TListItem& operator=(const TListItem&) = delete;
    virtual ~TListItem() = default;

    TListView* ListView() const noexcept { return fOwner; }
    int Index() const noexcept { return fIndex; }

    /// The shown caption; derived rows may compute it.
    virtual std::wstring GetCaption() { return fCaption; }
    const std::wstring& StoredCaption() const noexcept { return fCaption; }
    void SetCaption(std::wstring pCaption);
    /// The text of sub-item pIndex (column pIndex + 1); empty beyond the stored ones.
    virtual std::wstring GetSubItemText(int pIndex);
    std::vector<std::wstring>& SubItems() noexcept { return fSubItems; }
    void SetSubItem(int pIndex, std::wstring pText);

    int ImageIndex() const noexcept { return fImageIndex; }
    void SetImageIndex(int pIndex);
    /// With native check boxes state image 1 is unchecked and 2 checked.
    bool Checked() const;
    void SetChecked(bool pValue);
    bool Selected() const;
    void SetSelected(bool pValue);
    bool Focused() const;
    void SetFocused(bool pValue);
    std::intptr_t Data() const noexcept { return fData; }
    void SetData(std::intptr_t pData) noexcept { fData = pData; }

    /// LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL or LVIR_SELECTBOUNDS, in client coordinates.
    RECT DisplayRect(int pCode = LVIR_BOUNDS) const;
    void MakeVisible();
    /// Opens the label editor on the caption.
    bool EditCaption();
    /// Repaints the row and asks for its texts again.
    void Update();

private:
    friend class TListView;
    friend class TItemStates<TListItem>;
    UINT State(UINT pMask) const;
    void SetState(UINT pState, UINT pMask);

    TListView* fOwner = nullptr;
    int fIndex = -1;
    std::wstring fCaption;
    std::vector<std::wstring> fSubItems;
    int fImageIndex = -1;
    std::intptr_t fData = 0;
    /// The states while the list has no window (kept across a new window).
    UINT fState = 0;
};

/// A column with the properties that are stored with the settings.
struct TListColumn {
    std::wstring Caption;
    int Width = 50;
    TColumnAlignment Alignment = TColumnAlignment::taLeftJustify;
    int Tag = 0;
};

class TListView : public TWidget, private IStoredHeaderHost {
public:
    static constexpr std::wstring_view cClassName = L"TListView";
    using TItemFactory = std::function<std::unique_ptr<TListItem>()>;

    TListView();
    ~TListView() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    // Rows
    /// Makes new rows; without it they are plain TListItem.
    void SetItemFactory(TItemFactory pFactory) { fItemFactory = std::move(pFactory); }
    TListItem& AddItem(std::wstring pCaption = {});
    TListItem& InsertItem(int pIndex, std::wstring pCaption = {});
    void DeleteItem(int pIndex);
    void ClearItems();
    int ItemCount() const noexcept { return static_cast<int>(fItems.size()); }
    TListItem& Item(int pIndex) const { return *fItems.at(static_cast<size_t>(pIndex)); }
    TListItem* ItemAt(int pX, int pY) const;
    TListItem* Selected() const;
    int SelCount() const;
    void SelectAll();
    /// Redraw stays off from the first BeginUpdate to the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();

    // Columns
    void SetColumns(std::vector<TListColumn> pColumns);
    /// The columns with the widths the user gave them.
    const std::vector<TListColumn>& Columns();
    void SetColumnWidth(int pColumn, int pWidth);
    /// Columns in display order.
    std::vector<int> ColumnOrder() const;
    void SetColumnOrder(const std::vector<int>& pOrder);
    HWND HeaderHandle() const;
    /// Sees every message of the header before it does (a subclass); returning true ends its handling.
    void SetHeaderHook(TMessageHook pHook);

    // Looks
    TViewStyle ViewStyle() const noexcept { return fViewStyle; }
    void SetViewStyle(TViewStyle pStyle);
    void SetCheckboxes(bool pValue);
    bool Checkboxes() const noexcept { return fCheckboxes; }
    void SetRowSelect(bool pValue);
    void SetMultiSelect(bool pValue);
    void SetReadOnly(bool pValue);
    bool ReadOnly() const noexcept { return fReadOnly; }
    /// Not owned.
    void SetSmallImages(HIMAGELIST pImages);
    void SetLargeImages(HIMAGELIST pImages);
    void SetStateImages(HIMAGELIST pImages);
    /// A picture (file path or URL) behind the rows; empty removes it.
    void SetBackgroundImage(const std::wstring& pSource, bool pTiled = false);
    /// The arrow in a column's header; it stays when the window is made again.
    void SetSortArrow(int pColumn, bool pAscending);
    void ClearSortArrows();
    /// The column with the sort arrow, cNoColumn for none.
    int SortColumn() const noexcept { return fSortColumn; }
    TSortDirection SortDirection() const noexcept { return fSortDirection; }
    /// The header's stored properties (sort column and direction, each column's width and position), read from
    /// and written to the list as they are used; an options store registers it.
    TStoredHeader& Header() noexcept { return fHeader; }

    // Sorting
    /// Sorts the rows with pCompare (negative: first before second), or with OnCompare and pData when empty.
    void CustomSort(std::function<int(TListItem&, TListItem&)> pCompare = {}, LPARAM pData = 0);

    // Events
    /// The image of a row when it is shown; pIndex starts as the row's own.
    std::function<void(TListItem&, int& pIndex)> OnGetImageIndex;
    /// pData is what the sort was asked with; the lists that sort themselves say what they pass.
    std::function<void(TListItem&, TListItem&, LPARAM pData, int& pResult)> OnCompare;
    /// A row's state or caption changed; no row (nullptr) when a whole fill of the list is new.
    std::function<void(TListItem*, TItemChange)> OnChange;
    /// A check box was ticked or unticked by the user or the program.
    std::function<void(TListItem&)> OnItemChecked;
    std::function<void(TListItem&, bool& pAllowed)> OnEditing;
    /// pText may be changed; the caption takes it unless pAccept is set false.
    std::function<void(TListItem&, std::wstring& pText, bool& pAccept)> OnEdited;
    std::function<void(TListItem&)> OnEditCancelled;
    std::function<void(int pColumn)> OnColumnClick;
    std::function<void(int pColumn)> OnColumnRightClick;
    /// Before a row or one of its cells is painted (pSubItem -1 for the row): change colours or the font.
    std::function<void(TListItem&, int pSubItem, NMLVCUSTOMDRAW& pDraw)> OnCustomDrawItem;
    /// Before a row goes.
    std::function<void(TListItem&)> OnDeletion;
    std::function<void(TListItem&)> OnInsert;

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WindowDestroying() override;
    void WndProc(TMessage& pMessage) override;
    /// Column widths follow the font to a new dpi; the rows follow the font by themselves.
    void ChangeScale(int pMultiplier, int pDivisor) override;

private:
    friend class TListItem;
    std::optional<LRESULT> Notify(const NMHDR& pHeader);
    void InsertIntoControl(TListItem& pItem);
    void Renumber(int pFrom);
    TListItem* ItemOfParam(LPARAM pParam) const noexcept { return reinterpret_cast<TListItem*>(pParam); }
    void ApplyColumns();
    void ApplySortArrows();
    void ApplyStyle();

    // IStoredHeaderHost (ListViewColumns.cpp)
    int StoredColumnCount() const override { return static_cast<int>(fColumns.size()); }
    TColumnState StoredColumn(int pColumn) const override;
    void SetStoredColumnWidth(int pColumn, int pWidth) override { SetColumnWidth(pColumn, ScaleForPpi(pWidth)); }
    void SetStoredColumnPosition(int pColumn, int pPosition) override;
    bool CanHideColumns() const override { return false; }
    void SetStoredColumnVisible(int, bool) override {}
    int StoredSortColumn() const override { return fSortColumn; }
    void SetStoredSortColumn(int pColumn) override;
    TSortDirection StoredSortDirection() const override { return fSortDirection; }
    void SetStoredSortDirection(TSortDirection pDirection) override;
    static LRESULT CALLBACK HeaderProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

    HWND fList = nullptr;
    std::vector<std::unique_ptr<TListItem>> fItems;
    std::vector<TListColumn> fColumns;
    std::vector<int> fColumnOrder;
    TItemFactory fItemFactory;
    TViewStyle fViewStyle = TViewStyle::vsIcon;
    bool fCheckboxes = false;
    bool fRowSelect = false;
    bool fMultiSelect = false;
    bool fReadOnly = false;
    HIMAGELIST fSmallImages = nullptr;
    HIMAGELIST fLargeImages = nullptr;
    HIMAGELIST fStateImages = nullptr;
    std::wstring fBackgroundImage;
    bool fBackgroundTiled = false;
    unsigned fUpdateCount = 0;
    TMessageHook fHeaderHook;
    /// Set while the list itself changes a row's state, so that only real changes are reported.
    bool fSettingState = false;
    std::wstring fTextBuffer;
    int fSortColumn = cNoColumn;
    TSortDirection fSortDirection = TSortDirection::sdAscending;
    TStoredHeader fHeader{*this};
};

} // namespace zub
