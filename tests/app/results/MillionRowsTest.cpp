// A million results in the shown result list: what they cost, what the list asks of them, and that the list stays
// usable with them.
#include "app/results/SearchResultListViewPresenter.h"

#include "ResultFakes.h"
#include "ntfs/search/MftImageSearch.h"
#include "support/ControlHost.h"
#include "ui/ComboBox.h"
#include "ui/progress/ProgressControls.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <set>

namespace zub {
namespace {

using test::Match;
using test::TControlHost;
using test::TFakeResultOptions;
using test::TFakeResultShell;
using test::TFinishedSearch;
using test::TPathImage;

constexpr int cRows = 1000000;

/// The bytes and blocks that operator new of this test program has handed out and not taken back.
std::atomic<int64_t> gLiveBytes{0};
// Atomic because the replaced operators below serve all threads of the program. The constant
// initializers matter as well: static objects elsewhere may allocate before main starts.
std::atomic<int64_t> gLiveBlocks{0};

} // namespace
} // namespace zub

// Replaces the global operator for the whole test program; the default array form ends up here
// too. A request for zero bytes takes one, since malloc(0) may return null, which would look like
// a failure.
void* operator new(size_t pSize)
{
    void* block = std::malloc(pSize ? pSize : 1);
    if (!block)
        throw std::bad_alloc();
    // The heap is asked for the block's size, so that delete subtracts exactly what was added here
    // without the size being stored anywhere.
    zub::gLiveBytes += static_cast<int64_t>(_msize(block));
    ++zub::gLiveBlocks;
    return block;
}

void operator delete(void* pBlock) noexcept
{
    if (!pBlock)
        return;
    // Has to come before free, as _msize needs a live block.
    zub::gLiveBytes -= static_cast<int64_t>(_msize(pBlock));
    --zub::gLiveBlocks;
    std::free(pBlock);
}

void operator delete(void* pBlock, size_t) noexcept
{
    operator delete(pBlock);
}

