#include "SelectionFixture.h"

#include "shell/Cairnview.h"
#include "shell/ShellChangeNotifier.h"
#include "shell/ShellViewWorkItems.h"

namespace zub {

namespace {

struct TViewer : IIconViewer, IThumbnailViewer, IShellObjectNameViewer {
    void IconReady(int pIconIndex, TZubIconType pIconType, TWorkItemTag pTag) override
    {
        icons.emplace_back(pIconType, pIconIndex);
        tags.push_back(pTag);
    }
    void ThumbnailReady(TGdiObjectHandle pBitmap, int pIndex, TWorkItemTag) override
    {
        thumbnails.push_back(pBitmap.IsValid() ? pIndex : -pIndex);
    }
    void ShellObjectNameReady(TGetShellObjectNameWorkItem& pItem) override { names.push_back(pItem.ShellObjectName()); }

    std::vector<std::pair<TZubIconType, int>> icons;
    std::vector<TWorkItemTag> tags;
    std::vector<int> thumbnails;
    std::vector<std::wstring> names;
};

constexpr TZubIconTypes cAllIcons =
    IconTypeBit(TZubIconType::itNormal) | IconTypeBit(TZubIconType::itSelected) | IconTypeBit(TZubIconType::itOverlay);

struct TViewWorkItemsTest : TSelectionTree {
    TViewer viewer;
};

} // namespace

TEST_F(TViewWorkItemsTest, IconsAreReportedNormalSelectedOverlayInThatOrder)
{
    GlobalThreadPool()->AddWorkItem(std::make_shared<TIconWorkItem>(Path(L"a"), cAllIcons, &viewer, 5, 6));
    ASSERT_TRUE(PoolSettles());
    ASSERT_EQ(viewer.icons.size(), 3u);
    EXPECT_EQ(viewer.icons[0].first, TZubIconType::itNormal);
    EXPECT_EQ(viewer.icons[1].first, TZubIconType::itSelected);
    EXPECT_EQ(viewer.icons[2].first, TZubIconType::itOverlay);
    EXPECT_GE(viewer.icons[0].second, 0);
    EXPECT_GE(viewer.icons[1].second, 0);
    EXPECT_EQ(viewer.tags, (std::vector<TWorkItemTag>{5, 5, 5}));

    for (const wchar_t* unparsable : {L"", L"Q:\\missing\\x.txt"}) {
        viewer.icons.clear();
        GlobalThreadPool()->AddWorkItem(std::make_shared<TIconWorkItem>(unparsable, cAllIcons, &viewer, 5, 6));
        ASSERT_TRUE(PoolSettles());
        EXPECT_EQ(viewer.icons,
                  (std::vector<std::pair<TZubIconType, int>>{
                      {TZubIconType::itNormal, -1}, {TZubIconType::itSelected, -1}, {TZubIconType::itOverlay, 0}}))
            << ToUtf8(unparsable);
    }
}

TEST_F(TViewWorkItemsTest, ATerminatedThumbnailNeverReaches)
{
    auto item = std::make_shared<TThumbnailWorkItem>(TZubItemIdList::Create(Path(L"b.txt")), 32, 32, &viewer, 3, 1, 2,
                                                     true, cColorNone);
    item->Terminate();
    GlobalThreadPool()->AddWorkItem(item);
    GlobalThreadPool()->AddWorkItem(std::make_shared<TThumbnailWorkItem>(TZubItemIdList::Create(Path(L"b.txt")), 32, 32,
                                                                         &viewer, 4, 1, 2, true, cColorNone));
    ASSERT_TRUE(PoolSettles());
    ASSERT_EQ(viewer.thumbnails.size(), 1u);
    EXPECT_EQ(std::abs(viewer.thumbnails[0]), 4);
}

TEST_F(TViewWorkItemsTest, APausedItemDeliversOnTheMainThreadWithoutWaiting)
{
    auto icon = std::make_shared<TIconWorkItem>(Path(L"a"), IconTypeBit(TZubIconType::itNormal), &viewer, 5, 6);
    auto thumbnail = std::make_shared<TThumbnailWorkItem>(TZubItemIdList::Create(Path(L"b.txt")), 32, 32, &viewer, 4, 1,
                                                          2, true, cColorNone);
    for (const TWorkItemRef& item : std::initializer_list<TWorkItemRef>{icon, thumbnail}) {
        item->DoWork();
        item->SetPause(true);
        const TPauseBreaker breaker([item] { item->SetPause(false); }, 3000);
        const ULONGLONG start = GetTickCount64();
        item->GetOnWorkDone()();
        EXPECT_LT(GetTickCount64() - start, 1000u) << "the main thread waited while the item was paused";
    }
    EXPECT_EQ(viewer.icons.size(), 1u);
    EXPECT_EQ(viewer.thumbnails.size(), 1u);
}

TEST_F(TViewWorkItemsTest, NamesComeFromTheShell)
{
    GlobalThreadPool()->AddWorkItem(std::make_shared<TGetShellObjectNameWorkItem>(Path(L"b.txt"), &viewer, 1, 2));
    ASSERT_TRUE(PoolSettles());
    ASSERT_EQ(viewer.names.size(), 1u);
    EXPECT_NE(viewer.names[0].find(L'b'), std::wstring::npos);
}

TEST_F(TViewWorkItemsTest, ASlowFolderWalkTellsTheNotifierOfEachObject)
{
    TZubShellChangeNotifier notifier;
    std::vector<std::pair<TNotificationEvent, std::wstring>> events;
    notifier.SetOnChange([&](TZubShellChangeNotifier&, TNotificationEvent pEvent, const std::wstring& pPath,
                             const std::wstring&) { events.emplace_back(pEvent, pPath); });
    notifier.AddPath(Path(L"a"));
    notifier.SetEnabled(true);
    std::shared_ptr<TShellFolderEnumeratorWorkItem> item;
    {
        // The walk works on its own browser: the asking one may go at once.
        TCairnview browser;
        browser.SetFolder(Path(L"a"));
        item = TShellFolderEnumeratorWorkItem::Create(notifier, browser);
    }
    ASSERT_TRUE(PumpUntil([&] { return events.size() >= 3; }, std::chrono::milliseconds(30000)));
    item->Terminate();
    ASSERT_TRUE(PoolSettles());
    std::ranges::sort(events);
    using enum TNotificationEvent;
    EXPECT_EQ(events,
              (std::vector<std::pair<TNotificationEvent, std::wstring>>{
                  {neFileCreate, Path(L"a\\f1")}, {neFileCreate, Path(L"a\\f2")}, {neFolderCreate, Path(L"a\\s")}}));
    EXPECT_EQ(item->Passes(), 1);
}

} // namespace zub
