/*
 * Works out the default layout of a column for each output medium and copies, compares and
 * registers those layouts. A TColumn owns one collection; the collection's constructor adds one
 * item per medium, and each item takes its visibility and width from the rules and tables at the
 * top. An item does not record its medium: its position in the collection is the sole link, so
 * items must be added in the order of the media ordinals. The Assign methods copy from an object
 * of their own type and pass other sources to the base class.
 */
#include "foundation/columns/Column.h"

#include "platform/runtime/NumberText.h"

namespace zub {

namespace {

using enum TViewType;
using enum TMediaType;

constexpr TViewTypes cVisibleEverywhere{vt_Size,       vt_Alloc,        vt_Percent, vt_Files,
                                        vt_LastChange, vt_CreationDate, vt_Owner,   vt_Attributes};
constexpr TViewTypes cVisibleInXmlOnly{vt_Folders, vt_LastAccess, vt_Error};

// The two sets are tested before the switch, and a view type named in neither starts hidden on
// every medium. The rules for vt_Name and vt_FullPath are exact opposites, so each medium starts
// with one of the two visible: the name on screen and printer, the full path elsewhere.
bool DefaultVisible(TViewType pViewType, TMediaType pMedia)
{
    if (cVisibleEverywhere.Contains(pViewType))
        return true;
    if (cVisibleInXmlOnly.Contains(pViewType))
        return pMedia == cmXML;
    switch (pViewType) {
    case vt_Name:
        return pMedia == cmScreen || pMedia == cmPrinter;
    case vt_FullPath:
        return pMedia != cmScreen && pMedia != cmPrinter;
    case vt_Annotation:
        return pMedia == cmScreen;
    default:
        return false;
    }
}

struct TWidthRow {
    int32_t fWidth;
    TViewTypes fViewTypes;
};

// The search runs from the top and the first row that contains the view type wins, so a type
// should stand in one row. On the printer vt_Size gets 180, while vt_LastChange is in no row and
// gets cPrinterOtherWidth, 170.
const TWidthRow cPrinterWidths[] = {
    {600, {vt_FullPath, vt_PathWithoutName, vt_Error}},
    {500, {vt_Name, vt_Permissions, vt_Annotation}},
    {400, {vt_InheritPermissions}},
    {260, {vt_Owner, vt_OfficeAuthor}},
    {250, {vt_OwnPermissions}},
    {200, {vt_UserFullName, vt_UserComment}},
    {180, {vt_Size, vt_Alloc, vt_CDSize, vt_CompressionRate, vt_AverageFileSize, vt_ADS, vt_Cost}},
    {160, {vt_Percent}},
    {150, {vt_Wasted}},
    {110, {vt_Files, vt_Folders, vt_DirLevel, vt_Hardlinks}},
};
constexpr int32_t cPrinterOtherWidth = 170;

// Serves the screen and also the media other than the printer. vt_Size has no row here and falls
// back to 100.
const TWidthRow cScreenWidths[] = {
    {300, {vt_FullPath, vt_Error, vt_Annotation}},
    {260, {vt_PathWithoutName, vt_Permissions, vt_InheritPermissions}},
    {160, {vt_UserFullName, vt_UserComment, vt_OwnPermissions}},
    {150, {vt_Name}},
    {80,
     {vt_Wasted, vt_LastChange, vt_LastAccess, vt_CreationDate, vt_Attributes, vt_FileType, vt_Version, vt_CurrentDate,
      vt_Hardlinks, vt_OfficeLastSaveDate}},
    {60, {vt_Files, vt_Folders, vt_DirLevel}},
};
constexpr int32_t cScreenOtherWidth = 100;

int32_t DefaultWidth(TViewType pViewType, TMediaType pMedia)
{
    const bool printer = pMedia == cmPrinter;
    // The tables differ in length and so in array type; viewing both as spans gives the
    // conditional expression one type to loop over.
    for (const TWidthRow& row : printer ? std::span<const TWidthRow>(cPrinterWidths) : std::span(cScreenWidths))
        if (row.fViewTypes.Contains(pViewType))
            return row.fWidth;
    return printer ? cPrinterOtherWidth : cScreenOtherWidth;
}

} // namespace

const TPropertyTable& TColumnInfo::Properties()
{
    static const TPropertyTable table{
        Property<&TColumnInfo::fVisible>(L"Visible"),
        Property<&TColumnInfo::fWidth>(L"Width"),
        Property<&TColumnInfo::fOrder>(L"Order"),
    };
    return table;
}

void TColumnInfo::Init(TViewType pViewType, TMediaType pMedia)
{
    // The ordinal doubles as the starting position, so reordering the enumerators of TViewType
    // also reorders the default columns.
    fOrder = static_cast<int32_t>(pViewType);
    fVisible = DefaultVisible(pViewType, pMedia);
    fWidth = DefaultWidth(pViewType, pMedia);
}

void TColumnInfo::Assign(const TPersistent& pSource)
{
    if (const auto* source = dynamic_cast<const TColumnInfo*>(&pSource)) {
        fVisible = source->fVisible;
        fWidth = source->fWidth;
        fOrder = source->fOrder;
    } else
        TCollectionItem::Assign(pSource);
}

int32_t TColumnInfo::FastReportWidth() const
{
    // A width of 100 gives 42.5 and becomes 42, while 60 gives 25.5 and becomes 26.
    return static_cast<int32_t>(RoundHalfEven(fWidth * 0.425));
}

TColumnInfoCollection::TColumnInfoCollection(TViewType pViewType)
{
    // Items() indexes by the medium's ordinal, so this loop has to start at 0 and leave no gap.
    for (int media = 0; media < cMediaTypeCount; ++media)
        Add().Init(pViewType, static_cast<TMediaType>(media));
}

// The base starts out empty instead of being copied, and Assign then creates items that belong to
// this collection.
TColumnInfoCollection::TColumnInfoCollection(const TColumnInfoCollection& pSource) : TCollectionOf<TColumnInfo>()
{
    Assign(pSource);
}

void TColumnInfoCollection::Assign(const TPersistent& pSource)
{
    const auto* source = dynamic_cast<const TColumnInfoCollection*>(&pSource);
    if (!source) {
        TCollection::Assign(pSource);
        return;
    }
    // Without this test Clear would remove the items that the loop is about to read.
    if (source == this)
        return;
    Clear();
    // The source needs an item for every medium. Items raises EListError for a missing one, and by
    // then the old items here are already gone.
    for (int media = 0; media < cMediaTypeCount; ++media)
        Add().Assign(source->Items(static_cast<TMediaType>(media)));
}

bool TColumnInfoCollection::IsEqual(const TColumnInfoCollection& pValue) const
{
    if (Count() != pValue.Count())
        return false;
    for (int media = 0; media < cMediaTypeCount; ++media)
        if (!IsEqual(pValue, static_cast<TMediaType>(media)))
            return false;
    return true;
}

bool TColumnInfoCollection::IsEqual(const TColumnInfoCollection& pValue, TMediaType pMedia) const
{
    const TColumnInfo& mine = Items(pMedia);
    const TColumnInfo& theirs = pValue.Items(pMedia);
    return mine.Order() == theirs.Order() && mine.Visible() == theirs.Visible() && mine.Width() == theirs.Width();
}

TColumn::TColumn(TViewType pViewType)
{
    InitViewType(pViewType);
}

TColumn::TColumn(const TColumn& pColumn) : TPersistent()
{
    // fMedia is still null at this point; Assign creates the collection before it copies into it.
    Assign(pColumn);
}

const TPropertyTable& TColumn::Properties()
{
    static const TPropertyTable table{
        Property<&TColumn::fAlignment>(L"Alignment"),
        Property<&TColumn::fMedia>(L"Media"),
        Property<&TColumn::fViewType>(L"ViewType"),
    };
    return table;
}

// Replaces the whole collection, so references taken earlier from Media() become invalid.
// SetViewType, in contrast, changes the type alone and keeps alignment and layouts. The text test
// comes before the percent test, and types that pass neither are right-aligned.
void TColumn::InitViewType(TViewType pViewType)
{
    fViewType = pViewType;
    fAlignment = IsTextViewType(pViewType)      ? TAlignment::taLeftJustify
                 : IsPercentViewType(pViewType) ? TAlignment::taCenter
                                                : TAlignment::taRightJustify;
    fMedia = std::make_unique<TColumnInfoCollection>(pViewType);
}

void TColumn::Assign(const TPersistent& pSource)
{
    const auto* source = dynamic_cast<const TColumn*>(&pSource);
    if (!source) {
        TPersistent::Assign(pSource);
        return;
    }
    // Assigning a column to itself keeps it as it is.
    if (source == this)
        return;
    fAlignment = source->fAlignment;
    fViewType = source->fViewType;
    // A column under copy construction has no collection yet. An existing one is kept and
    // refilled, so a reference to the collection stays valid although its items are replaced.
    if (!fMedia)
        fMedia = std::make_unique<TColumnInfoCollection>();
    fMedia->Assign(*source->fMedia);
}

void RegisterColumnClasses()
{
    TClassRegistry::Register<TColumnInfo>();
    TClassRegistry::Register<TColumnInfoCollection>();
    TClassRegistry::Register<TColumn>();
}

} // namespace zub