namespace zub {
namespace {

// Runs the step once and returns whole milliseconds, rounded down, so a step of 0.9 ms gives 0.
// Callers that divide by the result must allow for that.
template <class TStep>
long long Milliseconds(TStep&& pStep)
{
    const auto start = std::chrono::steady_clock::now();
    pStep();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Wires a presenter to a real list in a shown window, with fakes for its options and shell. List
// events run through the fixture's callbacks into the presenter, and counters along the way record
// how often texts and progress were asked for.
class MillionRowsTest : public testing::Test {
protected:
    void SetUp() override
    {
        auto options = std::make_unique<TFakeResultOptions>();
        fOptions = options.get();
        fImage->Folders = {{5, L"N:\\data\\"}};
        TSearchResultListViewPresenter::TServices services;
        services.Search = &fSearch;
        services.Options = std::move(options);
        services.ImageCount = [] { return 1; };
        services.SearchProgress = [this] { return ++fProgressReads; };
        services.Terminating = [] { return false; };
        services.Shell = std::make_unique<TFakeResultShell>();
        fPresenter = std::make_unique<TSearchResultListViewPresenter>(fList, fCombo, fProgress, std::move(services));
        fList.OnFreeNode = [this](TResultListItem pItem) { fPresenter->FreeNode(pItem); };
        fList.OnGetText = [this](TVirtualNode pNode, int pColumn, std::wstring& pText) {
            ++fTextRequests;
            fPresenter->GetText(fList.GetResultListItem(pNode), pColumn, pText);
        };
        fList.Model().OnCompareNodes = [this](TVirtualNode pFirst, TVirtualNode pSecond, int pColumn) {
            int result = 0;
            fPresenter->CompareNodes(fList.GetResultListItem(pFirst), fList.GetResultListItem(pSecond), pColumn,
                                     result);
            return result;
        };
        // The order fixes the column numbers used by the sorts: 0 is the name, 2 the size, 3 the
        // last change.
        fList.SetColumns({{L"Name", 185}, {L"Path", 250}, {L"Size", 75}, {L"Last Change", 100}});
        fCombo.SetText(L"*");
        fList.SetBounds(0, 0, 600, 400);
        fList.SetParentWindow(fHost.Handle());
        fHost.Show();
    }
    void TearDown() override
    {
        // Clearing calls OnFreeNode, which uses the presenter; after the reset that call would go
        // through a null pointer.
        fList.Clear();
        fPresenter.reset();
    }

    // First member, thus destroyed last: the host window outlives the list whose parent it is.
    TControlHost fHost;
    TFakeResultOptions* fOptions = nullptr;
    std::shared_ptr<TPathImage> fImage = std::make_shared<TPathImage>();
    TMftImageSearch fSearch{[] { return std::vector<IMftImageRef>(); }};
    THierachicalObjectResultList fList;
    TZubComboBox fCombo;
    TZubProgressBar fProgress;
    std::unique_ptr<TSearchResultListViewPresenter> fPresenter;
    int fProgressReads = 0;
    int fTextRequests = 0;
};

TEST_F(MillionRowsTest, OneUpdateAsksOnlyTheVisibleRowsAndTheListStaysUsable)
{
    std::vector<TMftItemData> results;
    results.reserve(cRows);
    // The sizes jump about instead of rising: rows 0, 1 and 13 get 0, 7919 and 2944. Sizes repeat
    // after 100003 rows and each time value serves 200 rows, so the sorts meet many ties. The
    // 64-bit product is needed, as 999999 * 7919 is beyond an int.
    for (int i = 0; i < cRows; ++i)
        results.push_back(Match(u"file " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) + u".dat", 5,
                                (int64_t{i} * 7919) % 100003, false, static_cast<uint64_t>(i % 5000) * 10000000));
    std::printf("[ figures  ] %d matches made, %lld bytes live\n", cRows, static_cast<long long>(gLiveBytes.load()));
    std::fflush(stdout);
    // Built before the counters are read, so the matches themselves are not charged to the rows.
    TFinishedSearch item(fImage, std::move(results));
    const int64_t bytesBefore = gLiveBytes;
    const int64_t blocksBefore = gLiveBlocks;
    const long long fill = Milliseconds([&] { fPresenter->AddSearchResults(item); });
    // Read before Pump, so that painting does not count.
    const int64_t bytes = gLiveBytes - bytesBefore;
    const int64_t blocks = gLiveBlocks - blocksBefore;
    TControlHost::Pump();
    std::printf("[ figures  ] %d rows added in %lld ms\n", cRows, fill);
    ASSERT_EQ(fList.Model().RootNodeCount(), static_cast<uint32_t>(cRows));
    EXPECT_EQ(fProgressReads, cRows / TSearchResultListViewPresenter::cProgressInterval);
    // Only the rows on screen were asked for their folder and texts.
    EXPECT_LT(fImage->PathRequests, 100);
    // Far below the 4,000,000 texts that four columns of all rows would come to.
    EXPECT_LT(fTextRequests, 1000);

    // What a row costs as the heap sees it: its object with the name, its node and its number, and the heap's own
    // 16 bytes a block.
    std::printf("[ figures  ] a row costs %lld bytes in %.2f blocks, with the heap's own %lld (data object %zu, "
                "node %zu)\n",
                static_cast<long long>(bytes / cRows), static_cast<double>(blocks) / cRows,
                static_cast<long long>((bytes + 16 * blocks) / cRows), sizeof(TBLFileSystemData),
                TVirtualTreeModel::BytesPerNode());
    // 16 bytes are added per block, so two blocks a row would add 32. The limit amounts to 300 MB
    // for the million rows.
    EXPECT_LE((bytes + 16 * blocks) / cRows, 300) << "bytes a row";

    // The selection follows its rows through a sort.
    auto& model = fList.Model();
    model.SetAlwaysSelectNode(false);
    model.ClearSelection();
    std::set<TBaseHierarchicalObjectData*> chosen;
    int index = 0;
    // Picks ten rows: 3, 100003 and so on up to 900003. Their data objects are remembered, not
    // their positions, since sorting changes the positions.
    for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node), ++index)
        if (index % 100000 == 3) {
            model.SetSelected(node, true);
            chosen.insert(fList.GetHierachicalObject(node));
        }
    for (const int column : {2, 3, 0}) {
        fList.SetSortColumn(column);
        const long long sort = Milliseconds([&] { fList.SortTree(); });
        std::printf("[ figures  ] sorting by column %d took %lld ms\n", column, sort);
        std::set<TBaseHierarchicalObjectData*> selected;
        for (const TVirtualNode node : model.GetSelectedNodes())
            selected.insert(fList.GetHierachicalObject(node));
        EXPECT_EQ(selected, chosen) << "column " << column;
    }

