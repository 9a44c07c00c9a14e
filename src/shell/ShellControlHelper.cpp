#include "shell/ShellControlHelper.h"

#include "foundation/core/OsFlags.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TypeErrors.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Font.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/ListView.h"
#include "platform/widgets/TreeView.h"
#include "shell/ShellApi.h"
#include "shell/ShellColumns.h"
#include "shell/ShellPaths.h"
#include "shell/SystemImageList.h"

#include <uxtheme.h>

namespace zub {

namespace {

constexpr DWORD cAutoCompleteOff = 0xA0000047;
constexpr std::wstring_view cClassesKey = L"\\Software\\classes\\";
constexpr std::wstring_view cAdvancedKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced\\";
constexpr std::wstring_view cLibrariesPinned =
    L"Software\\Classes\\CLSID\\{031E4825-7B94-4dc3-B131-E946B44C8DD5}\\System.IsPinnedToNameSpaceTree";

struct TAttributeLetter {
    DWORD fBit;
    wchar_t fLetter;
};
constexpr TAttributeLetter cAttributeLetters[] = {
    {FILE_ATTRIBUTE_READONLY, L'R'},      {FILE_ATTRIBUTE_HIDDEN, L'H'},  {FILE_ATTRIBUTE_SYSTEM, L'S'},
    {FILE_ATTRIBUTE_DIRECTORY, L'D'},     {FILE_ATTRIBUTE_ARCHIVE, L'A'}, {FILE_ATTRIBUTE_COMPRESSED, L'C'},
    {FILE_ATTRIBUTE_REPARSE_POINT, L'L'}, {FILE_ATTRIBUTE_OFFLINE, L'O'},
};

std::wstring ClassesKey(std::wstring_view pName)
{
    std::wstring key;
    key.reserve(cClassesKey.size() + pName.size());
    key.append(cClassesKey).append(pName);
    return key;
}

TShellSettingsReader& SettingsReader()
{
    static TShellSettingsReader reader;
    return reader;
}

SHELLSTATEW ShellSettings(DWORD pMask)
{
    // Some shells leave fields they do not know untouched: the structure starts zeroed.
    SHELLSTATEW state{};
    if (const TShellSettingsReader& reader = SettingsReader())
        reader(state, pMask);
    else if (const auto get = ShellEntryPoints().SHGetSetSettings)
        get(&state, pMask, FALSE);
    return state;
}

/// A navigation-pane switch of Explorer: a missing value counts as set.
bool AdvancedSwitch(std::wstring_view pName)
{
    std::wstring path;
    path.append(cAdvancedKey).append(pName);
    const TOleVariant value = TShellControlHelper::GetRegistryValue(path, HKEY_CURRENT_USER);
    if (value.IsNull())
        return true;
    if (value.IsEmpty())
        return false;
    try {
        return value.AsInt64() != 0;
    } catch (const EVariantTypeCastError&) {
        return !value.ToString().empty();
    }
}

/// The text of one element of a value: a copy of the element as a variant, converted by the system.
std::wstring ArrayText(const VARIANT& pArray)
{
    SAFEARRAY* array = (pArray.vt & VT_BYREF) ? *pArray.pparray : pArray.parray;
    if (!array || SafeArrayGetDim(array) != 1)
        return {};
    LONG low = 0, high = -1;
    SafeArrayGetLBound(array, 1, &low);
    SafeArrayGetUBound(array, 1, &high);
    const VARTYPE elementType = pArray.vt & VT_TYPEMASK;
    std::wstring text;
    for (LONG index = low; index <= high; ++index) {
        VARIANT element;
        VariantInit(&element);
        TScopeGuard clear([&] { VariantClear(&element); });
        if (elementType == VT_VARIANT) {
            if (FAILED(SafeArrayGetElement(array, &index, &element)))
                continue;
        } else {
            element.vt = elementType;
            if (FAILED(SafeArrayGetElement(array, &index, &element.lVal))) {
                element.vt = VT_EMPTY;
                continue;
            }
        }
        if (index > low)
            text += L"; ";
        text += VariantText(element);
    }
    return text;
}

int64_t VariantInt64(const VARIANT& pValue)
{
    VARIANT number;
    VariantInit(&number);
    if (FAILED(VariantChangeType(&number, const_cast<VARIANT*>(&pValue), 0, VT_I8)))
        throw EVariantTypeCastError(L"Could not convert variant to Int64");
    return number.llVal;
}

} // namespace

void SetShellSettingsReader(TShellSettingsReader pReader)
{
    SettingsReader() = std::move(pReader);
}

bool TShellControlHelper::EnableAutoComplete(TWidget& pEdit, bool pFileSystem, bool pURL)
{
    return EnableAutoComplete(pEdit.Handle(), pFileSystem, pURL);
}

bool TShellControlHelper::EnableAutoComplete(HWND pEditHandle, bool pFileSystem, bool pURL)
{
    DWORD flags = 0;
    if (pFileSystem)
        flags |= SHACF_FILESYSTEM | SHACF_VIRTUAL_NAMESPACE;
    if (pURL)
        flags |= SHACF_URLHISTORY | SHACF_URLMRU;
    flags = flags ? flags | SHACF_USETAB : cAutoCompleteOff;
    const auto autoComplete = ShellEntryPoints().SHAutoComplete;
    return autoComplete && autoComplete(pEditHandle, flags) == S_OK;
}

std::unique_ptr<TStringList> TShellControlHelper::GetFilenamesFromClipboard()
{
    const std::vector<std::wstring> names = Clipboard().FileNames();
    if (names.empty())
        return nullptr;
    auto list = std::make_unique<TStringList>();
    for (const std::wstring& name : names)
        list->Add(name);
    return list;
}

void TShellControlHelper::ApplyExplorerFont(TFont& pFont)
{
    LOGFONTW iconFont{};
    if (SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof(iconFont), &iconFont, 0))
        pFont = TFont(iconFont);
}

