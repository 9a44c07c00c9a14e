#include "foundation/files/FindEnumerator.h"

#include "foundation/core/Exceptions.h"
#include "foundation/text/Path.h"

namespace zub {

namespace {

bool HasMask(std::wstring_view pPath)
{
    return TPath::ExtractFileName(pPath).find_first_of(L"*?") != std::wstring::npos;
}

bool IsDotEntry(std::wstring_view pName)
{
    return pName == L"." || pName == L"..";
}

} // namespace

TFindEnumerator::TFindEnumerator(std::wstring_view pPath)
{
    if (HasMask(pPath)) {
        fPattern = pPath;
        fFolder = TPath::ExtractDirectory(pPath);
    } else {
        fFolder = TPath::ExcludeTrailingPathDelimiter(pPath);
        fPattern = fFolder + L"\\*";
    }
}

TFindEnumerator TFindEnumerator::CreateForObject(std::wstring_view pPathToObject)
{
    if (pPathToObject.empty())
        throw EInvalidArgumentValue(L"pPathToObject", pPathToObject, L"The path may not be empty.");
    TFindEnumerator result;
    result.fSingleObject = true;
    result.fFolder = TPath::ExcludeTrailingPathDelimiter(pPathToObject);
    result.fPattern = result.fFolder;
    // A drive root has no find data of its own; its attributes stand for it.
    if (result.fFolder.size() == 2 && result.fFolder[1] == L':') {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        const std::wstring root = result.fFolder + L"\\";
        if (!GetFileAttributesExW(root.c_str(), GetFileExInfoStandard, &data))
            EOSError::RaiseLast(pPathToObject);
        result.fData.dwFileAttributes = data.dwFileAttributes;
        result.fData.ftCreationTime = data.ftCreationTime;
        result.fData.ftLastAccessTime = data.ftLastAccessTime;
        result.fData.ftLastWriteTime = data.ftLastWriteTime;
        result.fStarted = result.fFinished = true;
        return result;
    }
    const TFindHandle find(FindFirstFileW(TPath::GetUnicodeAPICallPath(result.fPattern).c_str(), &result.fData));
    if (!find)
        EOSError::RaiseLast(pPathToObject);
    result.fStarted = true;
    result.fFinished = true;
    return result;
}

bool TFindEnumerator::Next()
{
    if (fSingleObject || fFinished)
        return false;
    for (;;) {
        if (!fStarted) {
            fStarted = true;
            fFind = TFindHandle(FindFirstFileW(LongPattern().c_str(), &fData));
            if (!fFind) {
                const DWORD error = GetLastError();
                fFinished = true;
                // A mask that matches nothing is an empty list, not an error.
                if (error == ERROR_FILE_NOT_FOUND && HasMask(fPattern) && TPath::ExtractFileName(fPattern) != L"*")
                    return false;
                throw EOSError(error, fPattern);
            }
        } else if (!FindNextFileW(fFind.Get(), &fData)) {
            const DWORD error = GetLastError();
            fFinished = true;
            fFind.Reset();
            if (error == ERROR_NO_MORE_FILES)
                return false;
            throw EOSError(error, fPattern);
        }
        if (!IsDotEntry(fData.cFileName))
            return true;
    }
}

std::wstring TFindEnumerator::LongPattern() const
{
    // The folder alone takes the long-path form, so that its mask survives whatever the canonical form does.
    if (fPattern.size() <= TPath::cMaxShortPath)
        return fPattern;
    return TPath::GetUnicodeAPICallPath(fFolder) + L"\\" + TPath::ExtractFileName(fPattern);
}

std::wstring TFindEnumerator::FullPath() const
{
    if (fSingleObject)
        return fFolder;
    return fFolder + L"\\" + fData.cFileName;
}

int64_t TFindEnumerator::GetSize() const noexcept
{
    return static_cast<int64_t>(uint64_t(fData.nFileSizeHigh) << 32 | fData.nFileSizeLow);
}

} // namespace zub
