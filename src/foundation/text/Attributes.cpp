#include "foundation/text/Attributes.h"

#include "platform/runtime/WinApi.h"

namespace zub {

namespace {

struct TAttributeLetter {
    TAttributes Bit;
    wchar_t Letter;
};

// The compressed letter comes before the sparse one although its bit is higher: the text is read by people.
constexpr TAttributeLetter cLetters[] = {
    {FILE_ATTRIBUTE_READONLY, L'R'},      {FILE_ATTRIBUTE_HIDDEN, L'H'},    {FILE_ATTRIBUTE_SYSTEM, L'S'},
    {FILE_ATTRIBUTE_DIRECTORY, L'D'},     {FILE_ATTRIBUTE_ARCHIVE, L'A'},   {FILE_ATTRIBUTE_COMPRESSED, L'C'},
    {FILE_ATTRIBUTE_SPARSE_FILE, L'P'},   {FILE_ATTRIBUTE_TEMPORARY, L'T'}, {FILE_ATTRIBUTE_OFFLINE, L'O'},
    {FILE_ATTRIBUTE_REPARSE_POINT, L'L'}, {FILE_ATTRIBUTE_ENCRYPTED, L'E'}, {cHasAlternateStreamsAttribute, L'Z'},
};

} // namespace

std::wstring AttributesToString(TAttributes pAttributes)
{
    std::wstring text;
    for (const auto& [bit, letter] : cLetters)
        if ((pAttributes & bit) != 0)
            text += letter;
    return text;
}

} // namespace zub