void TShellControlHelper::ApplyExplorerStyle(TListView& pListView)
{
    if (!IsVistaOrHigher())
        return;
    pListView.SetRowSelect(true);
    const HWND handle = pListView.Handle();
    SendMessageW(handle, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_DOUBLEBUFFER, LVS_EX_DOUBLEBUFFER);
    SetWindowTheme(handle, L"explorer", nullptr);
}

void TShellControlHelper::ApplyExplorerStyle(TTreeView& pTreeView)
{
    if (!IsVistaOrHigher())
        return;
    const HWND handle = pTreeView.Handle();
    SetWindowTheme(handle, L"explorer", nullptr);
    SendMessageW(handle, TVM_SETEXTENDEDSTYLE, 0, TVS_EX_FADEINOUTEXPANDOS);
    pTreeView.SetShowLines(false);
    pTreeView.SetShowRoot(true);
}

HWND TShellControlHelper::GetOwningWindowHandle()
{
    if (TForm* mainForm = Application().MainForm())
        return mainForm->Handle();
    return Application().Handle();
}

void TShellControlHelper::CreateDragHelper(IDataObject* pForDataObject)
{
    if (!pForDataObject)
        return;
    TComPtr<IDragSourceHelper> helper;
    if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDragSourceHelper,
                                helper.PutVoid())) ||
        !helper)
        return;
    if (const auto helper2 = helper.TryAs<IDragSourceHelper2>())
        helper2->SetFlags(DSH_ALLOWDROPDESCRIPTIONTEXT);
    POINT origin{0, 0};
    helper->InitializeFromWindow(nullptr, &origin, pForDataObject);
}

int TShellControlHelper::AssociateIconWithExtension(std::wstring_view pFileExtension, std::wstring_view pIconFile,
                                                    int pIconIndex)
{
    SetChangeWow64Redirection(true);
    const bool previous = Wow64RedirectionOff();
    TScopeGuard restore([&] { Wow64RedirectionRestore(previous); });
    std::wstring extension(pFileExtension);
    if (!extension.starts_with(L'.'))
        extension.insert(0, 1, L'.');
    const std::wstring extensionKey = ClassesKey(extension);

    std::wstring className;
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        TRegistry reader(root, KEY_READ);
        if (reader.OpenKeyReadOnly(extensionKey))
            className = reader.ReadString(L"");
        if (!className.empty())
            break;
    }
    const std::wstring iconText =
        pIconIndex < 0 ? std::wstring(pIconFile) : std::wstring(pIconFile) + L"," + std::to_wstring(pIconIndex);

    TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
    if (!registry.OpenKey(extensionKey, true))
        return -1;
    if (!className.empty()) {
        registry.WriteString(L"", className);
        if (!registry.OpenKey(ClassesKey(className), true))
            return -1;
    }
    if (!registry.OpenKey(L"DefaultIcon", true))
        return -1;
    registry.WriteString(L"", iconText);
    if (const auto refreshIcons = ShellEntryPoints().FileIconInit)
        refreshIcons(TRUE);
    return TZubSystemImageList::GetIndexFromExtension(extension, TZubImageListSize::si_small, false);
}

std::wstring TShellControlHelper::AttributesToString(DWORD pAttributes)
{
    if (pAttributes == INVALID_FILE_ATTRIBUTES)
        return {};
    std::wstring text;
    for (const auto& [bit, letter] : cAttributeLetters)
        if (pAttributes & bit)
            text += letter;
    return text;
}

