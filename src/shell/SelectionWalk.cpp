// The selection's file walk, its find helpers and its INI form.
#include "foundation/files/PathList.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "foundation/text/StringTrim.h"
#include "platform/runtime/IniFile.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/TextCase.h"
#include "shell/SelectionList.h"
#include "shell/SelectionPaths.h"
#include "shell/ShellApi.h"

namespace zub {

// ---- TZubStack ----

void TZubStack::Push(TFindHandle pHandle, std::wstring_view pPath)
{
    if (!pHandle)
        return;
    fCurrentPath = TPath::IncludeTrailingPathDelimiter(fCurrentPath + std::wstring(pPath));
    fHandles.push_back(std::move(pHandle));
}

void TZubStack::Pop() noexcept
{
    if (fHandles.empty())
        return;
    fHandles.pop_back();
    const size_t last =
        fCurrentPath.size() >= 2 ? fCurrentPath.find_last_of(L'\\', fCurrentPath.size() - 2) : std::wstring::npos;
    if (fHandles.empty() || last == std::wstring::npos)
        fCurrentPath.clear();
    else
        fCurrentPath.resize(last + 1);
}

HANDLE TZubStack::Top() const noexcept
{
    return fHandles.empty() ? INVALID_HANDLE_VALUE : fHandles.back().Get();
}

void TZubStack::Clear() noexcept
{
    fHandles.clear();
    fCurrentPath.clear();
}

// ---- The walk ----

bool TZubSelectionList::PushFolder(TWalk& pWalk, const std::wstring& pFolder, std::wstring_view pName,
                                   bool pIsReparsePoint)
{
    // A folder link back into the walk's own descent would give the same files for ever.
    if (!pWalk.Descent.Enter(pFolder, pIsReparsePoint))
        return false;
    TFindHandle folders(FindFirstFile(pFolder + L"\\*", pWalk.Stack.Win32FindData));
    if (!folders) {
        pWalk.Descent.Leave();
        return false;
    }
    pWalk.Stack.Push(std::move(folders), pName);
    pWalk.StackFresh = true;
    pWalk.Files.Reset(FindFirstFile(pFolder + L"\\*", pWalk.FilesData));
    pWalk.FilesFresh = pWalk.Files.IsValid();
    return true;
}

void TZubSelectionList::PopFolder(TWalk& pWalk) noexcept
{
    pWalk.Files.Reset();
    pWalk.FilesFresh = false;
    pWalk.Stack.Pop();
    pWalk.Descent.Leave();
    pWalk.StackFresh = false;
}

std::wstring TZubSelectionList::FindNext()
{
    TWalk& walk = fWalk;
    if (walk.NextEntry >= fList.Count() && walk.Stack.Empty())
        walk.NextEntry = 0;
    while (walk.NextFileEntry < fList.Count()) {
        const std::wstring& entry = fList[walk.NextFileEntry++];
        if (!IsFolderEntry(entry))
            return entry;
    }
    for (;;) {
        // The files of the innermost folder come before its sub-folders.
        while (walk.Files) {
            if (!walk.FilesFresh && !FindNextFileW(walk.Files.Get(), &walk.FilesData)) {
                walk.Files.Reset();
                break;
            }
            walk.FilesFresh = false;
            if ((walk.FilesData.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                return walk.Stack.CurrentPath() + walk.FilesData.cFileName;
        }
        if (!walk.Stack.Empty()) {
            WIN32_FIND_DATAW& data = walk.Stack.Win32FindData;
            if (!walk.StackFresh && !FindNextFileW(walk.Stack.Top(), &data)) {
                PopFolder(walk);
                continue;
            }
            walk.StackFresh = false;
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsFolderToIgnore(data.cFileName)) {
                // The name is copied: opening the folder overwrites the shared find data.
                const std::wstring name = data.cFileName;
                PushFolder(walk, walk.Stack.CurrentPath() + name, name,
                           (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0);
            }
            continue;
        }
        if (walk.NextEntry >= fList.Count()) {
            walk.NextFileEntry = 0;
            return {};
        }
        const std::wstring& entry = fList[walk.NextEntry++];
        if (IsFolderEntry(entry)) {
            const std::wstring folder = TPath::ExcludeTrailingPathDelimiter(WithoutFinalStar(entry));
            PushFolder(walk, folder, folder, false);
        }
    }
}

void TZubSelectionList::ResetFindNext() noexcept
{
    fWalk = TWalk();
}

std::unique_ptr<TZubPathList> TZubSelectionList::GetListOfAllFiles()
{
    TWalk saved = std::move(fWalk);
    fWalk = TWalk();
    auto files = std::make_unique<TZubPathList>();
    for (std::wstring file = FindNext(); !file.empty(); file = FindNext())
        files->Add(file);
    fWalk = std::move(saved);
    return files;
}

// ---- Find helpers ----

HANDLE TZubSelectionList::FindFirstFile(std::wstring_view pPath, WIN32_FIND_DATAW& pFindData)
{
    std::wstring path(pPath);
    if (IsAbsolutePath(path) && !path.starts_with(L"\\\\?\\")) {
        if (path.starts_with(L"\\\\") && path.size() >= 4)
            path = L"\\\\?\\UNC\\" + path.substr(2);
        else
            path = L"\\\\?\\" + path;
    }
    if (path.ends_with(L'\\'))
        path.pop_back();
    const bool previous = Wow64RedirectionOff();
    const HANDLE handle = FindFirstFileW(path.c_str(), &pFindData);
    const DWORD error = GetLastError();
    Wow64RedirectionRestore(previous);
    SetLastError(error);
    return handle;
}

std::wstring TZubSelectionList::GetParentPathFromPath(std::wstring_view pPath)
{
    return EntryFolderPart(TPath::ExcludeTrailingPathDelimiter(pPath));
}

namespace {

/// Wildcards in the last part would let FindFirstFile take a pattern for the file it matches.
bool HasWildcardName(std::wstring_view pPath) noexcept
{
    const size_t slash = pPath.find_last_of(L"\\/");
    return pPath.substr(slash == std::wstring_view::npos ? 0 : slash + 1).find_first_of(L"*?") !=
           std::wstring_view::npos;
}

} // namespace

bool TZubSelectionList::IsFile(std::wstring_view pPath)
{
    if (HasWildcardName(pPath))
        return false;
    WIN32_FIND_DATAW data{};
    const TFindHandle find(FindFirstFile(pPath, data));
    return find && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool TZubSelectionList::IsFolder(std::wstring_view pPath)
{
    if (IsDriveOrShareRoot(pPath))
        return true;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    if (HasWildcardName(pPath))
        return false;
    if (pPath.size() >= MAX_PATH) {
        WIN32_FIND_DATAW data{};
        if (const TFindHandle find(FindFirstFile(TPath::ExcludeTrailingPathDelimiter(pPath), data)); find)
            attributes = data.dwFileAttributes;
    } else {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExW(std::wstring(pPath).c_str(), GetFileExInfoStandard, &data))
            attributes = data.dwFileAttributes;
    }
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// ---- INI form ----

void TZubBaseSelectionList::SaveToIniFile(const std::wstring& pFileName, std::wstring_view pSection) const
{
    TMemIniFile ini(pFileName);
    try {
        ini.EraseSection(pSection);
    } catch (const EException&) {
    }
    // Written as lines, not as entries: a path may hold "=", which no entry name can.
    std::wstring text = ini.Text();
    text += L"[" + std::wstring(pSection) + L"]\r\n";
    for (const std::wstring& entry : fList)
        text += entry + L"=\r\n";
    // The ini writer would parse the lines again and trim the blanks that belong to a path.
    TStringList lines;
    lines.SetText(text);
    // A file read as ANSI stays so unless a path would lose a character: then it becomes UTF-16 with its mark.
    lines.SaveToFile(pFileName, ini.Encoding().CanEncode(text) ? ini.Encoding() : TEncoding::Utf16LE());
}

void TZubBaseSelectionList::LoadFromIniFile(const std::wstring& pFileName, std::wstring_view pSection)
{
    Clear();
    // The section's own lines, in order: a lookup by entry name would fold entries that share the text before
    // their first "=", and the ini parser trims blanks that may belong to a path.
    TStringList paths;
    if (GetFileAttributesW(pFileName.c_str()) != INVALID_FILE_ATTRIBUTES) {
        TStringList lines;
        lines.LoadFromFile(pFileName, TEncoding::Ansi());
        bool inSection = false;
        for (const std::wstring& raw : lines) {
            const std::wstring_view line = string_detail::Trimmed(raw);
            if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
                inSection = LocaleSameText(string_detail::Trimmed(line.substr(1, line.size() - 2)), pSection);
                continue;
            }
            const size_t equals = raw.rfind(L'=');
            if (!inSection || line.empty() || line.front() == L';' || equals == std::wstring::npos)
                continue;
            const size_t start = raw.find_first_not_of(L" \t");
            if (start < equals)
                paths.Add(raw.substr(start, equals - start));
        }
    }
    SetPaths(paths);
}

} // namespace zub
