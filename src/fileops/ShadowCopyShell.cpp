#include "fileops/ShadowCopyShell.h"

#include "foundation/files/PathForms.h"
#include "foundation/messages/Debug.h"
#include "platform/runtime/Utf.h"
#include "shell/Cairnview.h"

#include <mutex>

namespace zub {

namespace {

constexpr wchar_t cParsingName[] = L"::{a3c3d402-e56c-4033-95f7-4885e80b0111},Attributes:0013=0&UNC=%s&IsLocal:000b=0&";
constexpr wchar_t cTrying[] = L"Trying to get previous versions for path: ";
constexpr wchar_t cEnumerating[] = L"TShellPreviousVersionsProvider.GetShadowCopies";
constexpr wchar_t cEnumeratingPath[] = L"TShellPreviousVersionsProvider: Now enumerating previous versions of: ";
constexpr wchar_t cFound[] = L"TShellPreviousVersionsProvider: Found previous version.";
constexpr std::wstring_view cUnreserved = L"!$'()*-.@_";

/// The folder through the namespace browser.
class TShellPreviousVersionsFolder final : public IPreviousVersionsFolder {
public:
    bool Open(const std::wstring& pParsingName) override
    {
        // The name of the folder parses even where the folder cannot be opened: only binding it tells.
        try {
            const TItemIdListRef list = TZubItemIdList::Create(pParsingName);
            if (!list || list->IsInvalid())
                return false;
            fBrowser.SetFolderIdList(list);
            return fBrowser.CheckIfValid(true) && fBrowser.ShellFolder();
        } catch (const EException&) {
            return false;
        }
    }
    void Restart() override
    {
        try {
            fBrowser.SetFolderIdList(fBrowser.FolderIdList());
        } catch (const EException&) {
        }
    }
    bool Next() override
    {
        try {
            return fBrowser.Next();
        } catch (const EException&) {
            return false;
        }
    }
    TDateTime WriteTime() override { return fBrowser.GetLastChangeDate(); }
    std::wstring ItemPath() override
    {
        const TItemIdListRef absolute = fBrowser.AbsoluteItemIdList();
        return absolute ? absolute->Path() : std::wstring();
    }

private:
    TCairnview fBrowser;
};

std::mutex gFactoryLock;
TPreviousVersionsFolderFactory gFactory;

std::unique_ptr<IPreviousVersionsFolder> CreateFolder()
{
    {
        std::lock_guard lock(gFactoryLock);
        if (gFactory)
            return gFactory();
    }
    return std::make_unique<TShellPreviousVersionsFolder>();
}

/// Letters, digits and a few marks stay; a blank becomes "+"; every other byte of the UTF-8 form is "%XX".
std::wstring UrlEncode(std::wstring_view pText)
{
    constexpr wchar_t cHex[] = L"0123456789ABCDEF";
    std::wstring result;
    for (const unsigned char byte : ToUtf8(pText)) {
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            cUnreserved.find(static_cast<wchar_t>(byte)) != std::wstring_view::npos)
            result += static_cast<wchar_t>(byte);
        else if (byte == ' ')
            result += L'+';
        else
            result += {L'%', cHex[byte >> 4], cHex[byte & 0xF]};
    }
    return result;
}

} // namespace

void SetPreviousVersionsFolderFactory(TPreviousVersionsFolderFactory pFactory)
{
    std::lock_guard lock(gFactoryLock);
    gFactory = std::move(pFactory);
}

std::wstring TShellPreviousVersionsProvider::PreviousVersionsParsingName(std::wstring_view pPath)
{
    const std::wstring unc = TPathForms::ToUNC(pPath, false);
    TDebug::Write(cTrying + unc);
    std::wstring name = cParsingName;
    name.replace(name.find(L"%s"), 2, UrlEncode(unc));
    return name;
}

TShellPreviousVersionsProvider::TShellPreviousVersionsProvider(const std::wstring& pPath) : fFolder(CreateFolder())
{
    fValid = fFolder->Open(PreviousVersionsParsingName(pPath));
}

TShadowCopyProviderClass TShellPreviousVersionsProvider::ProviderClass()
{
    using enum TShadowCopyInterface;
    return {std::wstring(cClassName),
            {sciShadowCopyProvider, sciRemoteShadowCopyProvider, sciBitnessIndependent},
            TryCreateInstance};
}

bool TShellPreviousVersionsProvider::TryCreateInstance(const std::wstring& pPath, IShadowCopyProviderRef& pInstance,
                                                       std::wstring& pFailureReason)
{
    auto provider = std::make_shared<TShellPreviousVersionsProvider>(pPath);
    pFailureReason.clear();
    if (!provider->Valid())
        return false;
    const bool hasItems = provider->fFolder->Next();
    pInstance = std::move(provider);
    return hasItems;
}

TShadowCopies TShellPreviousVersionsProvider::GetShadowCopies(const std::wstring& pPath)
{
    TDebug::Write(cEnumerating);
    TDebug::Write(cEnumeratingPath + pPath);
    TShadowCopies result;
    if (!fValid)
        return result;
    fFolder->Restart();
    while (fFolder->Next()) {
        TDebug::Write(cFound);
        result.emplace_back(pPath, fFolder->WriteTime(), fFolder->ItemPath());
    }
    return result;
}

} // namespace zub
