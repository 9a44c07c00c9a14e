// Walking the browser's folder one object at a time, the file filter of the walk and the show-options test.
#include "shell/CairnviewEnumeration.h"

#include "foundation/text/Mask.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/TextCase.h"
#include "shell/ShellPaths.h"

namespace zub {

namespace {

using enum TZubShellFolder;
using enum TZubShellShowOption;

// One of the two bits is enough: the object lies in the file system itself, or it is a folder with
// file system objects somewhere below it.
constexpr ULONG cFileSystemBits = SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR;
constexpr std::wstring_view cRecycle = L"RECYCLE";
constexpr std::wstring_view cRecycl = L"RECYCL";

TSlowFolderEnumerator& SlowFolderEnumerator()
{
    static TSlowFolderEnumerator enumerator;
    return enumerator;
}

} // namespace

void SetSlowFolderEnumerator(TSlowFolderEnumerator pEnumerator)
{
    SlowFolderEnumerator() = std::move(pEnumerator);
}

// An object without a file system bit can still pass. A name that starts with RECYCLE is enough
// anywhere. Inside SF_NETWORK any non-empty name will do; elsewhere the object must itself be
// SF_DRIVES or SF_NETWORK, and then it passes even with an empty name.
bool TCairnview::PassesFileSystemOnly()
{
    if (!fFileSystemOnly || GetAttributes(cFileSystemBits) != 0)
        return true;
    const std::wstring name = ObjectName();
    if (StartsText(name, cRecycle))
        return true;
    const bool inNetwork = SpecialFolder() == SF_NETWORK;
    const TZubShellFolder special = IsSpecialObject();
    if ((special == SF_DRIVES || special == SF_NETWORK) && (!inNetwork || !name.empty()))
        return true;
    return inNetwork && !name.empty();
}

bool TCairnview::Next()
{
    if (!fObjects) {
        const TComPtr<IShellFolder> folder = ShellFolder();
        const HWND owner = GetUIOwnerWindow(false);
        HRESULT result = E_FAIL;
        if (folder) {
            const TThreadErrorMode errorMode(fShowErrorMessages ? 0 : SEM_FAILCRITICALERRORS);
            result = folder->EnumObjects(owner, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN,
                                         fObjects.Put());
        }
        // EnumObjects may answer S_FALSE, which is a success code, and give no enumerator when
        // there is nothing to list, so the test is against S_OK.
        if (result != S_OK || !fObjects) {
            fObjects.Reset();
            return false;
        }
    }
    for (;;) {
        PITEMID_CHILD child = nullptr;
        ULONG fetched = 0;
        // Dropping the enumerator at the end makes the following call start the folder again from
        // its first object.
        if (fObjects->Next(1, &child, &fetched) != S_OK || !child) {
            CoTaskMemFree(child);
            fObjects.Reset();
            return false;
        }
        // An object that the shell cannot describe is passed over like one that the filter rejects.
        try {
            // The object becomes current before it is tested, because both tests read the current
            // object. With iloOwnsMemory the new list takes over the child's memory, so it is not
            // freed here.
            SetItemIdList(TZubItemIdList::Create(reinterpret_cast<PCIDLIST_ABSOLUTE>(child),
                                                 TItemIdListOwnership::iloOwnsMemory));
            if (PassesFileSystemOnly() && FilterMatch())
                return true;
        } catch (const std::exception&) {
            continue;
        }
    }
}

TEnumResult TCairnview::Next(TZubShellChangeNotifier* pChangeNotifier)
{
    // The work item needs a notifier to report to, an installed enumerator and a slow folder.
    // After sbnAsync no step has been taken here, so the caller must not read a new current
    // object.
    if (fFolderIdList && !fFolderIdList->IsInvalid() && pChangeNotifier && SlowFolderEnumerator() &&
        fFolderIdList->IsSlow()) {
        SlowFolderEnumerator()(*pChangeNotifier, *this);
        return TEnumResult::sbnAsync;
    }
    return Next() ? TEnumResult::sbnOK : TEnumResult::sbnNoMoreItems;
}

void TCairnview::SetFilter(std::wstring_view pValue)
{
    fFilter.Clear();
    if (pValue.empty() || pValue == L"*")
        return;
    std::wstring value(pValue);
    // The closing semicolon lets the loop treat the last mask like the others: "*.txt;*.doc"
    // becomes "*.txt;*.doc;", is cut at 5 and 11, and yields two masks.
    if (value.back() != L';')
        value += L';';
    size_t start = 0;
    for (size_t end = value.find(L';'); end != std::wstring::npos; end = value.find(L';', start)) {
        fFilter.Add(std::wstring_view(value).substr(start, end - start));
        start = end + 1;
    }
}

std::wstring TCairnview::Filter() const
{
    if (fFilter.Empty())
        return L"*";
    std::wstring text;
    for (int i = 0; i < fFilter.Count(); ++i)
        text += fFilter[i] + L";";
    text.pop_back();
    return text;
}

bool TCairnview::FilterMatch()
{
    // Masks do not hide folders. With fFileSystemOnly, however, IsFolder denies a .ZIP, which then
    // has to match a mask like a file.
    if (fFilter.Empty() || IsFolder())
        return true;
    std::wstring name = ObjectName();
    if (name.empty())
        name = GetShellObjectName(true);
    for (int i = 0; i < fFilter.Count(); ++i)
        if (PathMatchesMask(name, fFilter[i]))
            return true;
    return false;
}

bool TCairnview::ShowObjectAccordingShowOptions(TZubShellShowOptions pShowOptions)
{
    if (!pShowOptions.Contains(soShowFiles) && !IsFolder() && SpecialFolder() != SF_LINKS)
        return false;
    const TItemIdListRef absolute = AbsoluteItemIdList();
    const TZubShellFolder special = absolute && absolute->Depth() < 2 ? absolute->SpecialFolder() : SF_INVALID;
    const bool hidden = IsHidden();
    if (!pShowOptions.Contains(soShowHidden) && hidden)
        return false;
    if (!pShowOptions.Contains(soShowNethood) && (special == SF_NETHOOD || special == SF_NETWORK))
        return false;
    // Without soShowHidden the hidden objects have been refused above, so the name test matters
    // only while hidden objects are shown.
    if (!pShowOptions.Contains(soShowRecycleBin) &&
        (special == SF_BITBUCKET || (hidden && StartsText(ObjectName(), cRecycl))))
        return false;
    if (pShowOptions.Contains(soFileSystemOnly))
        return IsFolder() && GetAttributes(cFileSystemBits) != 0 && !HasExtension(ObjectName(), L".ZIP");
    return true;
}

} // namespace zub
