// One file operation through the shell's SHFileOperationW.
#include "shell/ShellDialogs.h"

#include <mutex>

namespace zub {

namespace {

using enum TZubShowOption;

// Indexed by the value of TZubOperationType, so the order must follow that enumeration and not the
// FO_ numbers: otMove is 2 and picks FO_MOVE, which is 1. A new operation needs its entry at the
// same position.
constexpr UINT cOperationCodes[] = {FO_COPY, FO_DELETE, FO_MOVE, FO_RENAME};

constexpr struct {
    TZubShowOption Option;
    FILEOP_FLAGS Flag;
} cShowOptionFlags[] = {
    {soAllowUndo, FOF_ALLOWUNDO},
    {soFilesOnly, FOF_FILESONLY},
    {soNoConfirmation, FOF_NOCONFIRMATION},
    {soNoConfirmMkDir, FOF_NOCONFIRMMKDIR},
    {soNoErrorUI, FOF_NOERRORUI},
    {soRenameCollision, FOF_RENAMEONCOLLISION},
    {soSilent, FOF_SILENT},
    {soSimpleProgress, FOF_SIMPLEPROGRESS},
};

struct TRunner {
    std::mutex Lock;
    TShellFileOperationRunner Run;
};

TRunner& Runner()
{
    static TRunner runner;
    return runner;
}

// The runner is copied under the lock and called after its release. A long operation thus does not
// block SetShellFileOperationRunner, and a runner may replace itself without locking the mutex
// twice.
int RunShellFileOperation(SHFILEOPSTRUCTW& pOperation)
{
    TShellFileOperationRunner run;
    {
        std::lock_guard lock(Runner().Lock);
        run = Runner().Run;
    }
    return run ? run(pOperation) : SHFileOperationW(&pOperation);
}

} // namespace

UINT ShellOperationCode(TZubOperationType pOperation) noexcept
{
    return cOperationCodes[static_cast<size_t>(pOperation)];
}

// soAllowUndo (0x40) with soSilent (0x04) gives 0x44; an empty set gives 0, the shell's full
// interface.
FILEOP_FLAGS ShellOperationFlags(TZubShowOptions pOptions) noexcept
{
    FILEOP_FLAGS flags = 0;
    for (const auto& [option, flag] : cShowOptionFlags)
        if (pOptions.Contains(option))
            flags |= flag;
    return flags;
}

void SetShellFileOperationRunner(TShellFileOperationRunner pRunner)
{
    std::lock_guard lock(Runner().Lock);
    Runner().Run = std::move(pRunner);
}

TZubFileOperation::TZubFileOperation(TWidget* pOwner) : fOwner(pOwner)
{
    // The base class starts disabled.
    SetEnabled(true);
}

TZubFileOperation::~TZubFileOperation() = default;

void TZubFileOperation::SetSourceFiles(const TStringList& pValue)
{
    fSourceFiles.Clear();
    for (int index = 0; index < pValue.Count(); ++index)
        fSourceFiles.Add(pValue[index]);
}

bool TZubFileOperation::Execute(HWND pParentWnd)
{
    // The shell reads both path fields as lists that end with an empty entry.
    std::wstring destination = fDestination;
    // Together with the terminator of c_str() this ends the list even when Destination is empty.
    // The local text must outlive the run, since the record only points to it.
    destination.append(2, L'\0');
    // Zeroed, so a runner that leaves fAnyOperationsAborted alone reports no abort.
    SHFILEOPSTRUCTW operation{};
    operation.hwnd = pParentWnd;
    operation.wFunc = ShellOperationCode(fOperation);
    operation.pFrom = fSourceFiles.StringPointer();
    operation.pTo = destination.c_str();
    operation.fFlags = ShellOperationFlags(fOptions);
    operation.hNameMappings = nullptr;
    // The shell shows this title only with FOF_SIMPLEPROGRESS, that is, with soSimpleProgress.
    operation.lpszProgressTitle = fTitle.c_str();
    fLastErrorCode = static_cast<DWORD>(RunShellFileOperation(operation));
    fOperationAborted = operation.fAnyOperationsAborted != FALSE;
    return fLastErrorCode == 0;
}

} // namespace zub
