#include "shell/controls/HeaderMenus.h"

#include "platform/widgets/ListView.h"
#include "shell/ShellColumns.h"

namespace zub {

namespace {

constexpr int cShownColumnWidth = 120;

} // namespace

// ----- Header menu items -----

std::unique_ptr<TZubHeaderMenuItem> TZubHeaderMenuItem::CreateMenuItem(TPopupMenu&, std::wstring pCaption,
                                                                       bool pVisible, const SHCOLUMNID& pShColId,
                                                                       std::function<void(TMenuItem&)> pOnClick)
{
    auto item = std::make_unique<TZubHeaderMenuItem>();
    item->SetCaption(std::move(pCaption));
    item->fColumnId = pShColId;
    item->SetAutoCheck(true);
    item->SetOnClick(std::move(pOnClick));
    item->SetChecked(pVisible);
    if (TShellColumns::IsEqualShellColumnId(pShColId, TShellColumns::Name()))
        item->SetEnabled(false);
    return item;
}

TZubHeaderMenuItem* TZubHeaderMenuItem::FindBySHColId(TPopupMenu& pMenu, const SHCOLUMNID& pShColId)
{
    TMenuItem& items = pMenu.Items();
    for (size_t i = 0; i < items.Count(); ++i)
        if (auto* item = dynamic_cast<TZubHeaderMenuItem*>(&items.Item(i));
            item && TShellColumns::IsEqualShellColumnId(item->fColumnId, pShColId))
            return item;
    return nullptr;
}

// ----- Menus from collections -----

TMenuFromCollection::TMenuFromCollection()
{
    TPopupMenu::SetOnPopup([this](TPopupMenu& pMenu) {
        Items().Clear();
        FillMenu();
        if (fOnPopup)
            fOnPopup(pMenu);
    });
}

void TMenuFromCollection::AddItem(const std::wstring& pCaption, int pId, bool pChecked, bool pEnabled)
{
    const size_t count = Items().Count();
    TMenuItem& item = Items().Add(pCaption, [this](TMenuItem& pItem) { ItemSelected(static_cast<int>(pItem.Tag())); });
    item.SetChecked(pChecked);
    item.SetEnabled(pEnabled && pId != 0);
    item.SetHelpContext(0);
    item.SetName(std::wstring(ClassName()) + std::to_wstring(count));
    item.SetTag(pId);
}

void TMenuFromCollection::FillMenu()
{
    const int count = fCollection.Count ? fCollection.Count() : 0;
    for (int i = 0; i < count; ++i)
        AddItem(fCollection.DisplayName ? fCollection.DisplayName(i) : std::wstring(), i, false, true);
}

void TMenuFromCollection::ItemSelected(int pId)
{
    if (OnClick)
        OnClick(*this, pId);
}

TMenuFromListColumns::TMenuFromListColumns(TListView& pListView) : fListView(pListView)
{
    SetCollection({[this] { return static_cast<int>(fListView.Columns().size()); },
                   [this](int pIndex) { return fListView.Columns().at(static_cast<size_t>(pIndex)).Caption; }});
}

void TMenuFromListColumns::FillMenu()
{
    const auto& columns = fListView.Columns();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        AddItem(columns[i].Caption, i, columns[i].Width > 0, true);
}

void TMenuFromListColumns::ItemSelected(int pId)
{
    const auto& columns = fListView.Columns();
    if (pId >= 0 && pId < static_cast<int>(columns.size()))
        fListView.SetColumnWidth(pId, columns[pId].Width <= 0 ? cShownColumnWidth : 0);
    TMenuFromCollection::ItemSelected(pId);
}

} // namespace zub
