/*
 * Tests how the cool bar writes its band order, breaks and widths to an options store and takes
 * them back, and how it finds a band by name. Each test builds a form with the same three bands,
 * so a stored arrangement can be applied to a second form that starts in the designed order. The
 * store has a current section: the tests go back to the first level before they let the bar read.
 */
#include "app/CoolBar.h"

#include "platform/widgets/Containers.h"
#include "platform/widgets/Form.h"
#include "support/MemoryOptionsStore.h"

#include <gtest/gtest.h>

#include <array>
#include <commctrl.h>

namespace zub {
namespace {

/// The main window's three bands, in their designed order, each on its own row.
struct TBandedForm {
    TForm Form;
    // Bar is made from Form, so Form has to be declared before it.
    TZubCoolBar& Bar = Form.Add<TZubCoolBar>();
    std::array<TPanel*, 3> Panels{};

    TBandedForm()
    {
        const wchar_t* names[] = {L"MainMenuBar", L"SearchInputPanel", L"OptionsPanel"};
        for (int i = 0; i < 3; ++i) {
            Panels[i] = &Form.Add<TPanel>();
            Panels[i]->SetName(names[i]);
            Bar.AddBand(*Panels[i], 100, 22, true);
        }
        // The returned handle is not used. The call comes after the loop so that all three bands
        // are already in the bar.
        Form.Handle();
    }

    // Every band must have a control here, because Control is used without a test for null.
    std::wstring Order() const
    {
        std::wstring order;
        for (int i = 0; i < Bar.BandCount(); ++i)
            order += (i ? L"," : L"") + Bar.Band(i).Control->Name();
        return order;
    }
};

TEST(CoolBarTest, TheArrangementSurvivesTheStore)
{
    TMemoryOptionsStore store;
    {
        // The inner block destroys this form before the store is read, so only the store carries
        // the arrangement over.
        TBandedForm saved;
        EXPECT_EQ(saved.Bar.GetBandByName(L"searchinputpanel")->Control, saved.Panels[1]);
        EXPECT_EQ(saved.Bar.GetBandByName(L"NoSuchBand"), nullptr);
        // The indexes below count in the new order: after the move, band 1 is MainMenuBar and band
        // 2 still OptionsPanel.
        saved.Bar.MoveBand(1, 0);
        saved.Bar.SetBandBreak(1, false);
        saved.Bar.SetBandWidth(2, 240);
        ASSERT_EQ(saved.Order(), L"SearchInputPanel,MainMenuBar,OptionsPanel");
        saved.Bar.WriteProperties(store, L"CoolBar");
    }
    ASSERT_TRUE(store.MoveToChildSection(L"CoolBar", false));
    EXPECT_EQ(store.ReadObjectType(), L"TZubCoolBar");
    ASSERT_TRUE(store.MoveToChildSection(L"Bands0", false));
    EXPECT_EQ(store.ReadString(L"Name", L""), L"SearchInputPanel");
    store.MoveToFirstLevelSection();

    TBandedForm restored;
    restored.Bar.ReadProperties(store, L"CoolBar");
    EXPECT_EQ(restored.Order(), L"SearchInputPanel,MainMenuBar,OptionsPanel");
    EXPECT_TRUE(restored.Bar.Band(0).Break);
    EXPECT_FALSE(restored.Bar.Band(1).Break);
    EXPECT_EQ(restored.Bar.Band(2).Width, 240);

    // A section that is missing changes nothing.
    TBandedForm untouched;
    untouched.Bar.ReadProperties(store, L"NoSuchSection");
    EXPECT_EQ(untouched.Order(), L"MainMenuBar,SearchInputPanel,OptionsPanel");
}

TEST(CoolBarTest, AStoredBandWithoutItsControlIsSkipped)
{
    TMemoryOptionsStore store;
    store.MoveToChildSection(L"CoolBar", true);
    // Bands0 names a control that the form does not have, and Bands1 moves OptionsPanel from its
    // designed place 2.
    const std::pair<const wchar_t*, int> stored[] = {{L"GoneToolbar", 50}, {L"OptionsPanel", 180}};
    for (int i = 0; i < 2; ++i) {
        store.MoveToChildSection(L"Bands" + std::to_wstring(i), true);
        store.WriteString(L"Name", stored[i].first);
        store.WriteInteger(L"Width", stored[i].second);
        store.MoveToParentSection();
    }
    store.MoveToFirstLevelSection();
    TBandedForm form;
    form.Bar.ReadProperties(store, L"CoolBar");
    // The skipped entry does not close the gap: OptionsPanel goes to its stored index 1, not to 0,
    // and SearchInputPanel moves down to 2.
    EXPECT_EQ(form.Order(), L"MainMenuBar,OptionsPanel,SearchInputPanel");
    EXPECT_EQ(form.Bar.Band(1).Width, 180);
    EXPECT_TRUE(form.Bar.Band(1).Break) << "a missing value keeps the band's own";
}

TEST(CoolBarTest, ABandWithoutAControlIsPassedOverByTheLookUp)
{
    TBandedForm form;
    REBARBANDINFOW info{sizeof(info)};
    // Clearing the band's lParam by a direct message leaves the band in the bar but without a
    // control, as the assertion below confirms.
    info.fMask = RBBIM_LPARAM;
    info.lParam = 0;
    ASSERT_TRUE(SendMessageW(form.Bar.Handle(), RB_SETBANDINFOW, 1, reinterpret_cast<LPARAM>(&info)));
    ASSERT_EQ(form.Bar.Band(1).Control, nullptr);
    const TCoolBar::TBand* options = form.Bar.GetBandByName(L"optionspanel");
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->Control, form.Panels[2]);
    // This was the name of band 1. With its control gone the band can no longer be found by name,
    // while the band behind it still can.
    EXPECT_EQ(form.Bar.GetBandByName(L"SearchInputPanel"), nullptr);
}

} // namespace
} // namespace zub
