// The main window's result side over rows of real files in the prefix, with the real shell: what a drag out of the
// list carries.
#include "app/MainFormListResults.h"

#include "app/results/ResultFakes.h"
#include "foundation/files/FileFixture.h"
#include "ntfs/search/MftImageSearch.h"
#include "platform/widgets/CommonControls.h"
#include "shell/DataObjects.h"
#include "support/ControlHost.h"
#include "ui/ComboBox.h"
#include "ui/progress/ProgressControls.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zub {
namespace {

using test::TControlHost;

TMftItemData FileIn(std::u16string pName, int64_t pParent)
{
    TMftItemData item;
    item.MftHardlinkData.MftUniqueHardlinkData.Name = std::move(pName);
    item.MftHardlinkData.MftUniqueHardlinkData.parentMftRecordNumber = pParent;
    item.MftHardlinkData.MftCommonHardlinkData.Attributes = FILE_ATTRIBUTE_ARCHIVE;
    item.NumberOfHardlinks = 1;
    return item;
}

std::vector<std::wstring> UpperSorted(std::vector<std::wstring> pPaths)
{
    for (std::wstring& path : pPaths)
        CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    std::sort(pPaths.begin(), pPaths.end());
    return pPaths;
}

std::vector<std::wstring> FilesOf(IDataObject* pData)
{
    const std::unique_ptr<TStringList> list = GetFileNamesFromDataObject(pData);
    std::vector<std::wstring> names;
    for (int i = 0; list && i < list->Count(); ++i)
        names.push_back(list->Get(i));
    return UpperSorted(std::move(names));
}

/// Two files of the scratch folder (its record is 5) and an orphan, in a shown list with the real shell.
class MainFormListResultsTest : public testing::Test {
protected:
    void SetUp() override
    {
        Touch(fScratch / L"one.txt");
        Touch(fScratch / L"two.txt");
        fImage->Folders = {{5, fScratch.Path() + L"\\"}};
        for (int panel = 0; panel < 3; ++panel)
            fStatusBar.AddPanel({});
        TSearchResultListViewPresenter::TServices services;
        services.Search = &fSearch;
        services.Options = std::make_unique<test::TFakeResultOptions>();
        services.ImageCount = [] { return 1; };
        services.Terminating = [] { return false; };
        fResults = std::make_unique<TMainFormListResults>(fList, fCombo, fProgress, fStatusBar, std::move(services));
        fList.SetColumns({{L"Name", 185}, {L"Path", 250}});
        fCombo.SetText(L"*.txt");
        fList.SetBounds(0, 0, 600, 300);
        fList.SetParentWindow(fHost.Handle());
        fHost.Show();
        test::TFinishedSearch item(fImage, {FileIn(u"one.txt", 5), FileIn(u"two.txt", 5), FileIn(u"lost.txt", 9)});
        fResults->Presenter().AddSearchResults(item);
        TControlHost::Pump();
    }
    void TearDown() override { fResults.reset(); }
    void Select(std::initializer_list<std::wstring_view> pNames)
    {
        auto& model = fList.Model();
        model.ClearSelection();
        for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node))
            if (std::find(pNames.begin(), pNames.end(), fList.GetText(node, 0)) != pNames.end())
                model.SetSelected(node, true);
    }

    TFileScratch fScratch;
    TControlHost fHost;
    std::shared_ptr<test::TPathImage> fImage = std::make_shared<test::TPathImage>();
    TMftImageSearch fSearch{[] { return std::vector<IMftImageRef>(); }};
    THierachicalObjectResultList fList;
    TZubComboBox fCombo;
    TZubProgressBar fProgress;
    TStatusBar fStatusBar;
    std::unique_ptr<TMainFormListResults> fResults;
};

TEST_F(MainFormListResultsTest, ADragOutOfTheListCarriesTheSelectedFilesButNoOrphan)
{
    ASSERT_TRUE(fList.OnStartDrag) << "the list lets rows be dragged out";
    Select({L"one.txt", L"two.txt", L"lost.txt"});
    TDragStart start;
    fList.OnStartDrag(start);
    ASSERT_TRUE(start.DataObject);
    // "\lost.txt" would be another file in the root of the current drive.
    EXPECT_EQ(FilesOf(start.DataObject), UpperSorted({fScratch / L"one.txt", fScratch / L"two.txt"}));
    EXPECT_EQ(start.AllowedEffects, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK));
    // The data lives until the drag has ended, whatever the target did with it.
    start.DataObject->AddRef();
    fList.OnEndDrag(DROPEFFECT_MOVE);
    EXPECT_EQ(start.DataObject->Release(), 0u) << "the list let go of the data once the drag ended";

    // A drag of orphans alone does not start.
    Select({L"lost.txt"});
    TDragStart orphans;
    fList.OnStartDrag(orphans);
    EXPECT_FALSE(orphans.DataObject);
}

} // namespace
} // namespace zub
