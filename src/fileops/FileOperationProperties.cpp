#include "fileops/FileOperationProperties.h"

#include "fileops/Texts.h"
#include "foundation/files/FileStreams.h"
#include "foundation/text/DateUtils.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Format.h"

namespace zub {

void TZUBFileOperationProperties::LogToStream(TZubFileStream& pFileStream) const
{
    const std::wstring now = TDateUtils::DateTimeToString(Now(), true, true);
    pFileStream.WriteWideStringLine(
        Format(fOperationCanceledByUser ? fileops_texts::cCanceledAt : fileops_texts::cFinished, now), true);
    pFileStream.WriteWideStringLine(Format(fileops_texts::cCounts, static_cast<int>(fAffectedFiles.load()),
                                           static_cast<int>(fFailedFiles.load()),
                                           static_cast<int>(fInvalidFiles.load())),
                                    true);
    if (fDeletedFolders != 0)
        pFileStream.WriteWideStringLine(
            Format(fileops_texts::cEmptyFoldersDeleted, static_cast<int>(fDeletedFolders.load())), true);
}

} // namespace zub
