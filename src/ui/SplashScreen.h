// The borderless start-up window with the program's title, version and icon, shown while the main window is made,
// and the class operations over the one such window of the process.
#pragma once

#include "platform/runtime/Timer.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/StdControls.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zub {

/// The splash window: a white card with its own shape (every fuchsia pixel of the window is see-through).
class TSplashForm : public TForm {
public:
    static constexpr std::wstring_view cClassName = L"TSplashForm";
    TSplashForm();
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    std::wstring Title() const { return fLabelTitle.Text(); }
    void SetTitle(std::wstring_view pTitle);
    std::wstring StatusMessage() const { return fLabelStatus.Text(); }
    void SetStatusMessage(std::wstring_view pMessage);
    std::wstring Information() const { return fLabelOptional.Text(); }
    void SetInformation(std::wstring_view pInformation);
    const std::wstring& URL() const noexcept { return fUrl; }
    void SetURL(std::wstring pUrl) { fUrl = std::move(pUrl); }

    /// Shows the window and paints it at once.
    void ShowSplash();
    /// Opens URL with the shell's "open" verb.
    void OpenLink();

    TTimer& DestructionTimer() noexcept { return fDestructionTimer; }
    TImage& ApplicationIcon() noexcept { return fApplicationIcon; }
    TLabel& LabelClose() noexcept { return fLabelClose; }
    TLabel& LabelMinimize() noexcept { return fLabelMinimize; }
    TLabel& LabelVersion() noexcept { return fLabelVersion; }
    TPanel& PanelUrlClick() noexcept { return fPanelUrlClick; }

private:
    void Repaint();
    void PrepareApplicationIcon();
    void BackgroundMouseDown(TMouseButton pButton);
    void FormClick();

    TLabel fLabelTitle;
    TLabel fLabelStatus;
    TTimer fDestructionTimer;
    TImage fImageBackground;
    TImage fApplicationIcon;
    TLabel fLabelVersion;
    TLabel fLabelEdition;
    TLabel fLabelOptional;
    TPanel fPanelUrlClick;
    TLabel fLabelClose;
    TLabel fLabelMinimize;
    TLabel fLabelCopyright;
    std::wstring fUrl;
};

/// Class operations over the process's one splash window; main thread only.
class TSplashScreen {
public:
    TSplashScreen() = delete;
    /// Makes the window, hidden, unless NOGUI, NOSPLASH or INSTALLCERTIFICATE is on the command line.
    static void InitSplashScreen();
    /// The same switch test; makes the window when missing, brings it to the front and shows it.
    static void Show();
    /// 0: frees the window at once; above 0: frees it pDelay ms later (a different delay starts the count again, the
    /// same one leaves it running); below 0: takes the application's taskbar button away, then frees it at once.
    static void Hide(int pDelay);
    /// The window, or nullptr.
    static TSplashForm* Form() noexcept;
    /// Frees the window at shutdown.
    static void Finalize() noexcept;
    /// For tests: the arguments the switches are looked for in; the process's own without them.
    static void SetArguments(std::optional<std::vector<std::wstring>> pArguments);
    /// Called on the link's own thread with the address in place of the shell's "open"; empty: the shell.
    using TLinkOpener = std::function<void(const std::wstring&)>;
    static void SetLinkOpener(TLinkOpener pOpener);
};

/// The program's icon resource (MAINICON of the program's and of the test programs' resources).
inline constexpr int cMainIconResource = 100;

/// The background picture of the splash window, drawn at pWidth x pHeight: a rounded card on fuchsia.
TDecodedPicture DrawSplashBackground(int pWidth, int pHeight);
/// Walks every column of a top-down 32-bit picture from the top and from the bottom, turning pure white into magenta
/// up to the first pixel that is not white; so the white around an icon becomes see-through.
void MagentaWhiteSurroundings(std::span<std::uint32_t> pPixels, int pWidth, int pHeight);

} // namespace zub
