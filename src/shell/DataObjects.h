// File lists moved into and out of the shell's data objects (CF_HDROP, file group descriptors), the program's own
// CF_HDROP data object, and the desktop folder that hands out a prepared data object for the combined menu of
// objects on different roots.
#pragma once

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/StringList.h"
#include "shell/ShellApi.h"

#include <memory>
#include <vector>

namespace zub {

/// Global memory for a data block could not be had.
class EOutOfMemory : public EException {
public:
    ZUB_EXCEPTION_CLASS(EOutOfMemory)
    using EException::EException;
};

/// One absolute identifier list per path, in order; a path that the shell cannot parse is deleted from pPaths and
/// not counted. Returns the count.
int BuildPidlArray(TStringList& pPaths, std::vector<TPidl>& pPidls);
/// A DROPFILES block of the wide names, each ended by a zero, and a closing zero; movable, shareable memory that
/// the caller (or the medium it is given to) frees. Raises EOutOfMemory.
HGLOBAL CreateHDropFromStrings(const TStringList& pPaths);
/// Sets CF_HDROP of the paths on pDataObject; the memory is freed when the object refuses it.
bool SetHDropOnDataObject(const TStringList& pPaths, IDataObject* pDataObject);
/// The file names from CF_HDROP, else from a wide, else from an ANSI file group descriptor; an empty list when the
/// object offers none of them; null for no object.
std::unique_ptr<TStringList> GetFileNamesFromDataObject(IDataObject* pDataObject);
/// The object's CF_HDROP names are exactly pPaths (in any order, case ignored).
bool DataObjectHoldsExactly(IDataObject* pDataObject, const TStringList& pPaths);
/// Clipboard formats "FileGroupDescriptor" and "FileGroupDescriptorW", registered on first use.
UINT GetFileGroupDescriptorFormat();
UINT GetFileGroupDescriptorWFormat();

/// A data object of the program's own that offers CF_HDROP of pPaths and keeps whatever formats are set on it
/// (the clipboard's users add their own).
TComPtr<IDataObject> CreateHDropDataObject(const TStringList& pPaths);

/// The desktop folder with one answer replaced: asked for a data object, it gives the prepared one.
class TZubDesktopFolder final : public IShellFolder {
public:
    /// Raises ECairnviewError when the desktop cannot be had.
    explicit TZubDesktopFolder(TComPtr<IDataObject> pMultiDataObject);
    static TComPtr<IShellFolder> Create(TComPtr<IDataObject> pMultiDataObject);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pInterface, void** pObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND pOwner, IBindCtx* pContext, LPWSTR pName, ULONG* pEaten,
                                               PIDLIST_RELATIVE* pList, ULONG* pAttributes) override;
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND pOwner, SHCONTF pFlags, IEnumIDList** pEnum) override;
    HRESULT STDMETHODCALLTYPE BindToObject(PCUIDLIST_RELATIVE pList, IBindCtx* pContext, REFIID pInterface,
                                           void** pObject) override;
    HRESULT STDMETHODCALLTYPE BindToStorage(PCUIDLIST_RELATIVE pList, IBindCtx* pContext, REFIID pInterface,
                                            void** pObject) override;
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM pColumn, PCUIDLIST_RELATIVE pList1, PCUIDLIST_RELATIVE pList2) override;
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND pOwner, REFIID pInterface, void** pObject) override;
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT pCount, PCUITEMID_CHILD_ARRAY pLists, SFGAOF* pAttributes) override;
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND pOwner, UINT pCount, PCUITEMID_CHILD_ARRAY pLists, REFIID pInterface,
                                            UINT* pReserved, void** pObject) override;
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(PCUITEMID_CHILD pList, SHGDNF pFlags, STRRET* pName) override;
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND pOwner, PCUITEMID_CHILD pList, LPCWSTR pName, SHGDNF pFlags,
                                        PITEMID_CHILD* pNewList) override;

private:
    ~TZubDesktopFolder() = default;

    LONG fReferences = 1;
    TComPtr<IShellFolder> fDesktop;
    TComPtr<IDataObject> fMultiDataObject;
};

/// The callback of the combined menu: the shell merges and runs its own entries.
HRESULT CALLBACK MultiRootMenuCallback(IShellFolder* pFolder, HWND pOwner, IDataObject* pDataObject, UINT pMessage,
                                       WPARAM pWParam, LPARAM pLParam);

} // namespace zub
