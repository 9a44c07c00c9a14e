#include "app/AdvertBanner.h"

#include "app/DrawnPictures.h"
#include "foundation/drives/SystemSoftware.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"
#include "system/Process.h"

namespace zub {

namespace {

constexpr wchar_t cFreeHint[] = L"Plotwise Free Download";
constexpr wchar_t cProfessionalHint[] = L"Plotwise Professional Download";
constexpr wchar_t cEnglishHost[] = L"https://www.plotwise.example";
constexpr wchar_t cGermanHost[] = L"https://www.plotwise-software.example";
constexpr wchar_t cCampaign[] = L"/?source=banner&campaign=";
constexpr int cWidth = 398, cHeight = 31;

std::wstring& LanguageText()
{
    static std::wstring language = L"EN";
    return language;
}

std::function<bool(std::wstring_view)>& InstalledCheck()
{
    static std::function<bool(std::wstring_view)> check;
    return check;
}

bool IsInstalled(std::wstring_view pEdition)
{
    return InstalledCheck() ? InstalledCheck()(pEdition) : TSystemSoftware::CheckIfProgramIsInstalled(pEdition);
}

bool English()
{
    return SameText(TAlternateAdvertBanner::Language(), L"EN");
}

} // namespace

TAlternateAdvertBanner::TAlternateAdvertBanner()
{
    SetBounds(0, 0, cWidth, cHeight);
    SetVisible(false);
    BuildPanel(fPanelBanner1, fFreeImages, L"plotwise_free", cFreeHint);
    BuildPanel(fPanelBanner2, fProfessionalImages, L"plotwise", cProfessionalHint);
    DrawPictures();
    Choose(Today());
}

void TAlternateAdvertBanner::DrawPictures()
{
    const SIZE size{std::max(1, Width()), std::max(1, Height())};
    if (size.cx == fPictureSize.cx && size.cy == fPictureSize.cy)
        return;
    fPictureSize = size;
    const std::pair<TBannerImages*, std::wstring_view> editions[] = {{&fFreeImages, cFree},
                                                                     {&fProfessionalImages, cProfessional}};
    for (const auto& [images, edition] : editions) {
        images->German.SetPicture(BannerPicture(edition, true, size.cx, size.cy));
        images->English.SetPicture(BannerPicture(edition, false, size.cx, size.cy));
    }
}

void TAlternateAdvertBanner::Resize()
{
    TFrame::Resize();
    DrawPictures();
}

void TAlternateAdvertBanner::BuildPanel(TPanel& pPanel, TBannerImages& pImages, std::wstring_view pPrefix,
                                        std::wstring_view pHint)
{
    pPanel.SetParent(this);
    pPanel.SetAlign(TAlign::Client);
    pPanel.SetVisible(false);
    const std::pair<TImage*, bool> images[] = {{&pImages.German, true}, {&pImages.English, false}};
    for (const auto& [image, german] : images) {
        image->SetParent(&pPanel);
        image->SetName(std::wstring(pPrefix) + (german ? L"_de" : L"_en"));
        image->SetAlign(TAlign::Client);
        image->SetVisible(false);
        image->SetCursor(LoadCursorW(nullptr, IDC_HAND));
        image->SetHint(std::wstring(pHint));
        image->SetShowHint(true);
        image->SetOnClick(
            [](TWidget& pSender) { TProcess::Start(TargetUrl(pSender.Name()), L"", false, L"", false, L""); });
    }
}

bool TAlternateAdvertBanner::ShowPanel(TPanel& pPanel, TBannerImages& pImages, std::wstring_view pEdition)
{
    if (IsInstalled(pEdition)) {
        pPanel.SetVisible(false);
        return false;
    }
    pImages.English.SetVisible(English());
    pImages.German.SetVisible(!English());
    pPanel.SetVisible(true);
    return true;
}

bool TAlternateAdvertBanner::TryBanner(int pBanner)
{
    if (pBanner == 0)
        return ShowPanel(fPanelBanner2, fProfessionalImages, cProfessional);
    // The free edition counts only where the professional one is missing too.
    return ShowPanel(fPanelBanner1, fFreeImages, cFree) && !IsInstalled(cProfessional);
}

void TAlternateAdvertBanner::Choose(int pDayNumber)
{
    fPanelBanner1.SetVisible(false);
    fPanelBanner2.SetVisible(false);
    SetVisible(false);
    const std::set<int>& enabled = EnabledBanners();
    const int count = static_cast<int>(enabled.size());
    for (int i = 0; i <= 1; ++i) {
        if (count > 1 && i == 0) {
            const int ofTheDay = (i + pDayNumber) % count;
            if (enabled.contains(ofTheDay) && TryBanner(ofTheDay)) {
                SetVisible(true);
                return;
            }
        }
        if (enabled.contains(i) && TryBanner(i)) {
            SetVisible(true);
            return;
        }
    }
    // A banner that counts as not shown leaves no panel behind.
    fPanelBanner1.SetVisible(false);
    fPanelBanner2.SetVisible(false);
}

int TAlternateAdvertBanner::Today()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    FILETIME time{};
    SystemTimeToFileTime(&now, &time);
    // FILETIME counts 100 ns from 1601; 30 December 1899 lies 109205 days later.
    const ULONGLONG ticks = (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return static_cast<int>(ticks / 864000000000ull) - 109205;
}

std::wstring TAlternateAdvertBanner::TargetUrl(std::wstring_view pImageName)
{
    const std::wstring name(pImageName);
    const std::wstring product = name.size() > 3 ? name.substr(0, name.size() - 3) : std::wstring();
    return std::wstring(English() ? cEnglishHost : cGermanHost) + L"/" + product + cCampaign +
           AsciiLowerCase(Application().Title()) + L"_" + name;
}

std::set<int>& TAlternateAdvertBanner::EnabledBanners()
{
    static std::set<int> enabled{0, 1};
    return enabled;
}

std::wstring TAlternateAdvertBanner::Language()
{
    return LanguageText();
}

void TAlternateAdvertBanner::SetLanguage(std::wstring pLanguage)
{
    LanguageText() = std::move(pLanguage);
}

void TAlternateAdvertBanner::SetInstalledCheck(std::function<bool(std::wstring_view)> pCheck)
{
    InstalledCheck() = std::move(pCheck);
}

const TImage* TAlternateAdvertBanner::ShownImage() const
{
    for (const auto* images : {&fFreeImages, &fProfessionalImages})
        for (const TImage* image : {&images->German, &images->English})
            if (image->Visible() && image->Parent()->Visible() && Visible())
                return image;
    return nullptr;
}

} // namespace zub
