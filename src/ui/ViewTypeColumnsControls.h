// Moves the layout of a column table into the list controls that show it and back: a list view's columns, a
// virtual tree's header, a column chooser (a list view with check boxes) and a list of the columns with their
// state images.
#pragma once

#include "options/ViewTypeColumns.h"

namespace zub {

class TListView;
class TVirtualStringTree;

/// One list column per visible column of the default screen medium, in display order.
void ApplyColumnSettings(const TViewTypeColumns& pColumns, TListView& pListColumns);
/// The widths of the list columns back into the default screen medium, position by position.
void ExtractColumnSettings(TViewTypeColumns& pColumns, TListView& pListColumns);

/// Tree column number n takes the column whose order on the default screen medium is n: text, position,
/// alignment, visibility and, with pAdjustHeaderWidth, width. The sort column stays (clamped to the columns).
/// Raises EListError for an order outside the tree's columns, leaving the tree as it was.
void ApplyColumnSettings(const TViewTypeColumns& pColumns, TVirtualStringTree& pHeader, bool pAdjustHeaderWidth);
/// As the header form with widths; then, when the tree has a header-click handler, calls it once for the sort
/// column, so that the tree sorts as after that click.
void ApplyColumnSettings(const TViewTypeColumns& pColumns, TVirtualStringTree& pList);
/// Width, position and visibility of the tree's columns back into the default screen medium; then the header
/// is applied again, so that tree column n is again the column of order n.
void ExtractColumnSettings(TViewTypeColumns& pColumns, TVirtualStringTree& pListColumns);

/// A column chooser: a list view with check boxes, one row per column in the medium's order, ticked when visible;
/// each row's data is its column.
void ApplyColumnSettingsToChooser(const TViewTypeColumns& pColumns, TListView& pCheckListBox, TMediaType pMediaType);
/// Visibility from the ticks and order from the rows' places; rows must come from ApplyColumnSettingsToChooser.
void ExtractColumnSettingsFromChooser(TViewTypeColumns& pColumns, TListView& pCheckListBox, TMediaType pMedia);

/// The columns of a medium as rows with their long captions, the view type as data and state image 2 (visible)
/// or 3 (hidden); for XML the columns that an XML report always holds show 4 and those it cannot hold are left
/// out. Calls the list's change handler once at the end.
void AssignTo(const TViewTypeColumns& pColumns, TListView& pListView, TMediaType pMediaType);
/// The columns of a medium as ticked or unticked rows with their long captions, without data.
void AssignToChooser(const TViewTypeColumns& pColumns, TListView& pCheckListBox, TMediaType pMediaType);

} // namespace zub