    // Ctrl+A, invert, End and clear.
    const HWND list = fList.HandleIfAllocated();
    // SendMessage delivers the key straight to the list and returns after it was handled, but it
    // does not alter the keyboard state; that is why Ctrl is set separately below.
    const auto press = [list](WORD pKey) {
        SendMessageW(list, WM_KEYDOWN, pKey, 0);
        SendMessageW(list, WM_KEYUP, pKey, 0);
        TControlHost::Pump();
    };
    SetFocus(list);
    const long long all = Milliseconds([&] {
        // Ctrl through the key state that the tree reads.
        BYTE keys[256]{};
        GetKeyboardState(keys);
        // The high bit marks a key as down. It is cleared again afterwards, or the End press below
        // would count as Ctrl+End.
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        press('A');
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    });
    EXPECT_EQ(model.SelectedCount(), static_cast<uint32_t>(cRows));
    const long long invert = Milliseconds([&] { fList.InvertSelection(); });
    EXPECT_LE(model.SelectedCount(), 1u);
    const long long end = Milliseconds([&] { press(VK_END); });
    EXPECT_EQ(model.FocusedNode(), model.GetLast());
    const long long clear = Milliseconds([&] { fList.Clear(); });
    EXPECT_EQ(model.TotalCount(), 0u);
    std::printf("[ figures  ] select all %lld ms, invert %lld ms, End %lld ms, clear %lld ms\n", all, invert, end,
                clear);
    EXPECT_LT(all + invert + end + clear, 20000);
}

TEST_F(MillionRowsTest, SortingByKeysBeatsThePlainComparison)
{
    // Names with numbers and cases mixed, by the name column, each sort over fresh rows in the order they came, as
    // a click on the header after a search: the plain comparison asks each object twice a comparison and makes its
    // name a string, the keyed one reads each name once, where the rows' pool keeps it.
    constexpr int cNames = 100000;
    std::vector<TMftItemData> results;
    results.reserve(cNames);
    // Every third name starts in lower case: i = 0 and 1 give "report 0.txt" and "Report
    // 7919.txt". The numbers are all different, because 7919 shares no factor with 100003 and i
    // stays below it.
    for (int i = 0; i < cNames; ++i) {
        std::u16string name = i % 3 ? u"Report " : u"report ";
        for (const char digit : std::to_string((int64_t{i} * 7919) % 100003))
            name += static_cast<char16_t>(digit);
        results.push_back(Match(name + u".txt", 5, i));
    }
    auto& model = fList.Model();
    const auto names = [&] {
        std::vector<std::wstring> texts;
        for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node))
            texts.push_back(static_cast<TBLFileSystemData*>(fList.GetHierachicalObject(node))->Name());
        return texts;
    };
    // Takes a copy; the second run moves the original, so both sort the same rows from the same
    // starting order.
    TFinishedSearch keyedItem(fImage, results);
    fPresenter->AddSearchResults(keyedItem);
    fList.SetSortColumn(0);
    fList.SetSortDirection(TSortDirection::sdAscending);
    const long long fast = Milliseconds([&] { fList.SortTree(); });
    const std::vector<std::wstring> keyedOrder = names();

    fList.Clear();
    TFinishedSearch plainItem(fImage, std::move(results));
    fPresenter->AddSearchResults(plainItem);
    ASSERT_EQ(model.TotalCount(), static_cast<uint32_t>(cNames));
    model.OnCompareNodes = [this](TVirtualNode pFirst, TVirtualNode pSecond, int) {
        auto* first = static_cast<TBLFileSystemData*>(fList.GetHierachicalObject(pFirst));
        auto* second = static_cast<TBLFileSystemData*>(fList.GetHierachicalObject(pSecond));
        const int result = first->Compare(*second, TViewType::vt_Name);
        // Names that Compare calls equal are ordered by the negated exact comparison, which puts
        // lower case first: "report 5" before "Report 5".
        return result != 0 ? result : -first->Name().compare(second->Name());
    };
    // With a key callback still set, the sort could go by keys again, and the two timings would
    // measure the same thing.
    model.OnGetSortKey = nullptr;
    const long long plain = Milliseconds([&] { model.SortTree(0, TSortDirection::sdAscending); });
    std::printf("[ figures  ] %d names sorted in %lld ms by keys, %lld ms by the plain comparison (%.1f times)\n",
                cNames, fast, plain, fast > 0 ? static_cast<double>(plain) / fast : 0.0);
    EXPECT_EQ(keyedOrder, names());
    EXPECT_LT(fast, plain);
}

} // namespace
} // namespace zub
