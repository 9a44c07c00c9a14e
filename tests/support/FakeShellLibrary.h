// A library object in place of the system's, which this system lacks: library files that it knows, by path, with
// their default save folders. It lives on the test's stack; references do not own it.
#pragma once

#include <shobjidl.h>

#include <map>
#include <string>

namespace zub {

class TFakeShellLibrary final : public IShellLibrary {
public:
    /// Library file (as the item's file-system path) -> its default save folder.
    std::map<std::wstring, std::wstring> fLibraries;
    std::wstring fLoaded;
    int fLoads = 0;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID pId, void** pResult) override
    {
        if (pId != IID_IUnknown && pId != IID_IShellLibrary) {
            *pResult = nullptr;
            return E_NOINTERFACE;
        }
        *pResult = static_cast<IShellLibrary*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE LoadLibraryFromItem(IShellItem* pLibrary, DWORD) override
    {
        ++fLoads;
        fLoaded.clear();
        LPWSTR path = nullptr;
        if (!pLibrary || FAILED(pLibrary->GetDisplayName(SIGDN_FILESYSPATH, &path)))
            return E_INVALIDARG;
        const std::wstring name(path);
        CoTaskMemFree(path);
        if (!fLibraries.contains(name))
            return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        fLoaded = name;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDefaultSaveFolder(DEFAULTSAVEFOLDERTYPE, REFIID pId, void** pResult) override
    {
        *pResult = nullptr;
        if (fLoaded.empty())
            return E_UNEXPECTED;
        return SHCreateItemFromParsingName(fLibraries.at(fLoaded).c_str(), nullptr, pId, pResult);
    }

    HRESULT STDMETHODCALLTYPE LoadLibraryFromKnownFolder(REFKNOWNFOLDERID, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddFolder(IShellItem*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveFolder(IShellItem*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFolders(LIBRARYFOLDERFILTER, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ResolveFolder(IShellItem*, DWORD, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDefaultSaveFolder(DEFAULTSAVEFOLDERTYPE, IShellItem*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOptions(LIBRARYOPTIONFLAGS*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOptions(LIBRARYOPTIONFLAGS, LIBRARYOPTIONFLAGS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetFolderType(FOLDERTYPEID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetFolderType(REFFOLDERTYPEID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIcon(LPWSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetIcon(LPCWSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Commit() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IShellItem*, LPCWSTR, LIBRARYSAVEFLAGS, IShellItem**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SaveInKnownFolder(REFKNOWNFOLDERID, LPCWSTR, LIBRARYSAVEFLAGS, IShellItem**) override
    {
        return E_NOTIMPL;
    }
};

} // namespace zub
