/*
 * Tests the About dialog: how the settings of a TZubAboutBox change the form, what its links
 * start, whether its contents fit at two resolutions, and how an action hands over its box. The
 * fixture replaces the program title and the shell starter for each test and puts them back
 * afterwards, so expected texts are fixed and links can be clicked without opening anything.
 * Version numbers are read at run time and not written into the expectations.
 */
#include "app/AboutBox.h"

#include "foundation/drives/Version.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/Utf.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Picture.h"
#include "support/FakeClipboard.h"
#include "support/Screenshots.h"
#include "system/Process.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

/// The title of the program, and every shell start recorded instead of made.
class AboutBoxTest : public testing::Test {
protected:
    AboutBoxTest() : fOldTitle(Application().Title())
    {
        Application().SetTitle(L"Brisklocate");
        SetShellStarter([this](SHELLEXECUTEINFOW& pInfo) {
            // A null lpFile is recorded as an empty string, since a std::wstring must not be built
            // from a null pointer. Returning true reports the start as successful.
            fStarted.emplace_back(pInfo.lpFile ? pInfo.lpFile : L"");
            return true;
        });
    }
    ~AboutBoxTest() override
    {
        // The starter holds a pointer to this fixture, so it has to go before the fixture does.
        SetShellStarter(nullptr);
        Application().SetTitle(fOldTitle);
    }

    std::vector<std::wstring> fStarted;

private:
    std::wstring fOldTitle;
};

TEST_F(AboutBoxTest, TheSettingsShapeTheDialog)
{
    // Read the same way for every expectation below, so a new version number does not break the
    // test.
    const std::wstring version = TVersion::GetFileInfo(TFileInfoKey::fiVersionAll, L"", false);
    TZubAboutForm form;
    EXPECT_EQ(form.Text(), L"About Brisklocate");
    EXPECT_EQ(form.ProductNameLabel().Text(), L"Brisklocate");
    EXPECT_EQ(form.VersionLabel().Text(), L"Version " + version);
    EXPECT_FALSE(form.ProductHomeLabel().Visible());
    EXPECT_FALSE(form.AdditionalCopyrightsMemo().Visible());

    TZubAboutBox box;
    box.SetEdition(L"Enterprise");
    box.SetShowBitness(true);
    box.SetProductHomeUrl(L"https://www.brisklocate.example/brisklocate");
    // Nothing but white space counts as no text: the memo must stay hidden after Apply.
    box.SetAdditionalCopyRightText(L"  \r\n ");
    box.Apply(form);
    EXPECT_EQ(form.ProductNameLabel().Text(), L"Brisklocate Enterprise");
    EXPECT_EQ(form.VersionLabel().Text(), L"Version " + version + L"   64 Bit Edition");
    // Only an address: it is the link's text as well.
    EXPECT_TRUE(form.ProductHomeLabel().Visible());
    EXPECT_EQ(form.ProductHomeLink().Text(), L"https://www.brisklocate.example/brisklocate");
    EXPECT_FALSE(form.AdditionalCopyrightsMemo().Visible());
    EXPECT_GT(form.VersionLabel().Top(), form.ProductNameLabel().Top() + form.ProductNameLabel().Height());

    // A name too wide for its room wraps and grows downwards.
    const int oneLine = form.ProductNameLabel().Height();
    form.SetEdition(L"Professional Edition for Very Large Networks of Many Computers");
    EXPECT_TRUE(form.ProductNameLabel().WordWrap());
    EXPECT_GT(form.ProductNameLabel().Height(), oneLine);
    // The version label must move down with the wrapped name and not be covered by its second
    // line.
    EXPECT_GT(form.VersionLabel().Top(), form.ProductNameLabel().Top() + oneLine);

    box.SetAdditionalCopyRightText(L"Parts \u00a9 others");
    box.Apply(form);
    EXPECT_TRUE(form.AdditionalCopyrightsMemo().Visible());
    EXPECT_EQ(form.AdditionalCopyrightsMemo().Text(), L"Parts \u00a9 others");
}

