// What the host's find lists below a folder of the prefix, written as the folder search writes paths: full Windows
// paths, folders with a trailing backslash. Dot names, which the prefix shows as hidden, are left out with their
// contents unless asked for.
#pragma once

#include "foundation/files/FileFixture.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

namespace zub {

inline std::set<std::wstring> FindBelow(const std::wstring& pFolder, const std::string& pConditions,
                                        bool pIncludeHidden = false)
{
    const std::string prune = pIncludeHidden ? "" : "-name '.*' -prune -o ";
    const std::string listing =
        Host({"/bin/sh", "-c",
              "find '" + HostPath(pFolder) + "' -mindepth 1 " + prune + pConditions + " -printf '%P\\t%y\\n'"});
    std::set<std::wstring> paths;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        std::wstring path = pFolder + L"\\" + FromUtf8(line.substr(0, tab));
        std::replace(path.begin(), path.end(), L'/', L'\\');
        if (line.substr(tab + 1) == "d")
            path += L"\\";
        paths.insert(path);
    }
    return paths;
}

} // namespace zub
