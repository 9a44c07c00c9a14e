#include "app/results/SearchResultListViewPresenter.h"

#include "app/results/Texts.h"
#include "foundation/messages/Debug.h"
#include "ntfs/index/MftImages.h"
#include "ntfs/search/MftImageSearch.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TypeText.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/CommonControls.h"
#include "ui/ComboBox.h"
#include "ui/progress/ProgressControls.h"

#include <algorithm>
#include <utility>

namespace zub {

using namespace results_texts;

namespace {
/// The characters that a trimmed search text may consist of and still search for nothing; a blank inside ("/ /")
/// is a search.
bool IsBlankSearch(std::wstring_view pText)
{
    return pText.find_first_not_of(L"\"/;") == std::wstring_view::npos;
}

/// Lets the main thread answer what other threads and processes send its windows, and nothing else: no input, no
/// posted message, no paint. Between two steps of a long piece of work on the rows, so that the window is not taken
/// for hung while a million rows come or go.
void AnswerSentMessages()
{
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}
} // namespace

TSearchResultListViewPresenter::TSearchResultListViewPresenter(THierachicalObjectResultList& pVirtualTree,
                                                               TZubComboBox& pComboBox, TZubProgressBar& pProgressBar)
    : TSearchResultListViewPresenter(pVirtualTree, pComboBox, pProgressBar, TServices())
{
}

TSearchResultListViewPresenter::TSearchResultListViewPresenter(THierachicalObjectResultList& pVirtualTree,
                                                               TZubComboBox& pComboBox, TZubProgressBar& pProgressBar,
                                                               TServices pServices)
    : fVirtualTree(pVirtualTree), fComboBox(pComboBox), fProgressBar(pProgressBar), fServices(std::move(pServices))
{
    if (!fServices.Search)
        fServices.Search = &TMftImageSearch::GetInstance();
    if (!fServices.Options)
        fServices.Options = CreateResultOptions();
    if (!fServices.ImageCount)
        fServices.ImageCount = [] { return TMftImages::GetInstance().Count(); };
    if (!fServices.SearchProgress)
        fServices.SearchProgress = [search = fServices.Search] { return search->SearchProgress(); };
    if (!fServices.Terminating)
        fServices.Terminating = [] { return Application().Terminated(); };
    fShell = fServices.Shell ? std::move(fServices.Shell) : CreateResultShell();
    // The search keeps its listeners for good; this one does nothing once the presenter is gone.
    fServices.Search->SetOnAfterSearch([alive = std::weak_ptr<bool>(fAlive), this](ISearchMftImageWorkItem& pSender) {
        if (!alive.expired())
            AddSearchResults(pSender);
    });
    // Each search empties the list and fills it again: the memory of the last one's rows is kept for the next.
    fVirtualTree.Model().SetKeepsMemory(true);
    fVirtualTree.OnBeforeSort = [this](int) { PrepareSort(); };
    fVirtualTree.OnAfterSort = [this] { EndSort(); };
    fVirtualTree.Model().OnGetSortKey = [this](TVirtualNode pNode, int pColumn, TVirtualTreeModel::TSortKey& pKey) {
        return SortKeyOf(pNode, pColumn, pKey);
    };
}

TSearchResultListViewPresenter::~TSearchResultListViewPresenter()
{
    fVirtualTree.OnBeforeSort = nullptr;
    fVirtualTree.OnAfterSort = nullptr;
    fVirtualTree.Model().OnGetSortKey = nullptr;
    fVirtualTree.Model().OnCompareSortTexts = nullptr;
    fVirtualTree.Model().SetKeepsMemory(false);
    if (fPool.Count() > 0) {
        // Rows still shown carry objects of the pool, which goes with the presenter.
        auto owner = std::exchange(fVirtualTree.OnFreeNode, [this](TResultListItem pItem) { FreeNode(pItem); });
        fVirtualTree.Clear();
        fVirtualTree.OnFreeNode = std::move(owner);
    }
}

TBLFileSystemData* TSearchResultListViewPresenter::DataOf(TResultListItem pItem) const
{
    return static_cast<TBLFileSystemData*>(fVirtualTree.GetHierachicalObject(pItem));
}

// ----- Filling -----

void TSearchResultListViewPresenter::AddSearchResults(ISearchMftImageWorkItem& pSender)
{
    if (fServices.Terminating())
        return;
    {
        // Set before the wait cursor, whose showing waits on the window under the pointer and so answers what other
        // threads and processes send meanwhile.
        fTreeIsFilling = true;
        TWaitCursor wait;
        fVirtualTree.BeginUpdate();
        TScopeGuard done([this] {
            // The user emptied the box while the search ran: its results are not wanted.
            if (type_text::TrimBlanks(fComboBox.Text()).empty())
                fVirtualTree.Clear();
            fVirtualTree.EndUpdate();
            fTreeIsFilling = false;
        });
        const std::vector<TMftItemData>& results = pSender.GetSearchResultList();
        const IMftImageRef& image = pSender.GetImage();
        // Room for all rows at once; the objects of one progress step then wait here and go into the list
        // together, and those not added when something fails are freed.
        fVirtualTree.Reserve(results.size());
        std::vector<TBaseHierarchicalObjectData*> step;
        step.reserve(std::min<size_t>(results.size(), cProgressInterval));
        const uint32_t clears = fClears;
        TScopeGuard unadded([this, &step] {
            for (TBaseHierarchicalObjectData* data : step)
                fPool.Free(static_cast<TBLFileSystemData*>(data));
        });
        for (size_t index = results.size(); index-- > 0;) {
            // The names lie apart from the items; fetching them ahead keeps the walk from waiting for each.
            if (index >= 16)
                __builtin_prefetch(results[index - 16].Name().data());
            step.push_back(fPool.Create(image, results[index]));
            if (index % cProgressInterval == 0) {
                fVirtualTree.Add(step);
                step.clear();
                // Told at every step, also of an unchanged value: the taskbar button, which another bar of the
                // window may have taken meanwhile, shows the search's progress again. The control repaints only
                // for a change.
                fProgressBar.SetPosition(fServices.SearchProgress());
                AnswerSentMessages();
                // What was answered emptied the list (a new search): these rows are no longer wanted.
                if (fClears != clears)
                    return;
            }
        }
        fExcludedItems += pSender.GetExcludedItems();
        if (fServices.Options->AutoSort())
            fVirtualTree.SortTree();
    }
    // A search that found nothing leaves the list empty also on screen.
    fVirtualTree.ReleaseRowCount();
    if (fServices.ImageCount() == 0)
        fVirtualTree.Clear();
}

void TSearchResultListViewPresenter::ClearRows(bool pForNewRows)
{
    // A million rows' objects take longer to destroy than a message may wait, and one call per node through the
    // list's events costs more than the destruction itself: the nodes go first, without their objects, and the
    // objects then go in one pass that answers sent messages between its steps.
    ++fClears;
    const bool wasClearing = std::exchange(fTreeIsClearing, true);
    const TScopeGuard cleared([this, wasClearing] { fTreeIsClearing = wasClearing; });
    // The list of objects is kept for the next clearing: a million rows' worth is not given back and asked for again.
    // It is taken, not shared, so that a clearing inside one of the answers has its own.
    std::vector<TBLFileSystemData*> objects = std::exchange(fClearedObjects, {});
    objects.clear();
    objects.reserve(fPool.Count());
    const TVirtualTreeModel& model = fVirtualTree.Model();
    for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node))
        if (TBLFileSystemData* data = DataOf({&fVirtualTree, node}))
            objects.push_back(data);
    {
        auto owner = std::exchange(fVirtualTree.OnFreeNode, nullptr);
        const TScopeGuard restore([&] { fVirtualTree.OnFreeNode = std::move(owner); });
        if (pForNewRows)
            fVirtualTree.ClearKeepingRowCount();
        else
            fVirtualTree.Clear();
    }
    for (size_t index = 0; index < objects.size(); ++index) {
        fPool.Free(objects[index]);
        if (index % cProgressInterval == cProgressInterval - 1)
            AnswerSentMessages();
    }
    objects.clear();
    fClearedObjects = std::move(objects);
}

