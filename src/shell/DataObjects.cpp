#include "shell/DataObjects.h"

#include "foundation/files/PathList.h"
#include "platform/runtime/TextCase.h"
#include "shell/Cairnview.h"

#include <algorithm>
#include <atomic>

namespace zub {

namespace {

constexpr std::wstring_view cNoMemory = L"GetDropFiles: Could not allocate memory.";
constexpr std::wstring_view cCannotOpenShell = L"Cairnview Components: Cannot open Shell!";

FORMATETC HGlobalFormat(CLIPFORMAT pFormat)
{
    return FORMATETC{pFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
}

std::vector<std::wstring> SortedFolded(const TStringList& pPaths)
{
    std::vector<std::wstring> folded;
    for (const std::wstring& path : pPaths)
        folded.push_back(LocaleUpperCase(path));
    std::sort(folded.begin(), folded.end());
    return folded;
}

/// A copy of an HGLOBAL medium, for handing out what the object keeps.
HRESULT CopyHGlobal(const STGMEDIUM& pSource, STGMEDIUM& pTarget)
{
    const SIZE_T size = GlobalSize(pSource.hGlobal);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    if (!copy)
        return E_OUTOFMEMORY;
    const void* from = GlobalLock(pSource.hGlobal);
    void* to = GlobalLock(copy);
    if (from && to)
        std::memcpy(to, from, size);
    GlobalUnlock(copy);
    GlobalUnlock(pSource.hGlobal);
    pTarget = STGMEDIUM{};
    pTarget.tymed = TYMED_HGLOBAL;
    pTarget.hGlobal = copy;
    return S_OK;
}

/// The program's own data object: CF_HDROP of its paths, and every HGLOBAL format that someone sets on it.
class THDropDataObject final : public IDataObject {
public:
    explicit THDropDataObject(const TStringList& pPaths)
    {
        STGMEDIUM medium{};
        medium.tymed = TYMED_HGLOBAL;
        medium.hGlobal = CreateHDropFromStrings(pPaths);
        fFormats.push_back({HGlobalFormat(CF_HDROP), medium});
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override
    {
        if (!pObject)
            return E_POINTER;
        if (pInterface == IID_IUnknown || pInterface == IID_IDataObject) {
            *pObject = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *pObject = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++fReferences; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --fReferences;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pFormat, STGMEDIUM* pMedium) override
    {
        if (!pFormat || !pMedium)
            return E_INVALIDARG;
        const TEntry* entry = Find(*pFormat);
        if (!entry)
            return DV_E_FORMATETC;
        return CopyHGlobal(entry->fMedium, *pMedium);
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pFormat) override
    {
        return pFormat && Find(*pFormat) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pOut) override
    {
        if (pOut)
            pOut->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC* pFormat, STGMEDIUM* pMedium, BOOL pRelease) override
    {
        if (!pFormat || !pMedium || pMedium->tymed != TYMED_HGLOBAL || !(pFormat->tymed & TYMED_HGLOBAL))
            return DV_E_TYMED;
        STGMEDIUM kept{};
        if (pRelease) {
            kept = *pMedium;
            kept.pUnkForRelease = nullptr;
        } else if (const HRESULT copied = CopyHGlobal(*pMedium, kept); FAILED(copied)) {
            return copied;
        }
        const FORMATETC format = HGlobalFormat(pFormat->cfFormat);
        if (TEntry* entry = Find(format)) {
            ReleaseStgMedium(&entry->fMedium);
            entry->fMedium = kept;
        } else {
            fFormats.push_back({format, kept});
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD pDirection, IEnumFORMATETC** pEnum) override
    {
        if (pDirection != DATADIR_GET)
            return E_NOTIMPL;
        std::vector<FORMATETC> formats;
        for (const TEntry& entry : fFormats)
            formats.push_back(entry.fFormat);
        return SHCreateStdEnumFmtEtc(static_cast<UINT>(formats.size()), formats.data(), pEnum);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    struct TEntry {
        FORMATETC fFormat;
        STGMEDIUM fMedium;
    };

    ~THDropDataObject()
    {
        for (TEntry& entry : fFormats)
            ReleaseStgMedium(&entry.fMedium);
    }
    TEntry* Find(const FORMATETC& pFormat)
    {
        for (TEntry& entry : fFormats)
            if (entry.fFormat.cfFormat == pFormat.cfFormat && (pFormat.tymed & TYMED_HGLOBAL) &&
                pFormat.dwAspect == DVASPECT_CONTENT)
                return &entry;
        return nullptr;
    }

    std::atomic<ULONG> fReferences{1};
    std::vector<TEntry> fFormats;
};

} // namespace

int BuildPidlArray(TStringList& pPaths, std::vector<TPidl>& pPidls)
{
    pPidls.clear();
    for (int i = 0; i < pPaths.Count();) {
        if (TPidl pidl = PathToPidl(nullptr, pPaths[i])) {
            pPidls.push_back(std::move(pidl));
            ++i;
        } else {
            pPaths.Delete(i);
        }
    }
    return static_cast<int>(pPidls.size());
}

HGLOBAL CreateHDropFromStrings(const TStringList& pPaths)
{
    TWideStringBuilder names;
    names.SetIncludeTrailingZeroCharacter(true);
    names.Append(pPaths);
    constexpr size_t cHeader = sizeof(DROPFILES);
    static_assert(cHeader == 20);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, names.GetSize() + cHeader);
    auto* block = memory ? static_cast<BYTE*>(GlobalLock(memory)) : nullptr;
    if (!block) {
        if (memory)
            GlobalFree(memory);
        throw EOutOfMemory(std::wstring(cNoMemory));
    }
    DROPFILES header{};
    header.pFiles = cHeader;
    header.fWide = TRUE;
    std::memcpy(block, &header, cHeader);
    std::memcpy(block + cHeader, names.Data(), names.GetSize());
    GlobalUnlock(memory);
    return memory;
}

bool SetHDropOnDataObject(const TStringList& pPaths, IDataObject* pDataObject)
{
    if (!pDataObject)
        return false;
    FORMATETC format = HGlobalFormat(CF_HDROP);
    STGMEDIUM medium{};
    medium.tymed = TYMED_HGLOBAL;
    medium.hGlobal = CreateHDropFromStrings(pPaths);
    if (SUCCEEDED(pDataObject->SetData(&format, &medium, TRUE)))
        return true;
    GlobalFree(medium.hGlobal);
    return false;
}

UINT GetFileGroupDescriptorFormat()
{
    static const UINT format = RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORA);
    return format;
}

UINT GetFileGroupDescriptorWFormat()
{
    static const UINT format = RegisterClipboardFormatW(CFSTR_FILEDESCRIPTORW);
    return format;
}

std::unique_ptr<TStringList> GetFileNamesFromDataObject(IDataObject* pDataObject)
{
    if (!pDataObject)
        return nullptr;
    using TReader = std::unique_ptr<TStringList> (*)(const STGMEDIUM&);
    const std::pair<UINT, TReader> readers[] = {
        {CF_HDROP, [](const STGMEDIUM& pMedium) { return GetFileNamesFromHDrop(static_cast<HDROP>(pMedium.hGlobal)); }},
        {GetFileGroupDescriptorWFormat(), &FileGroupDescriptorNamesW},
        {GetFileGroupDescriptorFormat(), &FileGroupDescriptorNamesA},
    };
    for (const auto& [format, reader] : readers) {
        FORMATETC request = HGlobalFormat(static_cast<CLIPFORMAT>(format));
        STGMEDIUM medium{};
        if (FAILED(pDataObject->GetData(&request, &medium)))
            continue;
        std::unique_ptr<TStringList> names = medium.tymed == TYMED_HGLOBAL ? reader(medium) : nullptr;
        ReleaseStgMedium(&medium);
        return names ? std::move(names) : std::make_unique<TStringList>();
    }
    return std::make_unique<TStringList>();
}

bool DataObjectHoldsExactly(IDataObject* pDataObject, const TStringList& pPaths)
{
    if (!pDataObject)
        return false;
    FORMATETC request = HGlobalFormat(CF_HDROP);
    STGMEDIUM medium{};
    if (FAILED(pDataObject->GetData(&request, &medium)))
        return false;
    const std::unique_ptr<TStringList> names =
        medium.tymed == TYMED_HGLOBAL ? GetFileNamesFromHDrop(static_cast<HDROP>(medium.hGlobal)) : nullptr;
    ReleaseStgMedium(&medium);
    return names && SortedFolded(*names) == SortedFolded(pPaths);
}

TComPtr<IDataObject> CreateHDropDataObject(const TStringList& pPaths)
{
    return TComPtr<IDataObject>::Attach(new THDropDataObject(pPaths));
}

TZubDesktopFolder::TZubDesktopFolder(TComPtr<IDataObject> pMultiDataObject)
    : fMultiDataObject(std::move(pMultiDataObject))
{
    if (FAILED(SHGetDesktopFolder(fDesktop.Put())) || !fDesktop)
        throw ECairnviewError(std::wstring(cCannotOpenShell));
}

TComPtr<IShellFolder> TZubDesktopFolder::Create(TComPtr<IDataObject> pMultiDataObject)
{
    return TComPtr<IShellFolder>::Attach(new TZubDesktopFolder(std::move(pMultiDataObject)));
}

HRESULT TZubDesktopFolder::QueryInterface(REFIID pInterface, void** pObject)
{
    if (!pObject)
        return E_POINTER;
    if (pInterface == IID_IUnknown || pInterface == IID_IShellFolder) {
        *pObject = static_cast<IShellFolder*>(this);
        AddRef();
        return S_OK;
    }
    *pObject = nullptr;
    return E_NOINTERFACE;
}

ULONG TZubDesktopFolder::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&fReferences));
}

ULONG TZubDesktopFolder::Release()
{
    const LONG left = InterlockedDecrement(&fReferences);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT TZubDesktopFolder::ParseDisplayName(HWND pOwner, IBindCtx* pContext, LPWSTR pName, ULONG* pEaten,
                                            PIDLIST_RELATIVE* pList, ULONG* pAttributes)
{
    return fDesktop->ParseDisplayName(pOwner, pContext, pName, pEaten, pList, pAttributes);
}

HRESULT TZubDesktopFolder::EnumObjects(HWND pOwner, SHCONTF pFlags, IEnumIDList** pEnum)
{
    if (pEnum)
        *pEnum = nullptr;
    return fDesktop->EnumObjects(pOwner, pFlags, pEnum);
}

HRESULT TZubDesktopFolder::BindToObject(PCUIDLIST_RELATIVE pList, IBindCtx* pContext, REFIID pInterface, void** pObject)
{
    return fDesktop->BindToObject(pList, pContext, pInterface, pObject);
}

HRESULT TZubDesktopFolder::BindToStorage(PCUIDLIST_RELATIVE pList, IBindCtx* pContext, REFIID pInterface,
                                         void** pObject)
{
    return fDesktop->BindToStorage(pList, pContext, pInterface, pObject);
}

HRESULT TZubDesktopFolder::CompareIDs(LPARAM pColumn, PCUIDLIST_RELATIVE pList1, PCUIDLIST_RELATIVE pList2)
{
    return fDesktop->CompareIDs(pColumn, pList1, pList2);
}

HRESULT TZubDesktopFolder::CreateViewObject(HWND pOwner, REFIID pInterface, void** pObject)
{
    return fDesktop->CreateViewObject(pOwner, pInterface, pObject);
}

HRESULT TZubDesktopFolder::GetAttributesOf(UINT pCount, PCUITEMID_CHILD_ARRAY pLists, SFGAOF* pAttributes)
{
    return fDesktop->GetAttributesOf(pCount, pLists, pAttributes);
}

HRESULT TZubDesktopFolder::GetUIObjectOf(HWND pOwner, UINT pCount, PCUITEMID_CHILD_ARRAY pLists, REFIID pInterface,
                                         UINT* pReserved, void** pObject)
{
    if (pInterface == IID_IDataObject && fMultiDataObject && pObject) {
        fMultiDataObject->AddRef();
        *pObject = fMultiDataObject.Get();
        return S_OK;
    }
    return fDesktop->GetUIObjectOf(pOwner, pCount, pLists, pInterface, pReserved, pObject);
}

HRESULT TZubDesktopFolder::GetDisplayNameOf(PCUITEMID_CHILD pList, SHGDNF pFlags, STRRET* pName)
{
    return fDesktop->GetDisplayNameOf(pList, pFlags, pName);
}

HRESULT TZubDesktopFolder::SetNameOf(HWND pOwner, PCUITEMID_CHILD pList, LPCWSTR pName, SHGDNF pFlags,
                                     PITEMID_CHILD* pNewList)
{
    return fDesktop->SetNameOf(pOwner, pList, pName, pFlags, pNewList);
}

HRESULT CALLBACK MultiRootMenuCallback(IShellFolder*, HWND, IDataObject*, UINT pMessage, WPARAM, LPARAM)
{
    switch (pMessage) {
    case DFM_MERGECONTEXTMENU:
    case DFM_MERGECONTEXTMENU_TOP:
    case DFM_MERGECONTEXTMENU_BOTTOM:
        return S_OK;
    case DFM_INVOKECOMMAND:
        return S_FALSE;
    default:
        return E_NOTIMPL;
    }
}

} // namespace zub
