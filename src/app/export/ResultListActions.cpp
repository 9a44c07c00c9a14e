/*
 * Adds copy, save and print to an action list and points each at one tree; the caller gets
 * references to the actions, so the tree and the list have to outlive their use.
 */
#include "app/export/ResultListActions.h"

#include "app/export/ExportTexts.h"
#include "foundation/core/ApplicationInfo.h"
#include "ui/dialogs/CheckBoxSaveDialog.h"

namespace zub {

TResultListActions AddResultListActions(TActionList& pActions, TVirtualStringTree& pTree,
                                        std::function<std::wstring()> pSearchText)
{
    auto& copy = pActions.Add<TVirtualStringTreeCopy>();
    copy.SetName(L"CopySearchResultsToClipBoard");
    copy.SetCaption(std::wstring(export_texts::cCopyListCaption));
    copy.SetShortCut(ShortCut('C', TShift::Ctrl | TShift::Shift));
    copy.SetSelectedOnly(true);
    copy.SetTree(&pTree);

    auto& save = pActions.Add<TVirtualStringTreeSave>();
    save.SetName(L"SaveSearchResults");
    // The cast makes a set of the single key; for the copy command, combining two keys already
    // gives one.
    save.SetShortCut(ShortCut('S', static_cast<TShiftState>(TShift::Ctrl)));
    save.SetSelectedOnly(true);
    save.SetTree(&pTree);

    auto& print = pActions.Add<TVirtualStringTreePrintAction>();
    print.SetName(L"PrintSearchResults");
    print.SetCaption(std::wstring(export_texts::cPrintListCaption));
    print.SetShortCut(ShortCut('P', static_cast<TShiftState>(TShift::Ctrl)));
    print.SetTree(&pTree);
    // The search text is asked for at each print, so the heading fits that moment; an empty
    // function leaves only the title and separator.
    print.OnBeforePrint = [searchText = std::move(pSearchText)](TVirtualStringTreeCustomPrintAction& pSender,
                                                                TVirtualStringTree*) {
        pSender.SetHeaderLine(ApplicationTitle() + std::wstring(export_texts::cHeadingSeparator) +
                              (searchText ? searchText() : std::wstring()));
    };
    return {copy, save, print};
}

} // namespace zub
