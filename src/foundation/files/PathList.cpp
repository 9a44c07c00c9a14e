#include "foundation/files/PathList.h"

#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/TextCase.h"

namespace zub {

void TWideStringBuilder::Append(std::wstring_view pText)
{
    const size_t needed = fLength + pText.size() + 1;
    if (needed > fString.size()) {
        size_t allocated = fString.size();
        while (allocated < needed)
            allocated += cAllocBy / sizeof(wchar_t);
        fString.resize(allocated, L'\0');
    }
    std::copy(pText.begin(), pText.end(), fString.begin() + static_cast<ptrdiff_t>(fLength));
    fString[fLength + pText.size()] = L'\0';
    fLength += pText.size() + (fIncludeTrailingZeroCharacter ? 1 : 0);
}

void TWideStringBuilder::Append(const TStringList& pStrings)
{
    for (const std::wstring& text : pStrings)
        Append(text);
    Append(std::wstring_view());
}

TZubPathList::TZubPathList()
{
    SetSorted(true);
    SetDuplicates(TDuplicates::Ignore);
    SetCaseSensitive(false);
    SetUseLocale(true);
    SetDelimiter(L';');
    SetStrictDelimiter(true);
}

TZubPathList::TZubPathList(const TStringList& pCopyFrom) : TZubPathList()
{
    for (const std::wstring& text : pCopyFrom)
        Add(text);
}

TZubPathList::TZubPathList(std::wstring_view pInitialValue) : TZubPathList()
{
    SetDelimitedText(pInitialValue);
}

std::wstring TZubPathList::NormalizePath(std::wstring_view pPath) const
{
    if (pPath == L"\\\\*")
        return std::wstring(pPath);
    if (IsDriveOrShareRoot(pPath))
        return TPath::IncludeTrailingPathDelimiter(pPath);
    if (pPath.ends_with(L'\\'))
        return std::wstring(pPath.substr(0, pPath.size() - 1));
    return std::wstring(pPath);
}

bool TZubPathList::AcceptPath(std::wstring_view pPath) const
{
    return !fCheckIfExists || PathExists(pPath);
}

int TZubPathList::CompareStrings(std::wstring_view pLeft, std::wstring_view pRight) const
{
    // Identity is ordinal without case, so that only the same path counts as a duplicate and two names that the
    // locale merely finds alike stay two; the locale orders the rest, the ordinal comparison where it sees a tie.
    const int ordinal = CompareStringOrdinal(pLeft.data(), static_cast<int>(pLeft.size()), pRight.data(),
                                             static_cast<int>(pRight.size()), TRUE);
    if (ordinal == CSTR_EQUAL)
        return 0;
    if (const int byLocale = LocaleCompareText(pLeft, pRight); byLocale != 0)
        return byLocale;
    return ordinal == 0 ? 0 : ordinal - CSTR_EQUAL;
}

int TZubPathList::AddObject(std::wstring_view pText, std::any pObject)
{
    const std::wstring path = NormalizePath(pText);
    if (!AcceptPath(path))
        return -1;
    int index = -1;
    try {
        index = TStringList::AddObject(path, std::move(pObject));
    } catch (const EListError&) {
        return -1;
    }
    if (!fContainsNetworkPath && IsNetworkPath(path))
        fContainsNetworkPath = true;
    return index;
}

void TZubPathList::InsertItem(int pIndex, std::wstring_view pText, std::any pObject)
{
    TStringList::InsertItem(pIndex, pText, std::move(pObject));
    DoAdd(std::wstring(pText), pIndex);
}

void TZubPathList::Delete(int pIndex)
{
    DoRemove(Get(pIndex), pIndex);
    TStringList::Delete(pIndex);
}

void TZubPathList::Put(int pIndex, std::wstring_view pText)
{
    if (Sorted())
        RaiseSortedListError();
    const std::wstring old = Get(pIndex);
    DoRemove(old, pIndex);
    TStringList::Put(pIndex, pText);
    DoAdd(std::wstring(pText), pIndex);
}

void TZubPathList::Changed()
{
    TStringList::Changed();
    fWideStringBuilder.reset();
}

void TZubPathList::DoAdd(const std::wstring& pPath, int pIndex)
{
    if (fOnAdd)
        fOnAdd(pPath, pIndex);
}

void TZubPathList::DoRemove(const std::wstring& pPath, int pIndex)
{
    if (fOnRemove)
        fOnRemove(pPath, pIndex);
}

int TZubPathList::IndexOfPath(std::wstring_view pPath) const
{
    return IndexOf(NormalizePath(pPath));
}

void TZubPathList::Remove(std::wstring_view pPath)
{
    try {
        if (const int index = IndexOfPath(pPath); index >= 0)
            Delete(index);
    } catch (const EListError&) {
    }
}

void TZubPathList::Remove(const TStringList& pStringList)
{
    for (const std::wstring& text : pStringList)
        Remove(text);
}

const wchar_t* TZubPathList::StringPointer()
{
    if (!fWideStringBuilder) {
        auto builder = std::make_unique<TWideStringBuilder>();
        builder->SetIncludeTrailingZeroCharacter(true);
        builder->Append(*this);
        builder->Append(std::wstring_view());
        fWideStringBuilder = std::move(builder);
    }
    return fWideStringBuilder->Data();
}

bool TZubPathList::AllItemsSubpathOf(std::wstring_view pPath) const
{
    const std::wstring prefix = TPath::IncludeTrailingPathDelimiter(pPath);
    return std::ranges::all_of(*this, [&](const std::wstring& pEntry) { return StartsText(pEntry, prefix); });
}

bool TZubPathList::IsSubPathOf(std::wstring_view pSuperiorPath, std::wstring_view pPossibleSubPath)
{
    if (pPossibleSubPath.empty())
        return false;
    const std::wstring prefix = TPath::IncludeTrailingPathDelimiter(pSuperiorPath);
    return pPossibleSubPath.size() >= prefix.size() &&
           LocaleSameText(pPossibleSubPath.substr(0, prefix.size()), prefix) &&
           !SamePath(pSuperiorPath, pPossibleSubPath);
}

bool TZubPathList::ShareSameRoot(const TStringList& pPaths)
{
    if (pPaths.Count() < 2)
        return true;
    std::wstring reference;
    for (const std::wstring& path : pPaths) {
        const std::wstring drive = TPath::ExtractDrivePart(path);
        if (drive.empty())
            continue;
        if (reference.empty())
            reference = drive;
        else if (!SameText(reference, drive))
            return false;
    }
    return true;
}

std::wstring TZubPathList::SplitPath(std::wstring_view pFullPath, std::wstring& pFilePath)
{
    const size_t at = pFullPath.find_last_of(L"\\/:");
    if (at == std::wstring_view::npos) {
        pFilePath.clear();
        return std::wstring(pFullPath);
    }
    pFilePath = std::wstring(pFullPath.substr(0, at + 1));
    return std::wstring(pFullPath.substr(at + 1));
}

std::vector<std::wstring> TZubPathList::SplitPathByDelimiter(std::wstring_view pFullPath, std::wstring_view pDelimiter)
{
    std::vector<std::wstring> pieces;
    if (pDelimiter.empty()) {
        if (!pFullPath.empty())
            pieces.emplace_back(pFullPath);
        return pieces;
    }
    for (size_t start = 0;;) {
        const size_t end = pFullPath.find(pDelimiter, start);
        const std::wstring_view piece = pFullPath.substr(start, end == std::wstring_view::npos ? end : end - start);
        if (!piece.empty())
            pieces.emplace_back(piece);
        if (end == std::wstring_view::npos)
            return pieces;
        start = end + pDelimiter.size();
    }
}

} // namespace zub
