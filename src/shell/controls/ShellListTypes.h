// The types that the shell list views share with their users: the shell operations they report, the copy modes of
// a drag, and the signatures of their check-state, sort, column, thumbnail and drop events.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/runtime/StringList.h"
#include "shell/SelectionList.h"

#include <shobjidl.h>

#include <cstdint>
#include <functional>
#include <string>

namespace zub {

class TWidget;
class TZubBaseShellListView;
class TZubCheckableListItem;

/// In this order: bit n of a set stands for value n.
enum class TZubShellOperation : uint8_t {
    sopCopy,
    sopMove,
    sopDrag,
    sopDrop,
    sopCut,
    sopPaste,
    sopDelete,
    sopRemove,
    sopAdd,
    sopRename
};
using TZubShellOperations = uint16_t;
constexpr TZubShellOperations OperationBit(TZubShellOperation pOperation) noexcept
{
    return static_cast<TZubShellOperations>(1u << static_cast<unsigned>(pOperation));
}
constexpr bool HasOperation(TZubShellOperations pOperations, TZubShellOperation pOperation) noexcept
{
    return (pOperations & OperationBit(pOperation)) != 0;
}

/// The drop effects offered when rows are dragged out.
enum class TZubCopyMode : uint8_t { cmDefault, cmCopy, cmMove, cmLink };

/// A shell operation that a control started or saw, with the files it concerned and its destination.
using TOnOperation = std::function<void(TWidget& pSender, TZubShellOperations pOperations, const TStringList& pFiles,
                                        const std::wstring& pDestination)>;
/// Clearing pExecuteDrop keeps dropped files out; pDropTarget is the row under the cursor or null.
using TOnBeforeShellDropEvent =
    std::function<void(TWidget& pSender, TZubCheckableListItem* pDropTarget, const TStringList& pDroppedFiles,
                       bool& pExecuteDrop, int pKeyState)>;
/// The handler may change the bitmap or put another one in its place.
using TOnThumbnailUpdated =
    std::function<void(TZubBaseShellListView& pSender, TZubCheckableListItem& pItem, TGdiObjectHandle& pBitmap)>;
using TOnCheckStateChanged =
    std::function<void(TWidget& pSender, int pItemIndex, const std::wstring& pPath, TZubSelectionState pCheckState)>;

enum class TSortStage : uint8_t { ssBeforeSort, ssAfterSort };
using TOnSort = std::function<void(TWidget& pSender, TSortStage pSortStage)>;

/// scAdded and scRemoved.
enum class TZubShellColumnChange : uint8_t { scAdded = 1, scRemoved = 2 };
using TZubShellColumnChangedEvent = uint8_t;
using TOnBeforeShellColumnChangedEvent = std::function<void(TZubBaseShellListView& pSender, const SHCOLUMNID& pColumnId,
                                                            TZubShellColumnChangedEvent pEvent, bool& pAllowChange)>;
using TOnAfterShellColumnChangedEvent = std::function<void(TZubBaseShellListView& pSender, const SHCOLUMNID& pColumnId,
                                                           TZubShellColumnChangedEvent pEvent)>;

} // namespace zub
