// A shell object (file, folder, drive, Computer, network, library) held as an item identifier list, with the
// questions the program asks of it: path, names, depth, ancestors, link target, attributes, equality.
#pragma once

#include "foundation/files/ShellFolders.h"
#include "shell/ShellApi.h"

#include <memory>
#include <string>
#include <string_view>

namespace zub {

class IItemIdList;
/// Lists are shared by the browser, the selection, the notifier and the work items.
using TItemIdListRef = std::shared_ptr<IItemIdList>;

/// How a list holds the identifier list it was given.
enum class TItemIdListOwnership { iloOwnsMemory, iloForeignOwned, iloCopyMemory };

/// One shell object. Not locked: one object is used by one thread at a time while its caches fill.
class IItemIdList {
public:
    virtual ~IItemIdList() = default;
    /// This list followed by pItemIdList2; this list itself when that is null.
    virtual TItemIdListRef Concat(const TItemIdListRef& pItemIdList2) = 0;
    /// The first pFragments items; raises EInvalidArgument for a negative count.
    virtual TItemIdListRef GetStartItemIdList(int pFragments) = 0;
    virtual TItemIdListRef GetLastPart() = 0;
    /// The same object: the shell says so at the same depth, or both have the same path below the root.
    virtual bool Equals(const TItemIdListRef& pItemIdList2) = 0;
    /// 0 when the shell takes both for the same object; an invalid list equals nothing.
    virtual HRESULT CompareTo(const TItemIdListRef& pItemIdList2) = 0;
    /// Borrowed: valid while this object lives.
    virtual PCIDLIST_ABSOLUTE WindowsPointer() const noexcept = 0;
    /// The file-system path, worked out once and kept; '' for virtual objects.
    virtual std::wstring Path() = 0;
    /// The path as the object's own folder gives it, which spares Path() its walk through the namespace: the shell
    /// binds every folder from the desktop down for that, which costs milliseconds a list.
    virtual void SetPath(std::wstring pPath) = 0;
    /// A list of its own for another thread: a copy of the identifier list that knows what this one has worked out
    /// so far (path, special folder). Called on the thread that uses this list.
    virtual TItemIdListRef Copy() const = 0;
    virtual int Depth() const noexcept = 0;
    virtual bool IsInvalid() const noexcept = 0;
    virtual TZubShellFolder SpecialFolder() = 0;
    virtual bool IsSpecialFolder(TZubShellFolder pSpecialFolderToCheck) = 0;
    virtual std::wstring DisplayName() = 0;
    /// The name as the address bar edits it.
    virtual std::wstring DisplayPath() = 0;
    /// The target of a shell link file; the list itself for anything else.
    virtual TItemIdListRef LinkTarget() = 0;
    virtual TComPtr<IShellItem> ShellItem() = 0;
    virtual bool IsParentOf(const TItemIdListRef& pChildItemIdList) const = 0;
    virtual bool IsFolder() = 0;
    /// Network folders, whose work the controls move off the main thread.
    virtual bool IsSlow() = 0;
    /// Any of the asked SFGAO attributes is present.
    virtual bool HasAttributes(SFGAOF pAttributes) = 0;
};

class TZubItemIdList final : public IItemIdList, public std::enable_shared_from_this<TZubItemIdList> {
public:
    TZubItemIdList(PCIDLIST_ABSOLUTE pItemIdList, TItemIdListOwnership pOwnsPointer);
    /// '' gives the Computer folder, "\\*" the whole network, anything else what the shell parses (an invalid list
    /// when it cannot); Path() answers the given text in all three cases.
    TZubItemIdList(std::wstring_view pPath, IShellFolder* pShellFolder = nullptr,
                   HWND pWindowHandleForLogonDialog = nullptr);
    ~TZubItemIdList() override;
    TZubItemIdList(const TZubItemIdList&) = delete;
    TZubItemIdList& operator=(const TZubItemIdList&) = delete;

    static TItemIdListRef Create(PCIDLIST_ABSOLUTE pItemIdList, TItemIdListOwnership pOwnsPointer);
    static TItemIdListRef Create(std::wstring_view pPath, IShellFolder* pShellFolder = nullptr,
                                 HWND pWindowHandleForLogonDialog = nullptr);
    /// The cached list of the folder (made on first use), or a new one each time.
    static TItemIdListRef CreateForSpecialFolder(TZubShellFolder pSpecialFolder, bool pFromCache = true);
    /// The first special folder whose display name is pDisplayName (case ignored); null when none.
    static TItemIdListRef CreateForSpecialFolder(std::wstring_view pDisplayName);
    /// A parsable path, or a special folder's display name followed by names of the children below it.
    static TItemIdListRef Parse(std::wstring_view pPath, HWND pWindowHandleForLogonDialog = nullptr);
    static bool IsNetworkPidl(const TItemIdListRef& pFullPidl);
    static TZubShellFolder FindSpecialFolder(IItemIdList& pList);

    TItemIdListRef Concat(const TItemIdListRef& pItemIdList2) override;
    TItemIdListRef GetStartItemIdList(int pFragments) override;
    TItemIdListRef GetLastPart() override;
    bool Equals(const TItemIdListRef& pItemIdList2) override;
    HRESULT CompareTo(const TItemIdListRef& pItemIdList2) override;
    PCIDLIST_ABSOLUTE WindowsPointer() const noexcept override { return fItemIdList; }
    std::wstring Path() override;
    void SetPath(std::wstring pPath) override { fPath = std::move(pPath); }
    TItemIdListRef Copy() const override;
    int Depth() const noexcept override;
    bool IsInvalid() const noexcept override { return fItemIdList == nullptr; }
    TZubShellFolder SpecialFolder() override;
    bool IsSpecialFolder(TZubShellFolder pSpecialFolderToCheck) override;
    std::wstring DisplayName() override;
    std::wstring DisplayPath() override;
    TItemIdListRef LinkTarget() override;
    TComPtr<IShellItem> ShellItem() override;
    bool IsParentOf(const TItemIdListRef& pChildItemIdList) const override;
    bool IsFolder() override;
    bool IsSlow() override;
    bool HasAttributes(SFGAOF pAttributes) override;

private:
    static constexpr std::wstring_view cPathUnknown = L"-";

    PIDLIST_ABSOLUTE fItemIdList = nullptr;
    std::wstring fPath{cPathUnknown};
    TItemIdListOwnership fOwnsPointer;
    TZubShellFolder fSpecialFolder = TZubShellFolder::SF_INVALID;
    TComPtr<IShellItem> fShellItem;
};

/// The list with no object, which stands for "nothing" everywhere.
const TItemIdListRef& InvalidItemIdList();
/// The special folder's own identifier list, new, or null when the system has no such folder.
TPidl GetSpecialFolderPidl(TZubShellFolder pValue);
/// The name of a child of pFolder as SHGDN flags ask for it; '' on failure.
std::wstring ShellDisplayNameOf(IShellFolder* pFolder, PCUITEMID_CHILD pChild, SHGDNF pFlags);

} // namespace zub
