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

TImagePathCache::TImagePathCache(const TFolderDictionary& pFolders, std::wstring_view pDriveName)
    : fFolders(pFolders), fDriveName(pDriveName)
{
}

const std::wstring& TImagePathCache::Get(int64_t pFolder)
{
    if (const auto known = fPaths.find(pFolder); known != fPaths.end())
        return known->second;
    // Up to the root, or to the nearest folder whose path is known. Folder 0's own path is the bare drive, which is
    // no folder's prefix: below it the walk goes on.
    fChain.clear();
    const std::wstring* base = nullptr;
    int64_t record = pFolder;
    while (pFolder != 0 && record != cRootMftRecordNumber && record != -1) {
        if (const auto known = record == 0 ? fPaths.end() : fPaths.find(record); known != fPaths.end()) {
            base = &known->second;
            break;
        }
        const TFolderEntry* folder = fChain.size() > fFolders.Count() ? nullptr : fFolders.Find(record);
        if (!folder) {
            // A broken chain or a circle: the plain walk tells it in the log and gives the empty path.
            fUncached = GetImagePath(fFolders, fDriveName, pFolder);
            if (fCharacters >= cMaximumCharacters)
                return fUncached;
            return fPaths.emplace(pFolder, std::move(fUncached)).first->second;
        }
        fChain.push_back(folder);
        record = folder->ParentMftRecordNumber();
    }
    if (!base) {
        fTop = GetImagePath(fFolders, fDriveName, record);
        base = &fTop;
    }
    if (fChain.empty()) {
        if (fCharacters >= cMaximumCharacters)
            return fUncached = *base;
        fCharacters += base->size();
        return fPaths.emplace(pFolder, *base).first->second;
    }
    // Down again: each folder's path is its parent's with its own name; every one on the way is kept.
    for (auto folder = fChain.rbegin(); folder != fChain.rend(); ++folder) {
        std::wstring path;
        path.reserve(base->size() + (*folder)->Name().size() + 1);
        path += *base;
        path += AsWideText((*folder)->Name());
        path += L'\\';
        const int64_t own = folder + 1 == fChain.rend() ? pFolder : (*(folder + 1))->ParentMftRecordNumber();
        if (fCharacters >= cMaximumCharacters || own == 0) {
            fUncached = std::move(path);
            base = &fUncached;
            continue;
        }
        fCharacters += path.size();
        base = &fPaths.emplace(own, std::move(path)).first->second;
    }
    return *base;
}

} // namespace zub
