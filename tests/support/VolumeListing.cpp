/*
 * Lists an NTFS volume as path and size from two sources and compares the results. ReadAll drains
 * a reader and ListingOf joins its flat records into paths, while NtfsLsListing runs ntfsls on the
 * host and ParseNtfsLs brings its text into the same form. Differences then tells where the two
 * maps disagree. THostVolume supplies images to read: it unpacks or generates one on the host and
 * deletes it in its destructor.
 */
#include "support/VolumeListing.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/Utf.h"
#include "support/HostCommand.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <unordered_map>

namespace zub::test {

namespace {

std::wstring VolumesFolder()
{
    return FromUtf8(ZUB_TEST_VOLUMES);
}

/// ntfsls's names: UTF-8 in which a lone surrogate of the volume stands encoded as a code point of its own, which a
/// strict decoder refuses. Anything else that is not UTF-8 becomes U+FFFD.
std::wstring FromListedUtf8(std::string_view pText)
{
    std::wstring text;
    for (size_t index = 0; index < pText.size();) {
        const auto byte = [&](size_t pAt) { return static_cast<uint8_t>(pText[pAt]); };
        const uint8_t lead = byte(index);
        // The lead byte's high bits give the length of the sequence. A continuation byte (0x80 to
        // 0xBF) or one from 0xF8 up can't start one and gets 0, which marks it invalid.
        const size_t length = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 0;
        // Keeps the lead's payload bits; each further byte adds six. ED A0 80 starts with 0x0D,
        // becomes 0x360 and then 0xD800, a lone surrogate, which is let through on purpose.
        uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length != 0 && index + length <= pText.size();
        for (size_t next = 1; valid && next < length; ++next) {
            valid = (byte(index + next) & 0xC0) == 0x80;
            code = (code << 6) | (byte(index + next) & 0x3F);
        }
        if (!valid) {
            text += L'\uFFFD';
            // Only the one byte is skipped, so that the next is tried as a lead of its own: C3 41
            // gives U+FFFD and then "A".
            ++index;
            continue;
        }
        // wchar_t has 16 bits here, so higher code points become a surrogate pair: U+1F600 leaves
        // 0xF600, which splits into D83D and DE00.
        if (code >= 0x10000) {
            text += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            text += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else
            text += static_cast<wchar_t>(code);
        index += length;
    }
    return text;
}

std::wstring Quoted(const std::wstring& pText)
{
    // Single quotes keep the shell from splitting or expanding a path. The text must hold no
    // single quote itself, as none is escaped.
    return L"'" + pText + L"'";
}

void Host(const std::wstring& pScript)
{
    const THostResult result = RunOnHost({L"/bin/sh", L"-c", pScript}, 110000);
    if (result.ExitCode != 0)
        throw std::runtime_error("host command failed: " + result.Output);
}

} // namespace

std::wstring SamplesHostFolder()
{
    return FromUtf8(ZUB_SAMPLES);
}

std::wstring SamplesFolder()
{
    const std::wstring host = SamplesHostFolder();
    return host.empty() ? host : WindowsPathOfHostPath(host);
}

std::vector<TReadItem> ReadAll(IMftEnumerator& pReader)
{
    std::vector<TReadItem> items;
    while (pReader.Next()) {
        // A file with several hard links gives one item for each name, all with the same record
        // number but each with its own parent.
        for (int i = 0; i < pReader.GetNumberOfHardlinks(); ++i) {
            const PMftItemData item = pReader.GetItemEntry(i);
            if (!item)
                break;
            const auto& sizes = item->MftFileSizeData;
            items.push_back({item->MftRecordNumber(), item->ParentMftRecordNumber(), item->Name(), item->IsFolder(),
                             sizes.Size, sizes.CompressedSize, sizes.ADSSize, item->NumberOfHardlinks});
        }
    }
    return items;
}

TListing ListingOf(const std::vector<TReadItem>& pItems)
{
    // The pointers lead into pItems, which must stay unchanged while the map is in use. Of several
    // names for one folder record, the first is kept.
    std::unordered_map<int64_t, const TReadItem*> folders;
    for (const auto& item : pItems)
        if (item.Folder)
            folders.emplace(item.Record, &item);
    TListing listing;
    for (const auto& item : pItems) {
        // Record 5 is the root directory of an NTFS volume. It has no path below itself, and the
        // walk below ends on reaching it.
        if (item.Record == 5)
            continue;
        std::wstring path = L"\\" + std::wstring(item.Name.begin(), item.Name.end());
        int64_t parent = item.Parent;
        bool rooted = false;
        // Climbs from parent to parent, putting each folder's name in front: "\a.txt" in record 40
        // becomes "\Docs\a.txt" if 40 is "Docs" in the root. The limit ends the walk when damaged
        // records name each other as parents; such items, like those with an unknown parent, are
        // dropped.
        for (int depth = 0; depth < 4096; ++depth) {
            if (parent == 5) {
                rooted = true;
                break;
            }
            const auto found = folders.find(parent);
            if (found == folders.end())
                break;
            path = L"\\" + std::wstring(found->second->Name.begin(), found->second->Name.end()) + path;
            parent = found->second->Parent;
        }
        if (rooted)
            listing[path] = item.Folder ? 0 : item.Size;
    }
    return listing;
}

namespace {

/// Adds what one run of ntfsls lists to pListing; pRootFolders, if given, receives the folders of the root. pBase is
/// the folder a run was given ("/Deep"), whose sub-folders it names without the delimiter between ("/DeepSub").
void ParseNtfsLs(const std::string& pOutput, TListing& pListing, std::vector<std::wstring>* pRootFolders = nullptr,
                 const std::string& pBase = {})
{
    std::istringstream lines(pOutput);
    static const std::regex header("^(/.*):$");
    // Captures the size and the name: "64 120 Jan 5 10:20 2024 Notes.txt" gives 120 and
    // "Notes.txt". Just one blank is taken before the name, so that a name starting with blanks
    // keeps them.
    static const std::regex entry("^\\s*\\d+\\s+(\\d+)\\s+\\w{3}\\s+\\d+\\s+\\d+:\\d+\\s+\\d+\\s(.*)$");
    // Entries that come before the first header line belong to the root.
    std::string folder = "/";
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, header)) {
            folder = match[1].str();
            // With the base "/Deep", "/DeepSub" becomes "/Deep/Sub". The header of the base itself
            // and paths that already have the delimiter stay as they are.
            if (!pBase.empty() && folder.starts_with(pBase) && folder.size() > pBase.size() &&
                folder[pBase.size()] != '/')
                folder.insert(pBase.size(), "/");
            if (folder.empty() || folder.back() != '/')
                folder += '/';
        } else if (std::regex_match(line, match, entry)) {
            std::string name = match[2].str();
            if (name == "./" || name == "../")
                continue;
            // The option -F marks a folder by a slash after its name, which must go before the
            // path becomes a key.
            const bool isFolder = !name.empty() && name.back() == '/';
            if (isFolder)
                name.pop_back();
            std::wstring path = FromListedUtf8(folder + name);
            std::replace(path.begin(), path.end(), L'/', L'\\');
            pListing[path] = std::stoll(match[1].str());
            if (isFolder && folder == "/" && pRootFolders)
                pRootFolders->push_back(FromListedUtf8(name));
        }
    }
}

