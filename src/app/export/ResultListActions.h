// The main window's copy, save and print commands over the result list, made as the window offers them, so that
// the window only adds them to its menus.
#pragma once

#include "app/export/TreePrint.h"
#include "app/export/TreeSaveAction.h"

#include <functional>
#include <string>

namespace zub {

class TActionList;

struct TResultListActions {
    TVirtualStringTreeCopy& Copy;
    TVirtualStringTreeSave& Save;
    TVirtualStringTreePrintAction& Print;
};

/// Adds "CopySearchResultsToClipBoard" (Ctrl+Shift+C), "SaveSearchResults" (Ctrl+S) and "PrintSearchResults"
/// (Ctrl+P) to pActions, bound to pTree and taking the selected rows when several are selected. The printout's
/// heading is the application's title, " : " and pSearchText's answer.
TResultListActions AddResultListActions(TActionList& pActions, TVirtualStringTree& pTree,
                                        std::function<std::wstring()> pSearchText);

} // namespace zub
