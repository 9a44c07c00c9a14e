// The classic open and save dialogs with a panel below the standard controls that holds up to two check boxes;
// the file dialogs fall back to them on systems before Vista.
#pragma once

#include "foundation/dialogs/Dialog.h"
#include "foundation/files/PathList.h"
#include "ui/dialogs/OpenDialogFunctions.h"

#include <functional>

namespace zub {

class TZUBCheckBoxOpenDialog;

/// The classic dialog with the child template "CUSTOMSAVETEMPLATE": the standard controls above, a panel of
/// 20 dialog units below them.
class TZUBCustomOpenDialog {
public:
    static constexpr int cPlaceholderId = 1119;
    struct TPanel {
        std::wstring Name = L"BottomPanel";
        RECT Bounds{5, 76, 5 + 204, 76 + 30};
        int BorderWidth = 6;
        int TabOrder = 1;
    };

    explicit TZUBCustomOpenDialog(HWND pOwner = nullptr);
    virtual ~TZUBCustomOpenDialog() = default;
    TZUBCustomOpenDialog(const TZUBCustomOpenDialog&) = delete;
    TZUBCustomOpenDialog& operator=(const TZUBCustomOpenDialog&) = delete;

    TOpenOptions Options() const noexcept { return fOptions; }
    void SetOptions(TOpenOptions pValue) noexcept { fOptions = pValue; }
    const std::wstring& Filter() const noexcept { return fFilter; }
    void SetFilter(std::wstring pValue) { fFilter = std::move(pValue); }
    int FilterIndex() const noexcept { return fFilterIndex; }
    void SetFilterIndex(int pValue) noexcept { fFilterIndex = pValue; }
    const std::wstring& DefaultExt() const noexcept { return fDefaultExt; }
    void SetDefaultExt(std::wstring pValue) { fDefaultExt = std::move(pValue); }
    const std::wstring& FileName() const noexcept { return fFileName; }
    void SetFileName(std::wstring pValue) { fFileName = std::move(pValue); }
    const std::wstring& InitialDir() const noexcept { return fInitialDir; }
    void SetInitialDir(std::wstring pValue) { fInitialDir = std::move(pValue); }
    const std::wstring& Title() const noexcept { return fTitle; }
    void SetTitle(std::wstring pValue) { fTitle = std::move(pValue); }
    const std::vector<std::wstring>& Files() const noexcept { return fFiles; }
    const TPanel& BottomPanel() const noexcept { return fBottomPanel; }
    void SetOnShow(std::function<void()> pHandler) { fOnShow = std::move(pHandler); }

    /// With the template unless ofOldStyleDialog is set; true when the user chose a file.
    virtual bool Execute();

protected:
    virtual bool IsSaveDialog() const noexcept { return false; }
    /// The panel's window exists (or was resized); pParent is the dialog's child window.
    virtual void PanelShown(HWND pParent) { (void)pParent; }
    virtual void PanelResized() {}
    virtual void CheckBoxClicked(HWND pBox) { (void)pBox; }
    /// Runs the system's dialog; the chosen files in Files.
    bool RunDialog();

    TPanel fBottomPanel;
    HWND fPanelParent = nullptr;

private:
    static UINT_PTR CALLBACK Hook(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam);
    void PlacePanel();

