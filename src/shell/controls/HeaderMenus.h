// The menus of list columns: the check item of a view's header menu that shows or hides one shell column, and a pop-up
// menu that rebuilds itself from a collection each time it opens, specialised for the columns of a list view.
#pragma once

#include "platform/widgets/PopupMenu.h"

#include <shobjidl.h>

#include <functional>
#include <memory>
#include <string>

namespace zub {

class TListView;

class TZubHeaderMenuItem : public TMenuItem {
public:
    /// Checked when pVisible; the name column's item is disabled. The caller adds the item to pMenu.
    static std::unique_ptr<TZubHeaderMenuItem> CreateMenuItem(TPopupMenu& pMenu, std::wstring pCaption, bool pVisible,
                                                              const SHCOLUMNID& pShColId,
                                                              std::function<void(TMenuItem&)> pOnClick);
    /// The first top-level item of pMenu bound to that column; null when none.
    static TZubHeaderMenuItem* FindBySHColId(TPopupMenu& pMenu, const SHCOLUMNID& pShColId);

    const SHCOLUMNID& ColumnId() const noexcept { return fColumnId; }
    /// A sticky item stays in the menu when its column is hidden.
    bool Sticky() const noexcept { return fSticky; }
    void SetSticky(bool pValue) noexcept { fSticky = pValue; }

private:
    SHCOLUMNID fColumnId{};
    bool fSticky = false;
};

/// A pop-up menu with one item per entry of a collection, rebuilt at every opening; the chosen entry's index is
/// reported. The first entry can never be chosen.
class TMenuFromCollection : public TPopupMenu {
public:
    static constexpr std::wstring_view cClassName = L"TMenuFromCollection";
    using TMenuItemSelectedEvent = std::function<void(TMenuFromCollection& pSender, int pId)>;
    /// The collection's entries: how many there are and the name each shows.
    struct TCollection {
        std::function<int()> Count;
        std::function<std::wstring(int)> DisplayName;
    };

    /// Every opening frees the current items and fills the menu again.
    TMenuFromCollection();
    virtual ~TMenuFromCollection() = default;

    /// The class name, which the items' names start with.
    virtual std::wstring_view ClassName() const noexcept { return cClassName; }
    const TCollection& Collection() const noexcept { return fCollection; }
    void SetCollection(TCollection pCollection) { fCollection = std::move(pCollection); }
    /// The caller's opening handler runs after the menu was filled again; it does not take the rebuild's place.
    void SetOnPopup(std::function<void(TPopupMenu&)> pHandler) { fOnPopup = std::move(pHandler); }
    TMenuItemSelectedEvent OnClick;

protected:
    virtual void AddItem(const std::wstring& pCaption, int pId, bool pChecked, bool pEnabled);
    virtual void FillMenu();
    virtual void ItemSelected(int pId);

private:
    TCollection fCollection;
    std::function<void(TPopupMenu&)> fOnPopup;
};

/// The columns of a list view: checked when the column has a width; choosing one switches it between hidden and
/// 120 pixels.
class TMenuFromListColumns : public TMenuFromCollection {
public:
    static constexpr std::wstring_view cClassName = L"TMenuFromListColumns";

    explicit TMenuFromListColumns(TListView& pListView);
    std::wstring_view ClassName() const noexcept override { return cClassName; }

protected:
    void FillMenu() override;
    void ItemSelected(int pId) override;

private:
    TListView& fListView;
};

} // namespace zub