// ----- Texts -----

std::wstring TSearchResultListViewPresenter::GetSearchMessage() const
{
    const IResultOptions& options = *fServices.Options;
    if (options.IncludeFiles() && options.IncludeFolders())
        return std::wstring(cSearchingFilesAndFolders);
    return std::wstring(options.IncludeFiles() ? cSearchingFiles : cSearchingFolders);
}

std::wstring TSearchResultListViewPresenter::GetResultMessage() const
{
    const IResultOptions& options = *fServices.Options;
    if (options.IncludeFiles() && options.IncludeFolders())
        return std::wstring(cItemsFound);
    return std::wstring(options.IncludeFiles() ? cFilesFound : cFoldersFound);
}

void TSearchResultListViewPresenter::ChangeDisplayTimeData(TDateFormat pDateFormat)
{
    if (pDateFormat == fServices.Options->DateTimeFormat())
        return;
    fServices.Options->SetDateTimeFormat(pDateFormat);
    fVirtualTree.Invalidate();
}

void TSearchResultListViewPresenter::ChangeUnitType(TSizeUnit pNewUnitType)
{
    fServices.Options->SetSizeUnit(pNewUnitType);
    fVirtualTree.Invalidate();
}

void TSearchResultListViewPresenter::GetText(TResultListItem pNode, int pColumn, std::wstring& pCellText)
{
    TBLFileSystemData* data = DataOf(pNode);
    if (!data || pColumn < 0 || pColumn >= static_cast<int>(std::size(cResultColumns)))
        return;
    data->GetPath();
    pCellText = data->GetFormattedString(cResultColumns[pColumn], fServices.Options->SizeFormat());
}

