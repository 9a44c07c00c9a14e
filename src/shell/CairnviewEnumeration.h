// The road by which a browser hands the walk of a slow (network) folder to a background work item.
#pragma once

#include "shell/Cairnview.h"

#include <functional>

namespace zub {

/// Queues the walk of pBrowser's folder (on a copy of the browser) and reports each object to pNotifier's window.
using TSlowFolderEnumerator = std::function<void(TZubShellChangeNotifier& pNotifier, const TCairnview& pBrowser)>;
/// Installed at start-up by the shell work items; without one, slow folders are walked step by step like others.
void SetSlowFolderEnumerator(TSlowFolderEnumerator pEnumerator);

} // namespace zub
