/*
 * Answers where the options find their arguments and folders, preferring values set by the two
 * setters over those of the process. The values live in one shared static and are looked up on
 * each call, so a change counts from the next call on.
 */
#include "options/OptionsEnvironment.h"

#include "foundation/files/SpecialFolders.h"
#include "platform/runtime/CommandLine.h"

namespace zub {

namespace {

struct TEnvironment {
    std::optional<std::vector<std::wstring>> fArguments;
    std::wstring fProgramFolder;
    std::wstring fUserFolder;
};

TEnvironment& Environment()
{
    static TEnvironment cEnvironment;
    return cEnvironment;
}

} // namespace

void SetOptionsCommandLine(std::optional<std::vector<std::wstring>> pArguments)
{
    Environment().fArguments = std::move(pArguments);
}

const std::vector<std::wstring>& OptionsCommandLine()
{
    // An empty vector still counts as set; only nullopt falls back. The reference into the stored
    // arguments lasts until they are replaced.
    return Environment().fArguments ? *Environment().fArguments : ProcessArguments();
}

void SetOptionsFolders(std::wstring pProgramFolder, std::wstring pUserFolder)
{
    Environment().fProgramFolder = std::move(pProgramFolder);
    Environment().fUserFolder = std::move(pUserFolder);
}

std::wstring OptionsProgramFolder()
{
    return Environment().fProgramFolder.empty() ? TProgramFolders::GetExecutingModuleDir()
                                                : Environment().fProgramFolder;
}

std::wstring OptionsUserFolder()
{
    // Works on a copy, so "D:\Data" is returned as "D:\Data\" while the stored folder stays
    // unchanged.
    std::wstring folder = Environment().fUserFolder;
    if (folder.empty())
        return TProgramFolders::GetAppDataPath();
    if (!folder.ends_with(L'\\'))
        folder += L'\\';
    return folder;
}

} // namespace zub