TEST_F(AboutBoxTest, LinksOpenTheirAddressesAndTheMailSubjectIsEncoded)
{
    const std::wstring version = TVersion::GetFileInfo(TFileInfoKey::fiFileVersion, L"", false);
    EXPECT_EQ(AboutMailCommand(L"support@brisklocate.example", L"Brisklocate", L"1.2"),
              L"mailto:support@brisklocate.example?subject=Help%20request%20for%20Brisklocate%20version%201.2");
    // Reserved characters become their hex codes, & to %26, and others are encoded byte by byte in
    // UTF-8: U+00E4 is C3 A4, so %C3%A4.
    EXPECT_EQ(PercentEncode(L"a&b=c?\u00e4"), L"a%26b%3Dc%3F%C3%A4");

    TZubAboutForm form;
    form.SetEMail(L"support@brisklocate.example");
    form.EMail().Click();
    form.Support().Click();
    // An ASSERT, because the indexing below would run past the end of a shorter vector.
    ASSERT_EQ(fStarted.size(), 2u);
    EXPECT_EQ(fStarted[0], AboutMailCommand(L"support@brisklocate.example", L"Brisklocate", version));
    EXPECT_TRUE(fStarted[1].starts_with(L"https://www.brisklocate.example/support?language=EN&product="));
    EXPECT_TRUE(fStarted[1].ends_with(L"&version=" + version));

    TFakeClipboard clipboard;
    SetClipboard(&clipboard);
    // Preparing the menu selects the link that CopyUrl and OpenUrl then act on. Copying gives the
    // bare address, while opening starts the full mail command with its subject.
    form.PrepareLinkMenu(form.EMail());
    EXPECT_EQ(form.LastLinkTarget(), L"support@brisklocate.example");
    form.CopyUrl();
    EXPECT_EQ(clipboard.Text(), L"support@brisklocate.example");
    form.OpenUrl();
    EXPECT_EQ(fStarted.back(), fStarted[0]);
    form.PrepareLinkMenu(form.WWW());
    form.OpenUrl();
    EXPECT_EQ(fStarted.back(), L"https://www.brisklocate.example");
    // The fake is a local variable, so it is unregistered before it goes out of scope.
    SetClipboard(nullptr);
}

TEST_F(AboutBoxTest, NothingIsClippedAt96And144Dpi)
{
    for (const int ppi : {96, 144}) {
        TZubAboutForm form;
        TZubAboutBox box;
        box.SetShowBitness(true);
        box.SetEMail(L"support@brisklocate.example");
        box.SetProductHomeLabel(L"www.brisklocate.example/brisklocate");
        box.SetAdditionalCopyRightText(L"Parts \u00a9 their makers.");
        box.Apply(form);
        form.ScaleToPpi(ppi);
        form.Show();
        // Twenty rounds of at least 10 ms give the shown window time to handle its pending
        // messages before it is measured and pictured.
        for (int i = 0; i < 20; ++i) {
            Application().ProcessMessages();
            Sleep(10);
        }
        RECT client{};
        GetClientRect(form.Handle(), &client);
        for (const TWidget* child : form.Children()) {
            // Hidden children are skipped, as their bounds clip nothing the user sees.
            if (!child->Visible())
                continue;
            const RECT bounds = child->BoundsRect();
            EXPECT_TRUE(bounds.left >= 0 && bounds.top >= 0 && bounds.right <= client.right &&
                        bounds.bottom <= client.bottom)
                << ppi << " dpi: " << ToUtf8(child->Text()) << " {" << bounds.left << "," << bounds.top << ","
                << bounds.right << "," << bounds.bottom << "} in " << client.right << "x" << client.bottom;
            // Text wider than its label would be cut off even with the label inside the window.
            // Wrapping labels are left out, since their text may take several lines.
            if (const auto* label = dynamic_cast<const TLabel*>(child); label && !label->WordWrap()) {
                EXPECT_LE(label->TextExtent().cx, label->Width()) << ppi << " dpi: " << ToUtf8(label->Text());
            }
        }
        SaveWindowPicture(form.Handle(), ScreenshotPath(ppi == 96 ? L"about-96.png" : L"about-144.png"));
    }
}

TEST_F(AboutBoxTest, TheActionOwnsAndPassesOnItsBox)
{
    TAboutAction action;
    EXPECT_EQ(action.Caption(), L"&About...");
    action.SetEdition(L"Free");
    action.SetShowBitness(true);
    EXPECT_EQ(action.AboutBox().Edition(), L"Free");
    // The caller now owns the first box, and the action must answer with another one carrying the
    // same settings. As the taken box is still alive, the two addresses cannot match by reuse of
    // memory.
    const std::unique_ptr<TZubAboutBox> taken = action.TakeAboutBox();
    EXPECT_EQ(taken->Edition(), L"Free");
    EXPECT_NE(&action.AboutBox(), taken.get());
    EXPECT_EQ(action.AboutBox().Edition(), L"Free");
    EXPECT_TRUE(action.AboutBox().ShowBitness());
    EXPECT_TRUE(action.Enabled());
}

} // namespace
} // namespace zub