std::wstring TShellControlHelper::VariantToString(const VARIANT& pVariant, const SHCOLUMNID& pColumnId)
{
    if (pVariant.vt == VT_EMPTY || pVariant.vt == VT_NULL)
        return {};
    const auto is = [&](const SHCOLUMNID& pId) { return TShellColumns::IsEqualShellColumnId(pColumnId, pId); };
    try {
        if (is(TShellColumns::Size()))
            return FormatByteSize(VariantInt64(pVariant), true);
        if (is(TShellColumns::FreeSize()) || is(TShellColumns::FullCapacity()))
            return FormatByteSize(VariantInt64(pVariant));
        if (is(TShellColumns::Attributes()))
            return AttributesToString(static_cast<DWORD>(VariantInt64(pVariant)));
        if (is(TShellColumns::ElementType()))
            return TZubSystemImageList::GetFileType(VariantText(pVariant));
        if (is(TShellColumns::WriteTime()) || is(TShellColumns::CreateTime()) || is(TShellColumns::AccessTime()))
            return VariantText(pVariant);
        if (pVariant.vt & VT_ARRAY)
            return ArrayText(pVariant);
        if (!IsVistaOrHigher())
            return VariantText(pVariant);
        // A property system without a description of the key (some shells have none at all) formats nothing;
        // the value's own text stands in.
        std::wstring text = FormatPropertyForDisplay(pVariant, pColumnId);
        return text.empty() ? VariantText(pVariant) : text;
    } catch (const EVariantTypeCastError&) {
        return {};
    }
}

bool TShellControlHelper::VarNotNull(const TOleVariant& pValue) noexcept
{
    switch (pValue.Kind()) {
    case TVariantKind::vkEmpty:
    case TVariantKind::vkNull:
        return false;
    case TVariantKind::vkBoolean:
    case TVariantKind::vkInteger:
    case TVariantKind::vkInt64:
    case TVariantKind::vkDouble:
    case TVariantKind::vkDate:
        try {
            return pValue.AsDouble() != 0;
        } catch (...) {
            return false;
        }
    case TVariantKind::vkString:
        try {
            return !pValue.ToString().empty();
        } catch (...) {
            return false;
        }
    default:
        return true;
    }
}

bool TShellControlHelper::ShellNoConfirmRecycle()
{
    return ShellSettings(SSF_NOCONFIRMRECYCLE).fNoConfirmRecycle;
}

bool TShellControlHelper::ShellShowInfoTip()
{
    return ShellSettings(SSF_SHOWINFOTIP).fShowInfoTip;
}

bool TShellControlHelper::ShellShowExtensions()
{
    return ShellSettings(SSF_SHOWEXTENSIONS).fShowExtensions;
}

bool TShellControlHelper::ShellShowLibraries()
{
    if (!IsWin8OrHigher())
        return IsWin7OrHigher();
    return VarNotNull(GetRegistryValue(cLibrariesPinned, HKEY_CURRENT_USER));
}

bool TShellControlHelper::ShellShowAllFolders()
{
    return IsWin7OrHigher() && AdvancedSwitch(L"NavPaneShowAllFolders");
}

bool TShellControlHelper::ShellExpandToCurrentFolder()
{
    return !IsWin7OrHigher() || AdvancedSwitch(L"NavPaneExpandToCurrentFolder");
}

bool TShellControlHelper::ShellShowFavorites()
{
    if (!IsWin8OrHigher())
        return IsWin7OrHigher();
    return AdvancedSwitch(L"NavPaneShowFavorites");
}

TOleVariant TShellControlHelper::GetRegistryValue(std::wstring_view pRegistryPath, HKEY pRegistryRootKey)
{
    const size_t split = pRegistryPath.rfind(L'\\');
    const std::wstring_view key =
        split == std::wstring_view::npos ? std::wstring_view() : pRegistryPath.substr(0, split);
    const std::wstring_view name = split == std::wstring_view::npos ? pRegistryPath : pRegistryPath.substr(split + 1);
    TRegistry registry(pRegistryRootKey, KEY_READ);
    if (!registry.OpenKeyReadOnly(key) || !registry.ValueExists(name))
        return TOleVariant::Null();
    switch (registry.GetDataType(name)) {
    case TRegDataType::rdString:
    case TRegDataType::rdExpandString:
        return TOleVariant(registry.ReadString(name));
    case TRegDataType::rdInteger:
        return TOleVariant(registry.ReadInteger(name));
    default:
        return {};
    }
}

int TShellControlHelper::GetTextWidth(std::wstring_view pText, TWidget& pControl)
{
    const HWND window = pControl.HandleIfAllocated();
    if (!window)
        return 0;
    const HDC dc = GetDC(window);
    if (!dc)
        return 0;
    TScopeGuard release([&] { ReleaseDC(window, dc); });
    const HGDIOBJ previous = SelectObject(dc, pControl.Font().Handle());
    SIZE size{};
    GetTextExtentPoint32W(dc, pText.data(), static_cast<int>(pText.size()), &size);
    SelectObject(dc, previous);
    return size.cx;
}

} // namespace zub
