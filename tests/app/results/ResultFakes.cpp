/*
 * Builds search matches and records shell requests in memory, so a test can script answers and
 * inspect what was asked. Menus is shared: context menus, data objects and verbs each append their
 * paths to it.
 */
#include "ResultFakes.h"

namespace zub::test {

TMftItemData Match(std::u16string pName, int64_t pParent, int64_t pSize, bool pFolder, uint64_t pDate)
{
    TMftItemData item;
    item.MftHardlinkData.MftUniqueHardlinkData.Name = std::move(pName);
    item.MftHardlinkData.MftUniqueHardlinkData.parentMftRecordNumber = pParent;
    TMftCommonHardlinkData& common = item.MftHardlinkData.MftCommonHardlinkData;
    common.Attributes = pFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    common.CreationDate = pDate;
    common.LastChangeDate = pDate;
    // One more than the other two dates, so mixing them up shows: pDate 0 gives access date 1.
    common.LastAccessDate = pDate + 1;
    item.MftFileSizeData.Size = pSize;
    item.NumberOfHardlinks = 1;
    return item;
}

std::wstring TFakeResultShell::ShowContextMenu(const std::vector<std::wstring>& pPaths, POINT, TPopupMenu*)
{
    // Recorded before During runs, so the callback already sees this request.
    Menus.push_back(pPaths);
    if (During)
        During();
    return Verb;
}

TComPtr<IDataObject> TFakeResultShell::CreateDataObject(const std::vector<std::wstring>& pPaths)
{
    Menus.push_back(pPaths);
    return {};
}

void TFakeResultShell::InvokeVerb(const std::wstring& pFolder, const std::vector<std::wstring>& pPaths,
                                  std::wstring_view pVerb)
{
    VerbFolder = pFolder;
    VerbsRun.emplace_back(pVerb);
    Menus.push_back(pPaths);
}

uint32_t TFakeResultShell::DeleteFiles(const std::vector<std::wstring>& pPaths, bool pPermanent)
{
    Deletions.push_back(pPaths);
    Permanent = pPermanent;
    if (During)
        During();
    // Read after During, which may still change Answer; a nonzero one leaves Existing untouched.
    if (Answer != 0)
        return Answer;
    for (const std::wstring& path : pPaths)
        Existing.erase(path);
    return 0;
}

bool TFakeResultShell::Open(const std::wstring& pPath)
{
    Opened.push_back(pPath);
    if (Existing.contains(pPath) && !OpenFails)
        return true;
    // Set last, so the caller can read the reason right after false.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return false;
}

} // namespace zub::test