const std::vector<std::wstring> cNtfsLsOptions = {L"ntfsls", L"-f", L"-l", L"-s", L"-a", L"-F", L"-i"};

std::vector<std::wstring> NtfsLs(const std::wstring& pHostImage, std::initializer_list<std::wstring> pMore)
{
    std::vector<std::wstring> arguments = cNtfsLsOptions;
    // The additions go between the shared options and the image, which ntfsls takes as its last
    // argument.
    arguments.insert(arguments.end(), pMore);
    arguments.push_back(pHostImage);
    return arguments;
}

} // namespace

TListing NtfsLsListing(const std::wstring& pHostImage, std::wstring_view pBesides)
{
    TListing listing;
    if (pBesides.empty()) {
        // The exit code is not looked at; whatever text comes back is parsed.
        ParseNtfsLs(RunOnHost(NtfsLs(pHostImage, {L"-R"}), 110000).Output, listing);
        return listing;
    }
    // Each folder of the root is listed by a run of its own: a folder that changes while ntfsls walks it may end
    // that run, which then costs only that folder, and the one left out is never walked.
    std::vector<std::wstring> folders;
    ParseNtfsLs(RunOnHost(NtfsLs(pHostImage, {}), 110000).Output, listing, &folders);
    for (const std::wstring& folder : folders) {
        if (SameText(folder, pBesides)) {
            // The run over the root has already entered this folder itself, so its line is taken
            // out again.
            listing.erase(L"\\" + folder);
            continue;
        }
        ParseNtfsLs(RunOnHost(NtfsLs(pHostImage, {L"-R", L"-p", L"/" + folder}), 110000).Output, listing, nullptr,
                    ToUtf8(L"/" + folder));
    }
    return listing;
}

