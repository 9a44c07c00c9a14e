#include "ntfs/search/SearchText.h"

#include "foundation/core/Exceptions.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/TypeText.h"

#include <algorithm>

namespace zub {

namespace {

bool IsDelimiter(wchar_t pCharacter) noexcept
{
    return pCharacter == L'\\' || pCharacter == L'/';
}

bool IsDriveLetter(wchar_t pCharacter) noexcept
{
    return (pCharacter >= L'A' && pCharacter <= L'Z') || (pCharacter >= L'a' && pCharacter <= L'z');
}

bool Contains(const std::vector<std::wstring>& pDrives, std::wstring_view pDrive)
{
    return std::any_of(pDrives.begin(), pDrives.end(),
                       [pDrive](const std::wstring& pEach) { return SameText(pEach, pDrive); });
}

} // namespace

std::vector<TSearchTextPart> SplitSearchText(std::wstring_view pSearchText)
{
    std::vector<TSearchTextPart> parts;
    size_t start = 0;
    while (start <= pSearchText.size()) {
        const size_t end = std::min(pSearchText.find(L';', start), pSearchText.size());
        if (end == pSearchText.size() && start == end && start > 0)
            break; // The empty rest after a final ";".
        TSearchTextPart part;
        std::wstring_view text = type_text::TrimBlanks(pSearchText.substr(start, end - start));
        // A lone "/" both begins and ends with one: an empty expression, which yields no pattern.
        if (!text.empty() && text.front() == L'/' && text.back() == L'/') {
            part.Class = TPatternClass::pcRegEx;
            text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::wstring_view();
        }
        part.Text = text;
        if (text.find(L'\\') != std::wstring_view::npos) {
            part.Target = TPatternTarget::ptaFullPath;
            part.Drive = RootedDriveOf(text, part.Class == TPatternClass::pcWildcard);
        }
        parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

std::wstring RootedDriveOf(std::wstring_view pPath, bool pRemoveQuotes)
{
    if (pRemoveQuotes && pPath.size() >= 2 && pPath.front() == L'"' && pPath.back() == L'"')
        pPath = pPath.substr(1, pPath.size() - 2);
    if (pPath.starts_with(L"\\\\")) {
        // The server and the share: "\\server\share\".
        const size_t server = pPath.find(L'\\', 2);
        if (server == std::wstring_view::npos)
            return std::wstring(pPath) + L'\\';
        const size_t share = pPath.find(L'\\', server + 1);
        return std::wstring(pPath.substr(0, share)) + L'\\';
    }
    if (pPath.size() >= 3 && IsDriveLetter(pPath[0]) && pPath[1] == L':' && IsDelimiter(pPath[2]))
        return std::wstring(pPath.substr(0, 2)) + L'\\';
    return {};
}

void ParseSearchText(std::wstring_view pSearchText, const std::vector<std::wstring>& pImageDrives,
                     TPatternList& pPatterns, std::vector<std::wstring>& pDrivesToSearch)
{
    pPatterns.Clear();
    pDrivesToSearch.clear();
    bool allDrives = false;
    for (const auto& part : SplitSearchText(pSearchText)) {
        try {
            pPatterns.Add(part.Text, part.Target, TPatternType::ptyInclude, part.Class);
        } catch (const EInvalidArgumentValue&) {
            continue; // A part that yields no pattern asks for nothing.
        }
        if (part.Drive.empty()) {
            allDrives = true;
            continue;
        }
        const auto image = std::find_if(pImageDrives.begin(), pImageDrives.end(),
                                        [&](const std::wstring& pDrive) { return SameText(pDrive, part.Drive); });
        if (image != pImageDrives.end() && !Contains(pDrivesToSearch, *image))
            pDrivesToSearch.push_back(*image);
    }
    if (allDrives)
        for (const auto& drive : pImageDrives)
            if (!Contains(pDrivesToSearch, drive))
                pDrivesToSearch.push_back(drive);
}

} // namespace zub
