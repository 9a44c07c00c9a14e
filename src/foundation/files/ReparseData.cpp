#include "foundation/files/ReparseData.h"

#include "foundation/files/Files.h"

#include <cstring>

namespace zub {

namespace {

// Reply layout: tag (4), data length (2), reserved (2), then substitute-name offset and length, print-name offset
// and length (2 each); a symbolic link has 4 bytes of flags before its path buffer, a mount point none.
constexpr size_t cHeaderSize = 8;
constexpr size_t cNameFieldsSize = 8;
constexpr size_t cSymbolicLinkFlagsSize = 4;

uint16_t Word(std::span<const std::byte> pBytes, size_t pAt)
{
    uint16_t value = 0;
    std::memcpy(&value, pBytes.data() + pAt, sizeof value);
    return value;
}

uint32_t DoubleWord(std::span<const std::byte> pBytes, size_t pAt)
{
    uint32_t value = 0;
    std::memcpy(&value, pBytes.data() + pAt, sizeof value);
    return value;
}

void RemoveNtPrefixes(std::wstring& pName)
{
    for (size_t at = 0; (at = pName.find(L"\\??\\", at)) != std::wstring::npos;)
        pName.erase(at, 4);
}

} // namespace

std::wstring DecodeReparseTarget(std::span<const std::byte> pReply)
{
    if (pReply.size() < cHeaderSize + cNameFieldsSize)
        return {};
    const uint32_t tag = DoubleWord(pReply, 0);
    size_t pathBuffer = cHeaderSize + cNameFieldsSize;
    if (tag == IO_REPARSE_TAG_SYMLINK)
        pathBuffer += cSymbolicLinkFlagsSize;
    else if (tag != IO_REPARSE_TAG_MOUNT_POINT)
        return {};
    const size_t offset = Word(pReply, cHeaderSize), length = Word(pReply, cHeaderSize + 2);
    if (length == 0 || pathBuffer + offset + length > pReply.size())
        return {};
    std::wstring name(length / sizeof(wchar_t), L'\0');
    std::memcpy(name.data(), pReply.data() + pathBuffer + offset, name.size() * sizeof(wchar_t));
    RemoveNtPrefixes(name);
    return name;
}

TFileHandle OpenReparsePoint(std::wstring_view pPath)
{
    // Reading a link needs no right to read the folder: Windows' own junctions ("Documents and Settings") deny
    // listing to everyone. Others may hold the link open meanwhile.
    return CreateFileLong(pPath, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
}

std::optional<std::wstring> ReadReparseTarget(HANDLE pFile)
{
    std::vector<std::byte> reply(cReparseReplyBufferSize);
    DWORD returned = 0;
    if (!DeviceIoControl(pFile, FSCTL_GET_REPARSE_POINT, nullptr, 0, reply.data(), static_cast<DWORD>(reply.size()),
                         &returned, nullptr))
        return std::nullopt;
    return DecodeReparseTarget(std::span(reply).first(std::min<size_t>(returned, reply.size())));
}

} // namespace zub