std::string Differences(const TListing& pOurs, const TListing& pTheirs, size_t pMaximum)
{
    std::string text;
    size_t count = 0;
    auto note = [&](const std::string& pLine) {
        // Counting goes on past the maximum so that the rest can be summed up: 25 differences with
        // a maximum of 20 give 20 lines and "5 more". Equal listings give an empty text.
        if (count++ < pMaximum)
            text += pLine + "\n";
    };
    for (const auto& [path, size] : pOurs) {
        const auto found = pTheirs.find(path);
        if (found == pTheirs.end())
            note("only ours: " + ToUtf8(path));
        else if (found->second != size)
            note("size of " + ToUtf8(path) + ": ours " + std::to_string(size) + ", theirs " +
                 std::to_string(found->second));
    }
    // Sizes were compared in the first pass, so only paths missing from ours are left to find.
    for (const auto& [path, size] : pTheirs)
        if (!pOurs.contains(path))
            note("only theirs: " + ToUtf8(path));
    if (count > pMaximum)
        text += std::to_string(count - pMaximum) + " more\n";
    return text;
}

std::unique_ptr<THostVolume> THostVolume::Sample(const std::wstring& pName)
{
    auto volume = std::unique_ptr<THostVolume>(new THostVolume);
    // The caller gets an object in any case; an empty host path tells it that the sample is not
    // there.
    if (SamplesHostFolder().empty())
        return volume;
    const std::wstring source = SamplesHostFolder() + L"/volumes/" + pName + L".img.xz";
    if (RunOnHost({L"/bin/test", L"-f", source}).ExitCode != 0)
        return volume;
    // The process id keeps test programs that run side by side from sharing an image. The path is
    // set before the unpacking, so that the destructor removes a partial image if Host throws.
    volume->fHostPath = VolumesFolder() + L"/" + pName + L"-" + std::to_wstring(GetCurrentProcessId()) + L".img";
    // Runs of zeros become holes in the copy, so a mostly empty volume takes little room on the
    // disk.
    Host(L"mkdir -p " + Quoted(VolumesFolder()) + L" && xz -dc " + Quoted(source) +
         L" | cp --sparse=always /dev/stdin " + Quoted(volume->fHostPath));
    return volume;
}

std::unique_ptr<THostVolume> THostVolume::Generate(const std::wstring& pName, const std::wstring& pMkntfsOptions,
                                                   const std::string& pDescription, const std::wstring& pSize)
{
    auto volume = std::unique_ptr<THostVolume>(new THostVolume);
    const std::wstring base = VolumesFolder() + L"/" + pName + L"-" + std::to_wstring(GetCurrentProcessId());
    volume->fHostPath = base + L".img";
    const std::wstring description = base + L".drive";
    // The folder must exist before the description can be created in it. The block below closes
    // the file before ntfs-fill reads it.
    Host(L"mkdir -p " + Quoted(VolumesFolder()));
    {
        // The description's bytes as they are, not through UTF-16 and a command line: a name with a lone surrogate
        // is written in UTF-8 as the code point of its own, which a strict conversion would replace.
        TFileHandle file(CreateFileW(WindowsPathOfHostPath(description).c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        DWORD written = 0;
        // A short write counts as a failure too, as ntfs-fill would otherwise work from half a
        // description.
        EOSError::Check(file.IsValid() &&
                            WriteFile(file.Get(), pDescription.data(), static_cast<DWORD>(pDescription.size()),
                                      &written, nullptr) &&
                            written == pDescription.size(),
                        L"writing " + description);
    }
    // The old image goes first, so that truncate makes a new file of zeros instead of resizing one
    // with old contents. The mkntfs options stay unquoted because the shell has to split them into
    // words; -F makes mkntfs accept a plain file in place of a block device.
    Host(L"rm -f " + Quoted(volume->fHostPath) + L" && truncate -s " + pSize + L" " + Quoted(volume->fHostPath) +
         L" && mkntfs -F -Q -q " + pMkntfsOptions + L" " + Quoted(volume->fHostPath) + L" && " +
         FromUtf8(ZUB_HOST_TOOLS) + L"/ntfs-fill " + Quoted(volume->fHostPath) + L" " + Quoted(description) +
         L" >/dev/null && rm -f " + Quoted(description));
    return volume;
}

THostVolume::~THostVolume()
{
    // The path is empty when Sample found nothing to unpack, and then there is no file to remove.
    if (!fHostPath.empty())
        RunOnHost({L"/bin/rm", L"-f", fHostPath});
}

std::wstring THostVolume::WindowsPath() const
{
    return WindowsPathOfHostPath(fHostPath);
}

} // namespace zub::test
