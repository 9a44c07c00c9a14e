// The export settings of the nine media: defaults, separators, size choices, copies and the stored form.
#include <gtest/gtest.h>

#include "foundation/core/Exceptions.h"
#include "options/MediaSettings.h"
#include "options/OptionsFixtures.h"
#include "options/XmlOptionsStore.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/ScopeGuard.h"

namespace zub {

// The table has eight rows for nine media: cmCSV is left out because its separator follows the
// current format settings, which the separator test checks with settings of its own.
TEST(MediaSettingsTest, EachMediumHasItsDefaults)
{
    const TMediaOptions media;
    EXPECT_EQ(media.Count(), 9);
    const struct {
        TMediaType medium;
        bool fullBranch, expandable, append;
        const wchar_t* separator;
    } cases[] = {
        {TMediaType::cmScreen, true, false, false, L"\t"},     {TMediaType::cmExcel, false, false, true, L"\t"},
        {TMediaType::cmText, false, false, false, L"\t"},      {TMediaType::cmPrinter, false, false, false, L"\t"},
        {TMediaType::cmHTML, true, true, false, L"</td><td>"}, {TMediaType::cmXML, true, false, false, L"\r\n"},
        {TMediaType::cmMail, false, false, true, L"\t"},       {TMediaType::cmTouchUI, false, false, false, L"\t"},
    };
    for (const auto& [medium, fullBranch, expandable, append, separator] : cases) {
        const TMediaSettings& settings = media.Settings(medium);
        EXPECT_EQ(settings.MediaType(), medium);
        EXPECT_EQ(settings.ExportFullBranch(), fullBranch) << std::wstring(EnumName(medium));
        EXPECT_EQ(settings.ExpandableReport(), expandable) << std::wstring(EnumName(medium));
        EXPECT_EQ(settings.AppendtoFiles(), append) << std::wstring(EnumName(medium));
        EXPECT_EQ(settings.ListSeparator(), separator) << std::wstring(EnumName(medium));
        EXPECT_TRUE(settings.IncludeHeader());
        EXPECT_EQ(settings.SizeUnit(), TSizeUnit::suDefault);
        EXPECT_EQ(settings.IncludedObjectTypes(), THierachicalObjectTypes::All());
        EXPECT_EQ(settings.UseHyperLinks(), TExcelHyperLinkExportType::hetClickableAndColorized);
        // Expanded-only is the inverse of the full-branch flag: cmScreen, cmHTML and cmXML export
        // the full branch and so expect false, the other rows expect true.
        EXPECT_EQ(settings.RecursionLevel().IncludeExpandedOnly, !fullBranch);
        EXPECT_EQ(settings.RecursionLevel().Value, 2147483647);
    }
    // The constructor checks its argument, so a number cast from outside the type throws at once
    // and no settings object comes into being.
    EXPECT_THROW(TMediaSettings(static_cast<TMediaType>(9)), EInvalidEnumArgumentException);
}

TEST(MediaSettingsTest, FileTypesFindTheirSettingsAndTheirMedium)
{
    const TMediaOptions media;
    // Addresses are compared, not values: the lookup has to return the object held by the
    // container, so that a change made through it reaches the medium's own settings.
    EXPECT_EQ(&media.GetSettingsForFileType(TFileFilter::ffPdf), &media.Settings(TMediaType::cmText));
    EXPECT_EQ(&media.GetSettingsForFileType(TFileFilter::ffCsv), &media.Settings(TMediaType::cmCSV));
    EXPECT_EQ(&media.GetSettingsForFileType(TFileFilter::ffExcelSave), &media.Settings(TMediaType::cmExcel));
    // The two lookups differ on purpose here: ffPdf takes its settings from cmText but counts as
    // the medium cmPrinter. Merging them into one mapping would break one of these checks.
    EXPECT_EQ(TMediaOptions::MediaTypeFromFileFilter(TFileFilter::ffPdf), TMediaType::cmPrinter);
    EXPECT_EQ(TMediaOptions::MediaTypeFromFileFilter(TFileFilter::ffXslt), TMediaType::cmExcel);
    EXPECT_THROW(TMediaOptions::MediaTypeFromFileFilter(TFileFilter::ffZip), EUnknownEnumException);
}

TEST(MediaSettingsTest, SeparatorsFollowTheLocaleTheKindAndTheText)
{
    // A copy by value, taken before SetCurrent replaces the current settings. It is declared ahead
    // of the guard that refers to it, so it still exists when the guard runs at the end of the
    // scope.
    const TFormatSettings saved = *TFormatSettings::Current();
    const TScopeGuard restore([&] { TFormatSettings::SetCurrent(saved); });
    TFormatSettings semicolon = saved;
    semicolon.ListSeparator = L';';
    TFormatSettings::SetCurrent(semicolon);
    TMediaSettings csv(TMediaType::cmCSV);
    // Without a chosen kind, CSV uses the list separator of the current format settings; the
    // explicit kinds below override it.
    EXPECT_EQ(csv.ListSeparator(), L";");
    csv.SetListSeparatorEnum(TListSeparatorType::lsComma);
    EXPECT_EQ(csv.ListSeparator(), L",");
    csv.SetListSeparatorEnum(TListSeparatorType::lsTab);
    EXPECT_EQ(csv.ListSeparator(), L"\t");
    csv.SetListSeparator(L"|");
    EXPECT_EQ(csv.ListSeparator(), L"|");
    // Setting a free text puts the kind back to lsDefault, so the earlier lsTab no longer hides
    // the text.
    EXPECT_EQ(csv.ListSeparatorEnum(), TListSeparatorType::lsDefault);
    // The setter takes a number outside the type without complaint; the exception comes only when
    // the separator is worked out.
    csv.SetListSeparatorEnum(static_cast<TListSeparatorType>(7));
    EXPECT_THROW(csv.ListSeparator(), EInvalidEnumArgumentException);

    TMediaSettings text(TMediaType::cmText);
    text.SetListSeparator(L"|");
    // Copying carries the kind but not the free text: the copy falls back to the tab of cmText
    // instead of "|", while lsComma below does arrive in a copy.
    const TMediaSettings copy(text);
    EXPECT_EQ(copy.ListSeparator(), L"\t") << "the text is not copied";
    text.SetListSeparatorEnum(TListSeparatorType::lsComma);
    EXPECT_EQ(TMediaSettings(text).ListSeparatorEnum(), TListSeparatorType::lsComma);
}

TEST(MediaSettingsTest, SizeChoicesRefineTheDisplayFormat)
{
    SetMediaDisplaySizeFormat([] { return TSizeFormat(TSizeUnit::suMega, 2, TIncludeUnit::iuAlways); });
    // The display format is shared by all settings objects, so it has to be removed again or later
    // tests would see megabytes with two decimals.
    const TScopeGuard restore([] { SetMediaDisplaySizeFormat(nullptr); });
    TMediaSettings settings(TMediaType::cmExcel);
    EXPECT_EQ(settings.SizeFormat().SizeUnit, TSizeUnit::suMega);
    EXPECT_EQ(settings.SizeFormat().Decimals, 2);
    // Unit and decimals come from the display format, but the unit display does not: the callback
    // says iuAlways, and the settings answer iuSizeValues, or iuNoUnit once units are switched
    // off.
    EXPECT_EQ(settings.SizeFormat().IncludeUnit, TIncludeUnit::iuSizeValues);
    settings.SetSizeUnit(TSizeUnit::suKilo);
    settings.SetIncludeUnits(false);
    EXPECT_EQ(settings.SizeFormat().SizeUnit, TSizeUnit::suKilo);
    EXPECT_EQ(settings.SizeFormat().IncludeUnit, TIncludeUnit::iuNoUnit);

    // Plain byte values need both conditions, the unit suByte and no unit text. With suDefault the
    // display format's suMega applies, so that row is not plain either.
    const struct {
        TSizeUnit unit;
        bool units, plain;
    } cases[] = {{TSizeUnit::suByte, false, true},
                 {TSizeUnit::suByte, true, false},
                 {TSizeUnit::suKilo, false, false},
                 {TSizeUnit::suDefault, false, false}};
    for (const auto& [unit, units, plain] : cases) {
        settings.SetSizeUnit(unit);
        settings.SetIncludeUnits(units);
        EXPECT_EQ(settings.UsePlainByteValues(), plain) << std::wstring(EnumName(unit)) << units;
    }
}

TEST(MediaSettingsTest, TheNineMediaRoundTripAndSelfAssignmentKeepsThem)
{
    const TOptionsFolder folder;
    const std::wstring file = folder.File(L"Settings.xml");
    TMediaOptions written;
    written.Settings(TMediaType::cmCSV).SetListSeparatorEnum(TListSeparatorType::lsSemicolon);
    written.Settings(TMediaType::cmHTML).SetSizeUnit(TSizeUnit::suGiga);
    written.Settings(TMediaType::cmTouchUI).SetIncludedObjectTypes({THierachicalObjectType::htFile});
    // Assigning to itself must not clear the target before reading the source; the values set
    // above are what the stored form below is checked against.
    written.Assign(written);
    EXPECT_EQ(written.Settings(TMediaType::cmHTML).SizeUnit(), TSizeUnit::suGiga);
    {
        // The inner scope ends the first store before a second one opens the same file, so the
        // later reads depend on what was saved.
        TXmlOptionsReaderWriter store(file, L"GlobalOptions", false, true, 0, true);
        written.WriteProperties(store, L"Media");
        ASSERT_TRUE(store.MoveToChildSection(L"Media", false));
        ASSERT_TRUE(store.MoveToChildSection(L"Items8", false));
        EXPECT_EQ(store.ReadObjectType(), L"TMediaSettings");
        // The set of object types is stored as one integer; with htFile alone it is 2.
        EXPECT_EQ(store.ReadInteger(L"IncludedObjectTypes", 0), 2);
        store.MoveToParentSection();
        ASSERT_TRUE(store.MoveToChildSection(L"Items4", false));
        // Items4 is the cmHTML entry. Its stored kind is overwritten with 99, which lies outside
        // the type, to provoke a conversion error on reading.
        store.WriteString(L"ListSeparatorEnum", L"99");
        store.MoveToFirstLevelSection();
        store.EnsureWriteSettings(false);
    }
    TXmlOptionsReaderWriter store(file, L"GlobalOptions", false, true, 0, true);
    int conversionErrors = 0;
    store.SetOnConvertException(
        [&](IOptionsReaderWriter&, std::wstring_view, const std::exception&) { ++conversionErrors; });
    TMediaOptions read;
    // Set before reading, so that a kept value can be told from one that was reset: the unusable
    // 99 must leave lsTab in place.
    read.Settings(TMediaType::cmHTML).SetListSeparatorEnum(TListSeparatorType::lsTab);
    read.ReadProperties(store, L"Media");
    EXPECT_EQ(read.Settings(TMediaType::cmCSV).ListSeparator(), L";");
    // The bad kind costs only that one property: the size unit of the same entry is still read,
    // and the handler is called exactly once.
    EXPECT_EQ(read.Settings(TMediaType::cmHTML).SizeUnit(), TSizeUnit::suGiga);
    EXPECT_EQ(read.Settings(TMediaType::cmHTML).ListSeparatorEnum(), TListSeparatorType::lsTab)
        << "a kind outside the type keeps the current one";
    EXPECT_EQ(conversionErrors, 1);
    EXPECT_EQ(read.Settings(TMediaType::cmTouchUI).IncludedObjectTypes(),
              THierachicalObjectTypes{THierachicalObjectType::htFile});

    TMediaOptions untouched;
    untouched.Settings(TMediaType::cmText).SetIncludeHeader(false);
    // A missing section changes nothing, so the header stays switched off instead of returning to
    // its default of true.
    untouched.ReadProperties(store, L"NoSuchSection");
    EXPECT_FALSE(untouched.Settings(TMediaType::cmText).IncludeHeader());
    EXPECT_EQ(store.ReadObjectType(), L"noClassname") << "the cursor stayed on the first level";
}

} // namespace zub
