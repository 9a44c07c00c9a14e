/*
 * Passes one command line through a file that is meant to be read once. Write removes what is at
 * the path and creates a new file; Take lets ReadPlainFile check and decode it, then deletes it
 * whether or not the text was accepted.
 */
#include "app/ParameterFile.h"

#include "foundation/files/Files.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/Handle.h"

#include <vector>

namespace zub {

namespace {

/// Four bytes for each character and a mark: more cannot hold cMaxCharacters characters.
constexpr DWORD cMaxBytes = TParameterFile::cMaxCharacters * 4 + 4;

// Tries the mark first, then strict UTF-8, then ANSI.
std::wstring Decode(std::span<const std::byte> pBytes)
{
    if (TEncoding::FromMark(pBytes))
        return TEncoding::DecodeWithMark(pBytes, TEncoding::Ansi());
    const auto* bytes = reinterpret_cast<const char*>(pBytes.data());
    const int size = static_cast<int>(pBytes.size());
    // The strict flag makes the call return 0 on an invalid sequence, so a lone byte E9 falls
    // through to ANSI, as does empty input.
    if (size > 0 && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes, size, nullptr, 0) > 0)
        return TEncoding::Utf8(false).Decode(pBytes);
    return TEncoding::Ansi().Decode(pBytes);
}

std::optional<std::wstring> ReadPlainFile(const std::wstring& pPath)
{
    // The link itself is opened, never what it points to, and refused below.
    const TFileHandle file(CreateFileW(pPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION information{};
    // Attributes, link count and size come from the open handle, so they describe the very file
    // that is read.
    if (!file || !GetFileInformationByHandle(file.Get(), &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
        information.nNumberOfLinks > 1 || information.nFileSizeHigh != 0 || information.nFileSizeLow > cMaxBytes)
        return std::nullopt;
    // One spare byte: a file that has grown since it was measured reads longer than its size and
    // is refused.
    std::vector<std::byte> bytes(information.nFileSizeLow + 1);
    DWORD read = 0;
    if (!ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
        read != information.nFileSizeLow)
        return std::nullopt;
    bytes.resize(read);
    std::wstring text = Decode(bytes);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r'))
        text.pop_back();
    // The byte limit alone is not enough: 40000 ASCII bytes pass it but exceed 32767 characters.
    if (text.size() > TParameterFile::cMaxCharacters)
        return std::nullopt;
    return text;
}

} // namespace

bool TParameterFile::Write(std::wstring_view pPath, std::wstring_view pCommandLine)
{
    Delete(pPath);
    return WriteTextFile(pPath, pCommandLine, false, TTextFileEncoding::Utf8) == ERROR_SUCCESS;
}

std::optional<std::wstring> TParameterFile::Take(std::wstring_view pPath)
{
    const std::wstring path(pPath);
    std::optional<std::wstring> text = ReadPlainFile(path);
    // Has to follow the read: the handle there does not share deletion, so the file could not be
    // deleted while it was open.
    Delete(path);
    return text;
}

void TParameterFile::Delete(std::wstring_view pPath)
{
    // DeleteFileW removes a link, not its target; a folder of that name stays.
    DeleteFileW(std::wstring(pPath).c_str());
}

} // namespace zub
