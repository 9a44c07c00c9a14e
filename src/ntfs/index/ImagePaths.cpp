#include "ntfs/index/ImagePaths.h"

#include "foundation/messages/Debug.h"

#include <algorithm>
#include <vector>

namespace zub {
namespace {

constexpr std::wstring_view cParentNotFound = L".GetPath: Parent folder not found: ";
constexpr std::wstring_view cParentCycle = L".GetPath: Parent folders form a circle: ";

std::wstring_view WithoutDelimiter(std::wstring_view pDriveName)
{
    if (!pDriveName.empty() && pDriveName.back() == L'\\')
        pDriveName.remove_suffix(1);
    return pDriveName;
}

void WriteFailure(std::wstring_view pWhat, int64_t pMftRecordNumber)
{
    TDebug::Write(L"<" + std::wstring(cMftImageClassName) + std::wstring(pWhat) + std::to_wstring(pMftRecordNumber) +
                  L">");
}

} // namespace

std::wstring GetImagePath(const TFolderDictionary& pFolders, std::wstring_view pDriveName, int64_t pParentMftNumber)
{
    if (pParentMftNumber == 0)
        return std::wstring(WithoutDelimiter(pDriveName));
    // The names from the folder up to the root; a chain longer than the dictionary has come round again.
    std::vector<std::u16string_view> names;
    int64_t record = pParentMftNumber;
    while (record != cRootMftRecordNumber && record != -1) {
        if (names.size() > pFolders.Count()) {
            WriteFailure(cParentCycle, pParentMftNumber);
            return {};
        }
        const TFolderEntry* folder = pFolders.Find(record);
        if (!folder) {
            WriteFailure(cParentNotFound, record);
            return {};
        }
        names.push_back(folder->Name());
        record = folder->ParentMftRecordNumber();
    }
    std::wstring path(pDriveName);
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        path += AsWideText(*name);
        path += L'\\';
    }
    return path;
}

std::wstring GetImageFullPath(const TFolderDictionary& pFolders, std::wstring_view pDriveName, int64_t pParentMftNumber,
                              std::wstring_view pFileName)
{
    if (pParentMftNumber == 0)
        return std::wstring(WithoutDelimiter(pDriveName));
    std::wstring path = GetImagePath(pFolders, pDriveName, pParentMftNumber);
    if (path.empty())
        return path;
    if (path.back() != L'\\')
        path += L'\\';
    return path += pFileName;
}

} // namespace zub
