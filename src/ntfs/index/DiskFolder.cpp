#include "ntfs/index/DiskFolder.h"

#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Handle.h"

#include <cstring>

namespace zub {

bool ReadDiskFolder(const std::wstring& pFolder, std::vector<TDiskEntry>& pEntries)
{
    pEntries.clear();
    TFileHandle folder(CreateFileW(TPath::GetUnicodeAPICallPath(pFolder).c_str(), FILE_LIST_DIRECTORY,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.IsValid())
        return false;
    // DWORD elements keep the records aligned as the system lays them out.
    std::vector<DWORD> buffer(16384);
    FILE_INFO_BY_HANDLE_CLASS infoClass = FileIdBothDirectoryRestartInfo;
    for (;;) {
        if (!GetFileInformationByHandleEx(folder.Get(), infoClass, buffer.data(),
                                          static_cast<DWORD>(buffer.size() * sizeof(DWORD))))
            return GetLastError() == ERROR_NO_MORE_FILES;
        infoClass = FileIdBothDirectoryInfo;
        const auto* bytes = reinterpret_cast<const std::byte*>(buffer.data());
        const size_t size = buffer.size() * sizeof(DWORD);
        for (size_t offset = 0; offset + sizeof(FILE_ID_BOTH_DIR_INFO) <= size;) {
            const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(bytes + offset);
            const size_t nameOffset = offsetof(FILE_ID_BOTH_DIR_INFO, FileName);
            if (offset + nameOffset + entry->FileNameLength > size)
                return false;
            std::wstring name(entry->FileName, entry->FileNameLength / sizeof(wchar_t));
            if (name != L"." && name != L"..")
                pEntries.push_back({std::move(name), FileReferenceToRecordNumber(entry->FileId.QuadPart),
                                    (entry->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
            if (entry->NextEntryOffset == 0)
                break;
            offset += entry->NextEntryOffset;
        }
    }
}

} // namespace zub
