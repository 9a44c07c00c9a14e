// The item counts per drive that the program's options keep for the volume images' progress.
#include "settings/SettingsFixture.h"

#include <filesystem>
#include <fstream>

namespace zub {
namespace {

using ItemAmountTest = SettingsTest;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which then fails
// the searches for its parts.
std::string FileText(const std::wstring& pPath)
{
    std::ifstream file(std::filesystem::path(pPath), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

TEST_F(ItemAmountTest, CountsSurviveTheSettingsFileAndRemovedDrivesLeaveIt)
{
    {
        auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
        EXPECT_EQ(options->ItemAmount().Count(), 0);
        // The count is far above 4294967295, so a store that cut it to 32 bits would not give it
        // back.
        options->ItemAmount().AddOrSetValue(L"C:\\", 1234567890123);
        options->ItemAmount().AddOrSetValue(L"N:\\", 42);
        options->WriteOptions();
    }
    const std::string xml = FileText(fUserFolder.File(L"Settings.xml"));
    for (const char* part : {"<ItemAmount", "TFileCountDictionary", "<Item0>", "<Item1>", "C:\\", "1234567890123"})
        EXPECT_NE(xml.find(part), std::string::npos) << part << " in\n" << xml;
    {
        // Fresh options have to take the counts from the file, as the first object is already
        // destroyed.
        auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
        EXPECT_EQ(options->ItemAmount().TryGetValue(L"C:\\"), 1234567890123);
        EXPECT_EQ(options->ItemAmount().TryGetValue(L"N:\\"), 42);
        EXPECT_FALSE(options->ItemAmount().TryGetValue(L"c:\\")) << "keys compare exactly";
        options->ItemAmount().Remove(L"C:\\");
        // Removing changes only the object in memory. Writing again is what takes the drive out of
        // the file, which the third object then confirms with a single entry left.
        options->WriteOptions();
    }
    auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
    ASSERT_EQ(options->ItemAmount().Count(), 1);
    EXPECT_EQ(options->ItemAmount().TryGetValue(L"N:\\"), 42);
}

} // namespace
} // namespace zub
