// The small frame at the right end of the main window's search row that advertises the maker's other program in
// one of its two editions: only an edition that is not installed, in the program's language, alternating by day,
// and a click opens the product's page.
#pragma once

#include "platform/widgets/Containers.h"
#include "platform/widgets/Image.h"

#include <functional>
#include <set>
#include <string>

namespace zub {

/// Main thread.
class TAlternateAdvertBanner : public TFrame {
public:
    static constexpr std::wstring_view cClassName = L"TAlternateAdvertBanner";
    static constexpr std::wstring_view cProfessional = L"Plotwise Professional";
    static constexpr std::wstring_view cFree = L"Plotwise Free";

    /// Hidden; chooses the banner of today.
    TAlternateAdvertBanner();
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    /// Chooses again for the day pDayNumber (whole days since 30 December 1899); the frame is visible exactly
    /// when a banner is shown.
    void Choose(int pDayNumber);
    /// The day number of the current local date.
    static int Today();
    /// The address that a click on the image of that name opens.
    static std::wstring TargetUrl(std::wstring_view pImageName);

    /// The banners that may show, 0 (professional) and 1 (free); both from the start.
    static std::set<int>& EnabledBanners();
    /// The program's language text: "EN" in the English program, anything else counts as German.
    static std::wstring Language();
    static void SetLanguage(std::wstring pLanguage);
    /// Whether an edition is installed; the system's uninstall list unless a test puts another test in place.
    static void SetInstalledCheck(std::function<bool(std::wstring_view pEdition)> pCheck);

    TPanel& Panel_Banner1() noexcept { return fPanelBanner1; }
    TPanel& Panel_Banner2() noexcept { return fPanelBanner2; }
    /// The visible image, or nullptr.
    const TImage* ShownImage() const;

protected:
    /// The pictures are drawn anew at the frame's size, so that they fill it at every resolution.
    void Resize() override;

private:
    struct TBannerImages {
        TImage German, English;
    };
    void DrawPictures();
    void BuildPanel(TPanel& pPanel, TBannerImages& pImages, std::wstring_view pPrefix, std::wstring_view pHint);
    bool ShowPanel(TPanel& pPanel, TBannerImages& pImages, std::wstring_view pEdition);
    bool TryBanner(int pBanner);

    TPanel fPanelBanner1;
    TBannerImages fFreeImages;
    TPanel fPanelBanner2;
    TBannerImages fProfessionalImages;
    SIZE fPictureSize{};
};

} // namespace zub
