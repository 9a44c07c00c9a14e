/*
 * Pins down the fixed tables behind report columns: captions, XML tag names, per-medium defaults
 * and the mapping between media and file filters. A column holds one settings entry per medium,
 * and the tests reach these entries through the column or through its collection. Failing lookups
 * come in two kinds, an exception for a value without an entry and a false result for an unknown
 * tag, and the tests tell them apart. Copies are checked for equal content and for separate
 * storage, because a column owns settings that callers may change.
 */
#include <gtest/gtest.h>

#include "foundation/columns/Column.h"
#include "foundation/columns/FileFilter.h"
#include "foundation/core/Exceptions.h"
#include "platform/runtime/PropertyAccess.h"
#include "platform/runtime/TypeErrors.h"

namespace zub {

namespace {

using enum TViewType;
using enum TMediaType;

} // namespace

TEST(ColumnTest, CaptionsTagsAndGroups)
{
    EXPECT_EQ(GetViewTypeCaption(vt_Size, false), L"Size");
    EXPECT_EQ(GetViewTypeCaption(vt_Size, true), L"Real Size");
    EXPECT_EQ(GetViewTypeCaption(vt_PathWithoutName, false), L"Path");
    EXPECT_EQ(GetViewTypeCaption(vt_PathWithoutName, true), L"Path (Without Name)");
    EXPECT_EQ(GetViewTypeCaption(vt_Description, true), L"Description");
    // These view types are valid but have no caption. The message must end with the enumerator's
    // name, so the exception is caught and its text compared instead of only testing its type.
    for (const TViewType noCaption : {vt_UserQuotaUsage, vt_UserQuotaLimit, vt_LongHintText}) {
        try {
            (void)GetViewTypeCaption(noCaption, false);
            FAIL() << std::wstring(EnumName(noCaption));
        } catch (const EUnknownEnumException& error) {
            EXPECT_EQ(error.Message(),
                      L"Unexpected flag found for enum type TViewType: " + std::wstring(EnumName(noCaption)));
        }
    }
    // A number cast to the enum raises another exception type than a known view type without a
    // caption, so callers can tell the two cases apart.
    EXPECT_THROW((void)GetViewTypeCaption(static_cast<TViewType>(60), false), EInvalidEnumArgumentException);

    // The tag differs from the enumerator's name. The table below reads the same spelling back, so
    // writing and reading must change together.
    EXPECT_EQ(TColumn::ViewTypeToXMLTagName(vt_CurrentDate), L"CurrentData");
    EXPECT_EQ(TColumn::ViewTypeToXMLTagName(vt_Description), L"Description");
    EXPECT_THROW((void)TColumn::ViewTypeToXMLTagName(vt_Size), EUnknownEnumException);
    // Reading ignores ASCII case, as "dirlevel" and "CURRENTDATA" show, but the dotted capital I
    // (U+0130) must not match a plain i. "Description" is written as a tag yet is not found when
    // read, and a failed lookup sets the result to vt_Name.
    const struct {
        const wchar_t* tag;
        bool found;
        TViewType viewType;
    } tags[] = {
        {L"dirlevel", true, vt_DirLevel},
        {L"CURRENTDATA", true, vt_CurrentDate},
        {L"Percent", true, vt_Percent},
        {L"ErrorMessage", true, vt_Error},
        {L"Description", false, vt_Name},
        {L"SizeChange", false, vt_Name},
        {L"", false, vt_Name},
        {L"D\u0130RLEVEL", false, vt_Name},
    };
    for (const auto& [tag, found, viewType] : tags) {
        // Starts at a value that no row expects, so a lookup that left the result untouched would
        // be noticed.
        TViewType result = vt_Cost;
        EXPECT_EQ(TColumn::GetViewTypeByXMLTagName(tag, result), found) << tag;
        EXPECT_EQ(result, viewType) << tag;
    }
    // Every tag that is read back names the view type it was written for.
    for (int i = 0; i < cViewTypeCount; ++i) {
        const auto viewType = static_cast<TViewType>(i);
        TViewType back = vt_Cost;
        try {
            // Two kinds of view type are passed over: those that throw because they have no tag to
            // write, and those whose tag is not found when read.
            if (TColumn::GetViewTypeByXMLTagName(TColumn::ViewTypeToXMLTagName(viewType), back)) {
                EXPECT_EQ(back, viewType);
            }
        } catch (const EUnknownEnumException&) {
        }
    }

    EXPECT_TRUE(IsDateViewType(vt_OfficeLastSaveDate));
    EXPECT_FALSE(IsDateViewType(vt_Size));
    EXPECT_TRUE(IsPercentViewType(vt_SizeChangePercent));
    EXPECT_TRUE(IsTextViewType(vt_LinkTarget));
    EXPECT_FALSE(IsTextViewType(vt_UserFullName));
}

TEST(ColumnTest, DefaultLayoutPerMedium)
{
    const struct {
        TViewType viewType;
        TAlignment alignment;
    } columns[] = {
        {vt_CompressionRate, TAlignment::taCenter},
        {vt_UserFullName, TAlignment::taRightJustify},
        {vt_Annotation, TAlignment::taLeftJustify},
    };
    // The default order in every medium is the enumerator's number, so inserting a view type in
    // the middle of the enum moves the default position of those behind it.
    for (const auto& [viewType, alignment] : columns) {
        const TColumn column(viewType);
        EXPECT_EQ(column.Alignment(), alignment) << std::wstring(EnumName(viewType));
        ASSERT_EQ(column.Media().Count(), cMediaTypeCount);
        for (int media = 0; media < cMediaTypeCount; ++media)
            EXPECT_EQ(column.Media(static_cast<TMediaType>(media)).Order(), static_cast<int>(viewType));
    }

    const TColumn fullPath(vt_FullPath), folders(vt_Folders), name(vt_Name);
    for (int i = 0; i < cMediaTypeCount; ++i) {
        const auto media = static_cast<TMediaType>(i);
        // The full path and the name are opposites: the name shows on screen and printer, the full
        // path in the other media. Folders show in XML alone.
        const bool screenOrPrinter = media == cmScreen || media == cmPrinter;
        EXPECT_EQ(fullPath.Media(media).Visible(), !screenOrPrinter) << std::wstring(EnumName(media));
        EXPECT_EQ(name.Media(media).Visible(), screenOrPrinter) << std::wstring(EnumName(media));
        EXPECT_EQ(folders.Media(media).Visible(), media == cmXML) << std::wstring(EnumName(media));
        // The printer has its own widths, and they are no fixed multiple of the others: 300
        // becomes 600, but 60 becomes 110.
        EXPECT_EQ(fullPath.Media(media).Width(), media == cmPrinter ? 600 : 300);
        EXPECT_EQ(folders.Media(media).Width(), media == cmPrinter ? 110 : 60);
    }
    EXPECT_EQ(TColumn(vt_MD5).Media(cmPrinter).Width(), 170);
    EXPECT_EQ(TColumn(vt_MD5).Media(cmExcel).Width(), 100);
    EXPECT_EQ(TColumn(vt_Hardlinks).Media(cmText).Width(), 80);
    EXPECT_EQ(TColumn(vt_Size).Media(cmMail).Visible(), true);
    EXPECT_EQ(TColumn(vt_Annotation).Media(cmTouchUI).Visible(), false);

    TColumnInfoCollection widths(vt_Name);
    widths.Items(cmScreen).SetWidth(100);
    // The report width is scaled from the screen width. 100 gives 42, but 150 gives 64 and not 63,
    // so the factor is not a flat 0.42.
    EXPECT_EQ(widths.Items(cmScreen).FastReportWidth(), 42);
    widths.Items(cmScreen).SetWidth(150);
    EXPECT_EQ(widths.Items(cmScreen).FastReportWidth(), 64);
}

TEST(ColumnTest, CopiesAndComparesLayouts)
{
    TColumn source(vt_Size);
    // The changed values differ from the defaults, so a copy that merely built a new column for
    // vt_Size would fail below.
    source.Media(cmPrinter).SetWidth(999);
    source.Media(cmScreen).SetOrder(7);
    source.SetAlignment(TAlignment::taCenter);

    const TColumn copy(source);
    EXPECT_EQ(copy.ViewType(), vt_Size);
    EXPECT_EQ(copy.Alignment(), TAlignment::taCenter);
    EXPECT_TRUE(copy.Media().IsEqual(source.Media()));
    // The copy needs a collection of its own; with a shared one, a change to the copy would alter
    // the source.
    EXPECT_NE(&copy.Media(), &source.Media());

    TColumnInfoCollection other(source.Media());
    other.Items(cmPrinter).SetWidth(998);
    EXPECT_FALSE(other.IsEqual(source.Media()));
    // Given a medium, the comparison looks at that entry alone, so the differing printer width
    // does not count for the screen.
    EXPECT_TRUE(other.IsEqual(source.Media(), cmScreen));

    // Assigning to itself changes nothing.
    source.Assign(source);
    // Assigning by clearing first and copying afterwards would leave an empty collection here.
    EXPECT_EQ(source.Media().Count(), cMediaTypeCount);
    EXPECT_EQ(source.Media(cmPrinter).Width(), 999);
    source.Media().Assign(source.Media());
    EXPECT_EQ(source.Media().Count(), cMediaTypeCount);

    TColumn target(vt_Name);
    target.Assign(source);
    EXPECT_EQ(target.ViewType(), vt_Size);
    EXPECT_EQ(target.Media(cmScreen).Order(), 7);
    // A collection is no source a column can be assigned from, and this is reported by an
    // exception.
    EXPECT_THROW(target.Assign(source.Media()), EConvertError);

    // The stored properties are those a column is saved with.
    std::vector<std::wstring> names;
    for (const TPropertyInfo* property : PropertiesOf(ClassInfoOf<TColumn>()))
        names.emplace_back(property->Name());
    // The list is compared with its order, so a property added to or renamed in TColumn has to be
    // changed here too.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Alignment", L"Media", L"ViewType"}));
    RegisterColumnClasses();
    // Addresses are compared: the registry must hand out the same class info object that
    // ClassInfoOf returns.
    EXPECT_EQ(TClassRegistry::Find(L"TColumn"), &ClassInfoOf<TColumn>());
    EXPECT_EQ(TClassRegistry::Find(L"TColumnInfo"), &ClassInfoOf<TColumnInfo>());
}

TEST(ColumnTest, FileFiltersAndMedia)
{
    using enum TFileFilter;
    // Several filters share a medium, so the way back cannot restore them: the three Excel filters
    // lead to cmExcel, which gives ffExcelSave, and ffPdf leads to cmPrinter, which gives
    // ffUndefined.
    const struct {
        TFileFilter filter;
        TMediaType media;
    } exports[] = {{ffText, cmText},  {ffHtml, cmHTML},       {ffCsv, cmCSV},         {ffXml, cmXML},
                   {ffXslt, cmExcel}, {ffExcelOpen, cmExcel}, {ffExcelSave, cmExcel}, {ffPdf, cmPrinter}};
    for (const auto& [filter, media] : exports)
        EXPECT_EQ(FileFilterToMediaType(filter), media) << std::wstring(EnumName(filter));
    EXPECT_THROW((void)FileFilterToMediaType(ffPng), EUnknownEnumException);

    TFileFilters filters;
    EXPECT_EQ(MediaTypeToFileFilter(cmExcel, filters), ffExcelSave);
    EXPECT_EQ(filters, (TFileFilters{ffExcelSave, ffAllFiles}));
    // The set still holds the Excel filters from the call before, so this also shows that the
    // output is replaced and not added to.
    EXPECT_EQ(MediaTypeToFileFilter(cmPrinter, filters), ffUndefined);
    EXPECT_TRUE(filters.IsEmpty());
    // A medium without a file filter, such as cmScreen here or cmMail below, adds nothing.
    // ffAllFiles joins the others, but an empty list of media gives an empty set.
    MediaTypesToFileFilters({cmScreen, cmCSV}, filters);
    EXPECT_EQ(filters, (TFileFilters{ffAllFiles, ffCsv}));
    MediaTypesToFileFilters({cmXML, cmText, cmMail}, filters);
    EXPECT_EQ(filters, (TFileFilters{ffAllFiles, ffXml, ffText}));
    MediaTypesToFileFilters({}, filters);
    EXPECT_TRUE(filters.IsEmpty());
}

} // namespace zub
