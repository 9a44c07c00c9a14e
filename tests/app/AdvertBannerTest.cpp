/*
 * Tests which banner picture the frame picks for a given day, and which link belongs to it. The
 * installed check, the language and the set of enabled banners are static members of the banner
 * class and the title belongs to the application, so they are shared by all tests and have to be
 * put back. ShownOn builds a fresh form and banner for each question, so no choice carries over
 * from one day to the next.
 */
#include "app/AdvertBanner.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Picture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <set>

namespace zub {
namespace {

/// Which editions count as installed, and the language, for the time of a test.
class AdvertBannerTest : public testing::Test {
protected:
    AdvertBannerTest() : fOldTitle(Application().Title())
    {
        Application().SetTitle(L"Brisklocate");
        // The check captures the fixture and reads fInstalled at each call, so a test may change
        // the set between two ShownOn calls.
        TAlternateAdvertBanner::SetInstalledCheck(
            [this](std::wstring_view pEdition) { return fInstalled.contains(std::wstring(pEdition)); });
    }
    ~AdvertBannerTest() override
    {
        // The check points into this fixture and must not stay registered once the fixture is
        // gone.
        TAlternateAdvertBanner::SetInstalledCheck(nullptr);
        TAlternateAdvertBanner::SetLanguage(L"EN");
        Application().SetTitle(fOldTitle);
    }

    /// The name of the image shown on day pDay, '' when the frame stays hidden.
    std::wstring ShownOn(int pDay)
    {
        TForm form;
        auto& banner = form.Add<TAlternateAdvertBanner>();
        banner.Choose(pDay);
        const TImage* image = banner.ShownImage();
        // The frame is visible exactly when it has a picture, whatever the day.
        EXPECT_EQ(banner.Visible(), image != nullptr);
        if (!image)
            return {};
        return image->Name();
    }

    std::set<std::wstring> fInstalled;

private:
    std::wstring fOldTitle;
};

TEST_F(AdvertBannerTest, OnlyAnEditionThatIsMissingIsAdvertisedAlternatingByDay)
{
    const struct {
        std::set<std::wstring> installed;
        const wchar_t *evenDay, *oddDay;
    } cases[] = {
        {{}, L"plotwise_en", L"plotwise_free_en"},
        {{L"Plotwise Free"}, L"plotwise_en", L"plotwise_en"},
        // The free edition counts only while the professional one is missing as well.
        {{L"Plotwise Professional"}, L"", L""},
        {{L"Plotwise Professional", L"Plotwise Free"}, L"", L""},
    };
    for (const auto& [installed, evenDay, oddDay] : cases) {
        fInstalled = installed;
        // 46000 is even and 46001 odd, so the two calls cover both sides of the alternation.
        EXPECT_EQ(ShownOn(46000), evenDay) << installed.size();
        EXPECT_EQ(ShownOn(46001), oddDay) << installed.size();
    }
    EXPECT_GT(TAlternateAdvertBanner::Today(), 46000) << "days since 30 December 1899";

    fInstalled.clear();
    TForm form;
    form.SetClientSize(420, 50);
    auto& banner = form.Add<TAlternateAdvertBanner>();
    banner.SetLeft(10);
    banner.SetTop(10);
    // fInstalled is empty and the day odd, so the picture saved is that of the free edition.
    banner.Choose(46001);
    form.Show();
    Application().ProcessMessages();
    SaveWindowPicture(form.Handle(), ScreenshotPath(L"banner.png"));
}

TEST_F(AdvertBannerTest, TheGermanProgramShowsAndLinksTheGermanPictures)
{
    EXPECT_EQ(TAlternateAdvertBanner::TargetUrl(L"plotwise_free_en"),
              L"https://www.plotwise.example/plotwise_free/?source=banner&campaign=brisklocate_plotwise_free_en");
    TAlternateAdvertBanner::SetLanguage(L"DE");
    EXPECT_EQ(ShownOn(46000), L"plotwise_de");
    EXPECT_EQ(ShownOn(46001), L"plotwise_free_de");
    EXPECT_EQ(TAlternateAdvertBanner::TargetUrl(L"plotwise_de"),
              L"https://www.plotwise-software.example/plotwise/?source=banner&campaign=brisklocate_plotwise_de");
}

TEST_F(AdvertBannerTest, WithOneBannerEnabledOnlyThatOneIsTried)
{
    // This is a reference to the set shared by all banners, so the last line puts both numbers
    // back. The checks in between are EXPECTs, which do not leave the test early and skip it.
    std::set<int>& enabled = TAlternateAdvertBanner::EnabledBanners();
    enabled = {1};
    EXPECT_EQ(ShownOn(46000), L"plotwise_free_en");
    EXPECT_EQ(ShownOn(46001), L"plotwise_free_en");
    enabled = {0, 1};
}

} // namespace
} // namespace zub
