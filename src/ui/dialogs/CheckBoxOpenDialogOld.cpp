#include "ui/dialogs/CheckBoxOpenDialogOld.h"

#include "foundation/text/Path.h"
#include "platform/runtime/ExceptionHandler.h"
#include "ui/ControlRoutines.h"
#include "ui/dialogs/CheckBoxOpenDialog.h"
#include "ui/dialogs/ClassicFileDialog.h"
#include "ui/dialogs/TaskDialogRunner.h"

#include <algorithm>
#include <cstring>

namespace zub {

namespace {

/// The child template "CUSTOMSAVETEMPLATE", built in memory: 204 x 96 dialog units in Arial 8, with the
/// placeholder of the standard controls (204 x 76) at the top.
std::vector<WORD> CustomSaveTemplate()
{
    std::vector<WORD> words;
    const auto add = [&](const void* pData, size_t pBytes) {
        const size_t at = words.size();
        words.resize(at + (pBytes + 1) / 2);
        std::memcpy(words.data() + at, pData, pBytes);
    };
    const auto text = [&](std::wstring_view pText) {
        for (const wchar_t character : pText)
            words.push_back(static_cast<WORD>(character));
        words.push_back(0);
    };
    DLGTEMPLATE dialog{};
    dialog.style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL | DS_SETFONT;
    dialog.cdit = 1;
    dialog.cx = 204;
    dialog.cy = 96;
    add(&dialog, sizeof dialog);
    words.push_back(0); // no menu
    words.push_back(0); // the standard class
    words.push_back(0); // no title
    words.push_back(8); // points
    text(L"Arial");
    if (words.size() % 2)
        words.push_back(0); // items start on a DWORD boundary
    DLGITEMTEMPLATE item{};
    item.style = WS_CHILD;
    item.cx = 204;
    item.cy = 76;
    item.id = TZUBCustomOpenDialog::cPlaceholderId;
    add(&item, sizeof item);
    words.push_back(0xFFFF);
    words.push_back(0x0082); // a static control
    words.push_back(0);      // no text
    words.push_back(0);      // no creation data
    return words;
}

void SplitTrimmed(const std::wstring& pText, std::vector<std::wstring>& pItems)
{
    size_t start = 0;
    while (start <= pText.size()) {
        size_t end = pText.find(L'|', start);
        if (end == std::wstring::npos)
            end = pText.size();
        std::wstring item = pText.substr(start, end - start);
        while (!item.empty() && item.front() <= L' ')
            item.erase(item.begin());
        while (!item.empty() && item.back() <= L' ')
            item.pop_back();
        pItems.push_back(std::move(item));
        start = end + 1;
    }
}

} // namespace

TZUBCustomOpenDialog::TZUBCustomOpenDialog(HWND pOwner)
    : fOwner(pOwner), fOptions(DefaultOpenOptions() + TOpenOptions{TOpenOption::ofNoChangeDir})
{
}

bool TZUBCustomOpenDialog::Execute()
{
    return RunDialog();
}

bool TZUBCustomOpenDialog::RunDialog()
{
    const std::vector<WORD> layout = CustomSaveTemplate();
    TClassicFileRequest request;
    request.Owner = fOwner ? fOwner : DialogOwner();
    request.Save = IsSaveDialog();
    request.Title = fTitle;
    request.Filter = fFilter;
    request.FilterIndex = fFilterIndex;
    // A wildcard ("*" of all files) would end the name in ".*".
    if (IsRealFileExtension(fDefaultExt))
        request.DefaultExt = fDefaultExt;
    request.FileName = fFileName;
    request.InitialDir = fInitialDir;
    request.Flags = OpenOptionsToFlags(fOptions);
    if (!fOptions.Contains(TOpenOption::ofOldStyleDialog)) {
        request.Template = reinterpret_cast<const DLGTEMPLATE*>(layout.data());
        request.Hook = Hook;
        request.HookData = reinterpret_cast<LPARAM>(this);
    }
    fPanelParent = nullptr;
    const std::optional<TClassicFileAnswer> answer = RunClassicFileDialog(request);
    fPanelParent = nullptr;
    if (!answer)
        return false;
    fFiles = answer->Files;
    fFileName = fFiles.empty() ? std::wstring() : fFiles.front();
    fFilterIndex = answer->FilterIndex;
    return true;
}

void TZUBCustomOpenDialog::PlacePanel()
{
    RECT client{};
    GetClientRect(fPanelParent, &client);
    RECT placeholder{};
    if (HWND standard = GetDlgItem(fPanelParent, cPlaceholderId)) {
        GetWindowRect(standard, &placeholder);
        MapWindowPoints(nullptr, fPanelParent, reinterpret_cast<POINT*>(&placeholder), 2);
    }
    fBottomPanel.Bounds = {client.left, placeholder.bottom, client.right, client.bottom};
}

UINT_PTR CALLBACK TZUBCustomOpenDialog::Hook(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    auto* self = reinterpret_cast<TZUBCustomOpenDialog*>(GetWindowLongPtrW(pWindow, GWLP_USERDATA));
    try {
        switch (pMessage) {
        case WM_INITDIALOG:
            self = reinterpret_cast<TZUBCustomOpenDialog*>(reinterpret_cast<OPENFILENAMEW*>(pLParam)->lCustData);
            SetWindowLongPtrW(pWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            self->fPanelParent = pWindow;
            self->PlacePanel();
            self->PanelShown(pWindow);
            return 0;
        case WM_SIZE:
            if (self && self->fPanelParent) {
                self->PlacePanel();
                self->PanelResized();
            }
            return 0;
        case WM_COMMAND:
            if (self && HIWORD(pWParam) == BN_CLICKED)
                self->CheckBoxClicked(reinterpret_cast<HWND>(pLParam));
            return 0;
        case WM_NOTIFY:
            if (self && reinterpret_cast<const NMHDR*>(pLParam)->code == CDN_INITDONE && self->fOnShow)
                self->fOnShow();
            return 0;
        default:
            return 0;
        }
    } catch (...) {
        // No exception crosses the system's dialog.
        HandleApplicationException(std::current_exception());
        return 0;
    }
}

TZUBCheckBoxOpenDialog_OLD::TZUBCheckBoxOpenDialog_OLD(HWND pOwner)
    : TZUBCustomOpenDialog(pOwner), fCheckBoxWidth(fBottomPanel.Bounds.right - fBottomPanel.Bounds.left)
{
    LayoutCheckBoxes();
}

void TZUBCheckBoxOpenDialog_OLD::SetCheckBoxCaption1(std::wstring pValue)
{
    fCheckBox1.Caption = std::move(pValue);
    LayoutCheckBoxes();
}

void TZUBCheckBoxOpenDialog_OLD::SetCheckBoxCaption2(std::wstring pValue)
{
    fCheckBox2.Caption = std::move(pValue);
    LayoutCheckBoxes();
}

void TZUBCheckBoxOpenDialog_OLD::SetChecked1(bool pValue)
{
    fCheckBox1.Checked = pValue;
    ApplyToWindows();
}

void TZUBCheckBoxOpenDialog_OLD::SetChecked2(bool pValue)
{
    fCheckBox2.Checked = pValue;
    ApplyToWindows();
}

void TZUBCheckBoxOpenDialog_OLD::SetCheckBoxLeft(int pLeft)
{
    const auto move = [](TClassicCheckBox& pBox, int pTo) {
        const int width = pBox.Bounds.right - pBox.Bounds.left;
        pBox.Bounds.left = pTo;
        pBox.Bounds.right = pTo + width;
    };
    move(fCheckBox1, pLeft);
    move(fCheckBox2, fCheckBox1.Bounds.right + 25);
    ApplyToWindows();
}

void TZUBCheckBoxOpenDialog_OLD::Initialize(const std::wstring& pDefaultExt, const std::wstring& pFilter,
                                            const std::wstring& pCheckBoxCaption1, bool pCheckState1,
                                            const std::wstring& pCheckBoxCaption2, bool pCheckState2)
{
    if (pDefaultExt != DefaultExt()) {
        SetDefaultExt(pDefaultExt);
        SetFileName({});
    }
    SetFilter(pFilter);
    InitCheckBoxes(pCheckBoxCaption1, pCheckState1, pCheckBoxCaption2, pCheckState2);
}

void TZUBCheckBoxOpenDialog_OLD::InitCheckBoxes(const std::wstring& pCheckBoxCaption1, bool pCheckState1,
                                                const std::wstring& pCheckBoxCaption2, bool pCheckState2)
{
    fCheckBox1.Caption = pCheckBoxCaption1;
    fCheckBox1.Checked = pCheckState1;
    fCheckBox2.Caption = pCheckBoxCaption2;
    fCheckBox2.Checked = pCheckState2;
    LayoutCheckBoxes();
}

void TZUBCheckBoxOpenDialog_OLD::LayoutCheckBoxes()
{
    const auto shown = [](const TClassicCheckBox& pBox) {
        return !pBox.Caption.empty() && pBox.Caption != pBox.DefaultText;
    };
    fCheckBox1.Visible = shown(fCheckBox1);
    fCheckBox2.Visible = shown(fCheckBox2);
    const bool both = fCheckBox1.Visible && fCheckBox2.Visible;
    fCheckBox1.Bounds = {cDefaultLeft, both ? 0 : 5, cDefaultLeft + fCheckBoxWidth, (both ? 0 : 5) + 17};
    fCheckBox2.Bounds = {cDefaultLeft, both ? 17 : 5, cDefaultLeft + fCheckBoxWidth, (both ? 17 : 5) + 17};
    ApplyToWindows();
}

void TZUBCheckBoxOpenDialog_OLD::ApplyToWindows()
{
    for (TClassicCheckBox* box : {&fCheckBox1, &fCheckBox2}) {
        if (!box->Handle)
            continue;
        // The boxes' bounds are kept at 96 dpi, while the system draws the dialog at its own resolution. The panel
        // is 20 dialog units high, a little less than two boxes: the lower one gives up what would stand outside.
        const RECT& panel = fBottomPanel.Bounds;
        const int top = static_cast<int>(panel.top) + ScaleForDpi(nullptr, box->Bounds.top);
        const int height =
            std::min(ScaleForDpi(nullptr, box->Bounds.bottom - box->Bounds.top), static_cast<int>(panel.bottom) - top);
        SetWindowTextW(box->Handle, box->Caption.c_str());
        SetWindowPos(box->Handle, nullptr, panel.left + ScaleForDpi(nullptr, box->Bounds.left), top,
                     ScaleForDpi(nullptr, box->Bounds.right - box->Bounds.left), std::max(height, 0),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(box->Handle, BM_SETCHECK, box->Checked ? BST_CHECKED : BST_UNCHECKED, 0);
        ShowWindow(box->Handle, box->Visible ? SW_SHOWNA : SW_HIDE);
    }
}

void TZUBCheckBoxOpenDialog_OLD::PanelShown(HWND pParent)
{
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(pParent, WM_GETFONT, 0, 0));
    int id = cCheckBox1Id;
    for (TClassicCheckBox* box : {&fCheckBox1, &fCheckBox2}) {
        box->Handle =
            CreateWindowExW(0, L"BUTTON", box->Caption.c_str(), WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0, 0,
                            pParent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), nullptr, nullptr);
        SendMessageW(box->Handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    PanelResized();
}

void TZUBCheckBoxOpenDialog_OLD::PanelResized()
{
    const int panelWidth = static_cast<int>(fBottomPanel.Bounds.right - fBottomPanel.Bounds.left);
    fCheckBoxWidth = MulDiv(panelWidth, 96, std::max(ScaleForDpi(nullptr, 96), 1)) - 115;
    LayoutCheckBoxes();
}

void TZUBCheckBoxOpenDialog_OLD::CheckBoxClicked(HWND pBox)
{
    for (TClassicCheckBox* box : {&fCheckBox1, &fCheckBox2})
        if (box->Handle && box->Handle == pBox)
            box->Checked = SendMessageW(pBox, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool TZUBCheckBoxOpenDialog_OLD::ExecuteFor(TZUBCheckBoxOpenDialog& pDialog)
{
    SetDefaultExt(pDialog.DefaultExtension());
    InitCheckBoxes(pDialog.CheckBoxCaption1(), pDialog.Checked1(), pDialog.CheckBoxCaption2(), pDialog.Checked2());
    TOpenOptions options = Options();
    options.Exclude(TOpenOption::ofOverwritePrompt);
    if (pDialog.Options() & FOS_ALLOWMULTISELECT)
        options.Include(TOpenOption::ofAllowMultiSelect);
    SetOptions(options);
    // The entries in their own order, so that the proposed one is preselected and the index copied back names the
    // entry the user chose.
    std::wstring filter;
    for (const TFileTypeItem& item : pDialog.FileTypes()) {
        const std::wstring masks = item.FileMask.empty() ? std::wstring(L"*.*") : item.FileMask;
        if (!filter.empty())
            filter += L'|';
        filter.append(item.DisplayName).append(L" (").append(masks).append(L")|").append(masks);
    }
    SetFilter(filter);
    SetFilterIndex(std::max(pDialog.FileTypeIndex(), 1));
    SetFileName(pDialog.FileName());
    SetInitialDir(pDialog.DefaultFolder());
    SetTitle(pDialog.Title());
    if (!Execute())
        return false;
    pDialog.SetFileName(FileName());
    pDialog.SetChecked1(Checked1());
    pDialog.SetChecked2(Checked2());
    pDialog.SetFileTypeIndex(FilterIndex());
    pDialog.SetFiles(Files());
    return true;
}

bool TZUBCheckBoxSaveDialog_OLD::Execute()
{
    if (!RunDialog())
        return false;
    std::vector<std::wstring> items;
    SplitTrimmed(Filter(), items);
    std::wstring name = FileName();
    if (!Filter().empty() && !items.empty() && FilterIndex() > 0) {
        const std::wstring extension = TPath::ExtractFileExt(name);
        bool listed = false;
        if (!extension.empty())
            for (const std::wstring& item : items)
                listed = listed || FindStringOrdinal(FIND_FROMSTART, item.c_str(), static_cast<int>(item.size()),
                                                     extension.c_str(), static_cast<int>(extension.size()), TRUE) >= 0;
        const size_t maskItem = static_cast<size_t>(2 * FilterIndex() - 1);
        if (!listed && maskItem < items.size()) {
            const std::wstring mask = items[maskItem].substr(0, items[maskItem].find(L';'));
            const std::wstring taken = TPath::ExtractFileExt(mask);
            if (taken.size() > 1 && taken.find_first_of(L"*?") == std::wstring::npos)
                name = TPath::EnsureFileExtension(name, taken.substr(1));
        }
    }
    SetFileName(name);
    fFileType = TFileFilterUtils::GetFileType(name);
    return true;
}

} // namespace zub