    HWND fOwner = nullptr;
    TOpenOptions fOptions;
    std::wstring fFilter;
    int fFilterIndex = 1;
    std::wstring fDefaultExt;
    std::wstring fFileName;
    std::wstring fInitialDir;
    std::wstring fTitle;
    std::vector<std::wstring> fFiles;
    std::function<void()> fOnShow;
};

/// One check box of the panel.
struct TClassicCheckBox {
    std::wstring Caption;
    /// A caption still at this text counts as none.
    std::wstring DefaultText;
    bool Checked = false;
    bool Visible = false;
    RECT Bounds{100, 0, 100, 17};
    HWND Handle = nullptr;
};

class TZUBCheckBoxOpenDialog_OLD : public TZUBCustomOpenDialog,
                                   public TOpenDialogFunctions<TZUBCheckBoxOpenDialog_OLD> {
public:
    static constexpr int cCheckBox1Id = 1000;
    static constexpr int cCheckBox2Id = 1001;
    static constexpr int cDefaultLeft = 100;

    explicit TZUBCheckBoxOpenDialog_OLD(HWND pOwner = nullptr);

    std::wstring CheckBoxCaption1() const { return fCheckBox1.Caption; }
    void SetCheckBoxCaption1(std::wstring pValue);
    std::wstring CheckBoxCaption2() const { return fCheckBox2.Caption; }
    void SetCheckBoxCaption2(std::wstring pValue);
    /// False without a check box (an empty caption), whatever state was stored.
    bool Checked1() const noexcept { return !fCheckBox1.Caption.empty() && fCheckBox1.Checked; }
    void SetChecked1(bool pValue);
    bool Checked2() const noexcept { return !fCheckBox2.Caption.empty() && fCheckBox2.Checked; }
    void SetChecked2(bool pValue);
    int CheckBoxWidth() const noexcept { return fCheckBoxWidth; }
    /// The first box's left; writing moves the second to 25 pixels right of the first.
    int CheckBoxLeft() const noexcept { return fCheckBox1.Bounds.left; }
    void SetCheckBoxLeft(int pLeft);
    const TClassicCheckBox& CheckBox1() const noexcept { return fCheckBox1; }
    const TClassicCheckBox& CheckBox2() const noexcept { return fCheckBox2; }

    void Initialize(const std::wstring& pDefaultExt, const std::wstring& pFilter, const std::wstring& pCheckBoxCaption1,
                    bool pCheckState1, const std::wstring& pCheckBoxCaption2, bool pCheckState2);
    void InitCheckBoxes(const std::wstring& pCheckBoxCaption1, bool pCheckState1, const std::wstring& pCheckBoxCaption2,
                        bool pCheckState2);
    /// Places the boxes for the panel's width: left 100, one box at top 5, two at 0 and 17.
    void LayoutCheckBoxes();

    /// Runs in place of the shell's dialog pDialog and copies the outcome back to it.
    bool ExecuteFor(TZUBCheckBoxOpenDialog& pDialog);

    using TOpenDialogFunctions::ShowDialog;
    /// One run for the class functions: the title, types, folder and boxes of pRequest.
    static bool RunRequest(const TOpenDialogRequest& pRequest, std::vector<std::wstring>& pFiles);

protected:
    void PanelShown(HWND pParent) override;
    void PanelResized() override;
    void CheckBoxClicked(HWND pBox) override;

private:
    void ApplyToWindows();

    TClassicCheckBox fCheckBox1{.DefaultText = L"CheckBox1"};
    TClassicCheckBox fCheckBox2{.DefaultText = L"CheckBox2"};
    int fCheckBoxWidth;
};

class TZUBCheckBoxSaveDialog_OLD : public TZUBCheckBoxOpenDialog_OLD,
                                   public TOpenDialogFunctions<TZUBCheckBoxSaveDialog_OLD> {
public:
    using TZUBCheckBoxOpenDialog_OLD::TZUBCheckBoxOpenDialog_OLD;
    TFileFilter FileType() const noexcept { return fFileType; }
    /// The chosen filter's extension is added unless the name has one that a filter lists.
    bool Execute() override;

    // The classic save dialog made, run and freed in one call; '' or false when cancelled.
    using TOpenDialogFunctions<TZUBCheckBoxSaveDialog_OLD>::ShowDialog;
    static bool RunRequest(const TOpenDialogRequest& pRequest, std::vector<std::wstring>& pFiles);

protected:
    bool IsSaveDialog() const noexcept override { return true; }

private:
    TFileFilter fFileType = TFileFilter::ffUndefined;
};

} // namespace zub