void TSearchResultListViewPresenter::GetImageIndex(TResultListItem pNode, TImageKind pKind, int pColumn,
                                                   int& pImageIndex)
{
    if (pColumn != 0 || (pKind != TImageKind::ikNormal && pKind != TImageKind::ikSelected))
        return;
    if (TBLFileSystemData* data = DataOf(pNode))
        pImageIndex = data->GetImageIndex();
}

std::wstring TSearchResultListViewPresenter::GetStatusTextAt(int pXCoord, int pYCoord)
{
    if (fServices.Terminating())
        return {};
    try {
        TBLFileSystemData* data = static_cast<TBLFileSystemData*>(fVirtualTree.GetObjectAt(pXCoord, pYCoord));
        return data ? data->GetFullPath() : std::wstring();
    } catch (const std::exception&) {
        return {};
    }
}

bool TSearchResultListViewPresenter::IsSearchFieldEmpty() const
{
    return IsBlankSearch(type_text::TrimBlanks(fComboBox.Text()));
}

int TSearchResultListViewPresenter::ExcludedItems()
{
    if (IsSearchFieldEmpty() || fVirtualTree.Model().TotalCount() == 0)
        fExcludedItems = 0;
    return fExcludedItems;
}

std::wstring TSearchResultListViewPresenter::ResultCountText(uint32_t pRows, int pExcluded) const
{
    return std::wstring(cSearchResults) + L"   " + FloatToStrF(pRows, TFloatFormat::Number, 18, 0) + L" " +
           GetResultMessage() + L"   " + std::to_wstring(pExcluded) + L" " + std::wstring(cExcluded);
}

void TSearchResultListViewPresenter::Updating(TUpdateState pState, TStatusBar& pStatusBar, int pPanel)
{
    const uint32_t rows = fVirtualTree.Model().RootNodeCount();
    if (rows > 0)
        pStatusBar.SetPanelText(pPanel, ResultCountText(rows, ExcludedItems()));
    else if (pState == TUpdateState::usEnd)
        pStatusBar.SetPanelText(pPanel, ResultCountText(0, 0));
}

// ----- Sorting and typing -----

void TSearchResultListViewPresenter::HeaderClick(const THeaderHitInfo& pHitInfo)
{
    const int column = pHitInfo.Column;
    if (column < 0 || pHitInfo.RightButton)
        return;
    if (column == fVirtualTree.SortColumn()) {
        fVirtualTree.SetSortDirection(fVirtualTree.SortDirection() == TSortDirection::sdDescending
                                          ? TSortDirection::sdAscending
                                          : TSortDirection::sdDescending);
    } else {
        const bool descending = column == 2 || column == 3 || column == 4 || column == 5 || column == 8;
        fVirtualTree.SetSortDirection(descending ? TSortDirection::sdDescending : TSortDirection::sdAscending);
    }
    fVirtualTree.SetSortColumn(column);
    fVirtualTree.SortTree();
}

void TSearchResultListViewPresenter::IncrementalSearch(TResultListItem pNode, const std::wstring& pSearchText,
                                                       int& pResult)
{
    TBLFileSystemData* data = DataOf(pNode);
    if (!data)
        return;
    const std::wstring& name = data->Name();
    const int length = static_cast<int>(std::min(name.size(), pSearchText.size()));
    pResult = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, pSearchText.c_str(),
                              static_cast<int>(pSearchText.size()), name.c_str(), length, nullptr, nullptr, 0) -
              CSTR_EQUAL;
}

void TSearchResultListViewPresenter::DragOver(TDragOverInfo& pInfo)
{
    pInfo.Accept = false;
    pInfo.Effect = DROPEFFECT_NONE;
}

void TSearchResultListViewPresenter::FreeNode(TResultListItem pNode)
{
    // Each row's object was made for its node and goes with it.
    fPool.Free(DataOf(pNode));
}

} // namespace zub
