// The rows' icons and type names come from the shell once per type; files that carry their own icon and folders
// that may name one are still asked by path.
#include "app/results/ResultTypeIcons.h"

#include "enumerators/FileSystemShell.h"
#include "platform/runtime/ScopeGuard.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zub {
namespace {

/// Answers by extension and counts what it was asked.
class TCountingShell final : public IFileSystemShell {
public:
    // The base sets two shells apart: with 100 a name of five characters answers 105, with 200 it
    // answers 205.
    explicit TCountingShell(int pBase) : fBase(pBase) {}
    int GetIndexFromPath(std::wstring_view) override { return ++ByPath, -1; }
    int GetIndexFromPathByExt(std::wstring_view pName) override
    {
        // The name is counted exactly as it was handed over, so the map also shows which string
        // the icons ask with, not just how often.
        ++ByType[std::wstring(pName)];
        return fBase + static_cast<int>(pName.size());
    }
    int GetFolderIconNumber() override { return ++Folder, fBase; }
    HIMAGELIST GetImageList() override { return nullptr; }
    std::wstring GetFileType(std::wstring_view pExtension) override
    {
        ++TypeNames;
        return L"type of " + std::wstring(pExtension);
    }
    bool CanRename(std::wstring_view) override { return false; }
    std::optional<std::wstring> RenameObject(std::wstring_view, std::wstring_view) override { return {}; }
    std::optional<int64_t> GetAllocationSize(std::wstring_view) override { return {}; }

    int ByPath = 0;
    int Folder = 0;
    int TypeNames = 0;
    std::map<std::wstring, int> ByType;

private:
    int fBase;
};

TEST(ResultTypeIconsTest, AsksOncePerTypeAndByPathWhereTheFileOrFolderMayHaveItsOwn)
{
    TCountingShell shell(100);
    SetFileSystemShell(&shell);
    // Declared after shell, so it runs before shell is destroyed and no later test meets a pointer
    // to it.
    const TScopeGuard restore([] { SetFileSystemShell(nullptr); });
    // The predicate knows the lower-case spelling alone. That "Other.EXE" still gets 7 shows that
    // the extension is folded to lower case before it arrives here.
    TResultTypeIcons icons([](std::wstring_view pExtension) { return pExtension == L".exe"; });
    int byPath = 0;
    // Stands for the row's own question by path. Its 7 lies below the shell's base of 100, so an
    // icon taken from the wrong source shows at once.
    const auto path = [&] { return ++byPath, 7; };
    const struct {
        const wchar_t* name;
        TAttributes attributes;
        int icon;
    } rows[] = {
        {L"a.txt", FILE_ATTRIBUTE_ARCHIVE, 105},
        {L"B.TXT", FILE_ATTRIBUTE_NORMAL, 105},
        {L"noextension", FILE_ATTRIBUTE_ARCHIVE, 101},
        {L"setup.exe", FILE_ATTRIBUTE_ARCHIVE, 7},
        {L"Other.EXE", FILE_ATTRIBUTE_ARCHIVE, 7},
        {L"Folder.txt", FILE_ATTRIBUTE_DIRECTORY, 100},
        {L"Plain", FILE_ATTRIBUTE_DIRECTORY, 100},
        {L"Customised", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY, 7},
        {L"System", FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_SYSTEM, 7},
    };
    for (const auto& [name, attributes, icon] : rows)
        EXPECT_EQ(icons.IconIndex(name, attributes, path), icon) << name;
    EXPECT_EQ(byPath, 4) << "two programs and two folders that may carry an icon of their own";
    EXPECT_EQ(shell.ByType, (std::map<std::wstring, int>{{L"x", 1}, {L"x.txt", 1}}));
    // "Folder.txt" and "Plain" share this one answer; a dot in a folder's name does not make it a
    // type.
    EXPECT_EQ(shell.Folder, 1);
    EXPECT_EQ(shell.ByPath, 0) << "the path is the row's to ask";

    EXPECT_EQ(icons.TypeName(L".Txt"), L"type of .txt");
    EXPECT_EQ(icons.TypeName(L".TXT"), L"type of .txt");
    EXPECT_EQ(icons.TypeName(L""), L"type of ");
    // Three calls but two questions: ".Txt" and ".TXT" fold to the same key, and the empty
    // extension is a key of its own.
    EXPECT_EQ(shell.TypeNames, 2);

    // Another shell installed: nothing the first one answered is kept.
    TCountingShell other(200);
    SetFileSystemShell(&other);
    // 200 plus the five characters of "x.txt"; an answer kept from the first shell would still be
    // 105.
    EXPECT_EQ(icons.IconIndex(L"c.txt", FILE_ATTRIBUTE_ARCHIVE, path), 205);
    EXPECT_EQ(icons.IconIndex(L"d", FILE_ATTRIBUTE_DIRECTORY, path), 200);
    EXPECT_EQ(icons.TypeName(L".txt"), L"type of .txt");
    EXPECT_EQ(other.TypeNames, 1);
}

TEST(ResultTypeIconsTest, ProgramsAndShortcutsCarryTheirOwnIcons)
{
    // ".LNK" is in capitals because this function has to ignore case by itself.
    for (const wchar_t* type : {L".exe", L".LNK", L".ico", L".url"})
        EXPECT_TRUE(TypeHasOwnIcons(type)) << type;
    EXPECT_FALSE(TypeHasOwnIcons(L""));
    EXPECT_FALSE(TypeHasOwnIcons(L".zubnotatype"));
}

} // namespace
} // namespace zub
