/*
 * Checks how sizes, counts and percentages turn into text and how a value is scaled to a unit. The
 * expected texts are written in English form and converted to the separators of the current user,
 * so the same tables hold for an English and a German run. Scaling and text share one rule for
 * picking an automatic unit, which the tests check at its borders. Units and enum values that
 * cannot format a size must throw, not produce some text.
 */
#include <gtest/gtest.h>

#include "LocalTexts.h"
#include "foundation/columns/SizeData.h"
#include "foundation/columns/SizeFormat.h"
#include "foundation/core/Exceptions.h"
#include "platform/runtime/TypeErrors.h"

namespace zub {

namespace {

using enum TSizeUnit;
using enum TIncludeUnit;
using enum TViewType;

} // namespace

TEST(SizeFormatTest, LocaleIsTheOneAsked)
{
    // Without this check a German run that silently fell back to English would still pass, as the
    // expected texts adapt to whatever locale is active. In other runs there is nothing to test
    // here.
    if (IsGermanRun()) {
        EXPECT_EQ(TFormatSettings::Current()->DecimalSeparator, L',');
        EXPECT_EQ(TFormatSettings::Current()->ThousandSeparator, L'.');
    }
}

TEST(SizeFormatTest, SizeTextsInTheUsersLocale)
{
    constexpr int64_t tera = int64_t{1} << 40;
    // The automatic unit moves up from 1000 on, not 1024, so 1000 shows as 0.98 KB with two
    // decimals and as 1 KB with none. Terabytes are the largest unit: 5 * 2^50 becomes 5,120 TB.
    // Bytes ignore the number of decimals. Fixed units round, so 1536 in whole kilobytes is 1.5
    // and shows as 2. An unknown size gives an empty text before the unit is looked at.
    const struct {
        TSizeFormat format;
        int64_t size;
        const wchar_t* english;
    } cases[] = {
        {TSizeFormat(suByte, 2, iuSizeValues), 1234567, L"1,234,567 Bytes"},
        {TSizeFormat(suByte, 2, iuNoUnit), 1234567, L"1,234,567"},
        {TSizeFormat::Default(), 999, L"999 Bytes"},
        {TSizeFormat::Default(), 1000, L"1 KB"},
        {TSizeFormat::Default(), 1023, L"1 KB"},
        {TSizeFormat(suAuto, 2, iuSizeValues), 1000, L"0.98 KB"},
        {TSizeFormat(suAuto, 2, iuSizeValues), 999, L"999 Bytes"},
        {TSizeFormat::Default(), 5 * (int64_t{1} << 50), L"5,120 TB"},
        {TSizeFormat(suAuto, 2, iuSizeValues), 1536, L"1.50 KB"},
        {TSizeFormat(suAuto, 2, iuNoUnit), 1536, L"1.50"},
        {TSizeFormat(suAuto, 1, iuSizeValues), -2048, L"-2.0 KB"},
        {TSizeFormat(suGiga, 1, iuSizeValues), 1073741824, L"1.0 GB"},
        {TSizeFormat(suGiga, 1, iuSizeValues), 0, L"0.0 GB"},
        {TSizeFormat(suMega, 3, iuAlways), 1234567890, L"1,177.376 MB"},
        {TSizeFormat(suTera, 2, iuSizeValues), 3 * tera / 2, L"1.50 TB"},
        {TSizeFormat(suKilo, 0, iuNoUnit), 1536, L"2"},
        {TSizeFormat::Plain(), 4096, L"4,096"},
        // Whole bytes keep every digit, also past the precision of a double.
        {TSizeFormat(suByte, 0, iuNoUnit), (int64_t{1} << 53) + 1, L"9,007,199,254,740,993"},
        {TSizeFormat(suByte, 0, iuSizeValues), INT64_MAX, L"9,223,372,036,854,775,807 Bytes"},
        // -1 marks an unknown size, even for the unit that formats nothing.
        {TSizeFormat::Default(), -1, L""},
        {TSizeFormat(suDefault, 0, iuSizeValues), -1, L""},
    };
    for (const auto& [format, size, english] : cases)
        EXPECT_EQ(format.Format(size), InUserLocale(english))
            << size << " as " << std::wstring(EnumName(format.SizeUnit));
}

TEST(SizeFormatTest, ScalesAndReportsTheUnitUsed)
{
    TSizeUnit used = suDefault;
    // The unit is picked by the absolute value, so a shrinkage of 2048 bytes is scaled to
    // kilobytes as well.
    EXPECT_DOUBLE_EQ(TSizeFormat(suAuto).FormatValue(-2048, used), -2);
    EXPECT_EQ(used, suKilo);
    EXPECT_DOUBLE_EQ(TSizeFormat(suAuto).FormatValue(999, used), 999);
    EXPECT_EQ(used, suByte);
    // 2^60 / 2^40 is 2^20: with no unit above terabytes, the number itself grows.
    EXPECT_DOUBLE_EQ(TSizeFormat(suAuto).FormatValue(int64_t{1} << 60, used), 1048576);
    EXPECT_EQ(used, suTera);
    // 3 * 2^29 is one and a half times 2^30. A fixed unit is reported back unchanged.
    EXPECT_DOUBLE_EQ(TSizeFormat(suGiga).FormatValue(int64_t{3} << 29, used), 1.5);
    EXPECT_EQ(used, suGiga);
    // One result: suAuto means megabytes.
    EXPECT_DOUBLE_EQ(TSizeFormat(suAuto).FormatValue(3145728), 3);
    EXPECT_DOUBLE_EQ(TSizeFormat(suByte).FormatValue(12345), 12345);

    // A format made from a unit alone has no decimals and shows the unit for size values.
    EXPECT_EQ(TSizeFormat(suKilo), TSizeFormat(suKilo, 0, iuSizeValues));
}

TEST(SizeFormatTest, UnitsThatCannotFormatASize)
{
    // Caught by hand because the message, which names the unit, is part of what is tested.
    try {
        (void)TSizeFormat(suDefault).Format(1);
        FAIL() << "suDefault formatted a size";
    } catch (const EInvalidArgumentValue& error) {
        EXPECT_EQ(error.Message(), L"TSizeUnit.suDefault cannot be used to actually format a size value.");
    }
    TSizeUnit used = suByte;
    EXPECT_THROW((void)TSizeFormat(suDefault).FormatValue(5, used), EInvalidArgumentValue);
    // A number outside the enum is a different error from suDefault, which is a proper value that
    // merely has no scale.
    EXPECT_THROW((void)TSizeFormat(static_cast<TSizeUnit>(9)).Format(5), EInvalidEnumArgumentException);
}

TEST(SizeFormatTest, CountPercentAndGrowthTextsInTheUsersLocale)
{
    TSizeData data;
    data.SetSize(50);
    data.SetAllocated(80);
    data.SetFiles(1234);
    data.SetFolders(7);
    data.SetWasted(30);
    // For a percentage, relative is the amount that stands for 100 %, so a size of 50 against 100
    // gives 50.0 %; rows that need no base pass -1. Against 10 the fraction is 5, which is either
    // clamped or left blank depending on percentBase. With iuSizeValues a file count has no word
    // after it but keeps the separating space.
    const struct {
        TViewType viewType;
        TSizeFormat format;
        TViewType percentBase;
        double relative;
        const wchar_t* english;
    } cases[] = {
        {vt_Files, TSizeFormat(suAuto, 0, iuSizeValues), vt_Size, -1, L"1,234 "},
        {vt_Files, TSizeFormat(suAuto, 0, iuAlways), vt_Size, -1, L"1,234 Files"},
        {vt_Folders, TSizeFormat(suAuto, 0, iuExtended), vt_Size, -1, L"7 Folders"},
        {vt_Percent, TSizeFormat(suAuto, 1, iuSizeValues), vt_Size, 100, L"50.0 %"},
        {vt_Percent, TSizeFormat(suAuto, 0, iuNoUnit), vt_Size, 100, L"50"},
        // Slack larger than the base is clamped to 100 %; a fraction above 1 of other bases shows nothing.
        {vt_Percent, TSizeFormat(suAuto, 0, iuSizeValues), vt_Wasted, 10, L"100 %"},
        {vt_Percent, TSizeFormat(suAuto, 0, iuSizeValues), vt_Size, 10, L""},
        {vt_Wasted, TSizeFormat(suByte, 0, iuSizeValues), vt_Size, -1, L"30 Bytes"},
        {vt_Hardlinks, TSizeFormat(suAuto, 0, iuSizeValues), vt_Size, -1, L"1"},
    };
    for (const auto& [viewType, format, percentBase, relative, english] : cases)
        EXPECT_EQ(data.GetFormattedString(viewType, format, percentBase, relative), InUserLocale(english))
            << std::wstring(EnumName(viewType));

    TSizeData compressed;
    compressed.SetSize(100);
    compressed.SetAllocated(80);
    // The share saved, 1 - 80 / 100, and not the share still used.
    EXPECT_EQ(compressed.GetFormattedString(vt_CompressionRate, TSizeFormat(suAuto, 1, iuSizeValues), vt_Size, -1),
              InUserLocale(L"20.0 %"));

    // The arguments are the present size and the change. 150 after growing by 50 was 100 before,
    // so the growth is 50 %.
    EXPECT_EQ(TSizeData::GetFormattedSizeGrowthPercentString(150, 50, 0), L"+50 %");
    EXPECT_EQ(TSizeData::GetFormattedSizeGrowthPercentString(150, 50, 2), InUserLocale(L"+50.00 %"));
    // The earlier size is 100 - 100 = 0, and growth from nothing has no percentage.
    EXPECT_EQ(TSizeData::GetFormattedSizeGrowthPercentString(100, 100, 1), L"n/a");
    EXPECT_EQ(TSizeData::GetFormattedSizeGrowthPercentString(50, -50, 0), L"-50 %");
    EXPECT_EQ(TSizeData::FormatNumber(1234567, L"Files"), InUserLocale(L"1,234,567 Files"));
    // With an empty unit there is no trailing space.
    EXPECT_EQ(TSizeData::FormatNumber(-5, L""), L"-5");
    // The value is already a percentage and is not multiplied by 100; two decimals round 12.375
    // up.
    EXPECT_EQ(TSizeData::FormatPercent(12.375, 2, iuSizeValues), InUserLocale(L"12.38 %"));
}

} // namespace zub
