// One information column as a list or report lays it out: its view type, alignment and, for each of the nine output
// media, whether it is shown, how wide it is and where it stands.
#pragma once

#include "foundation/columns/ViewType.h"
#include "platform/runtime/Collection.h"
#include "platform/runtime/PropertyInfo.h"

#include <memory>

namespace zub {

/// The layout of one column on one medium.
class TColumnInfo : public TCollectionItem {
    ZUB_PERSISTENT(TColumnInfo, TCollectionItem)
public:
    TColumnInfo() = default;
    static const TPropertyTable& Properties();

    /// The default layout of pViewType on pMedia: its ordinal as order, and the catalogue's visibility and width.
    void Init(TViewType pViewType, TMediaType pMedia);
    /// From a TColumnInfo: Visible, Width and Order; other sources go to the inherited assignment.
    void Assign(const TPersistent& pSource) override;

    bool Visible() const noexcept { return fVisible; }
    void SetVisible(bool pValue) noexcept { fVisible = pValue; }
    /// Pixels.
    int32_t Width() const noexcept { return fWidth; }
    void SetWidth(int32_t pValue) noexcept { fWidth = pValue; }
    /// The position among the medium's columns, from 0.
    int32_t Order() const noexcept { return fOrder; }
    void SetOrder(int32_t pValue) noexcept { fOrder = pValue; }
    /// The width in the units of the printed report layout: Width x 0.425, halves to even.
    int32_t FastReportWidth() const;

private:
    bool fVisible = false;
    int32_t fWidth = 0;
    int32_t fOrder = 0;
};

/// Exactly one TColumnInfo per medium, at the medium's ordinal.
class TColumnInfoCollection : public TCollectionOf<TColumnInfo> {
    ZUB_PERSISTENT(TColumnInfoCollection, TCollection)
public:
    /// Empty; the stored form fills it.
    TColumnInfoCollection() = default;
    /// The nine default layouts of pViewType.
    explicit TColumnInfoCollection(TViewType pViewType);
    /// A copy of pSource.
    explicit TColumnInfoCollection(const TColumnInfoCollection& pSource);

    /// Raises EListError when the collection has no item for the medium.
    TColumnInfo& Items(TMediaType pMedia) const { return Item(static_cast<int>(pMedia)); }
    /// From a TColumnInfoCollection: cleared, then a copy of each of the source's items, medium by medium.
    void Assign(const TPersistent& pSource) override;
    /// Same number of items, and the same layout on every medium.
    bool IsEqual(const TColumnInfoCollection& pValue) const;
    bool IsEqual(const TColumnInfoCollection& pValue, TMediaType pMedia) const;
};

/// A column of a list or report.
class TColumn : public TPersistent {
    ZUB_PERSISTENT(TColumn, TPersistent)
public:
    /// vt_Name with its default layout, so that a stored column can be made by name.
    TColumn() : TColumn(TViewType::vt_Name) {}
    explicit TColumn(TViewType pViewType);
    explicit TColumn(const TColumn& pColumn);
    static const TPropertyTable& Properties();

    /// Sets the view type, its default alignment and nine fresh default layouts.
    void InitViewType(TViewType pViewType);
    /// From a TColumn: alignment, view type and a copy of the layouts; other sources go to the inherited assignment.
    void Assign(const TPersistent& pSource) override;

    TAlignment Alignment() const noexcept { return fAlignment; }
    void SetAlignment(TAlignment pValue) noexcept { fAlignment = pValue; }
    TViewType ViewType() const noexcept { return fViewType; }
    void SetViewType(TViewType pValue) noexcept { fViewType = pValue; }
    TColumnInfoCollection& Media() const noexcept { return *fMedia; }
    TColumnInfo& Media(TMediaType pMedia) const { return fMedia->Items(pMedia); }
    /// The short and the long caption; raise for the view types without one.
    std::wstring_view Header() const { return GetViewTypeCaption(fViewType, false); }
    std::wstring_view Hint() const { return GetViewTypeCaption(fViewType, true); }

    static std::wstring_view ViewTypeToXMLTagName(TViewType pViewType) { return zub::ViewTypeToXMLTagName(pViewType); }
    static bool GetViewTypeByXMLTagName(std::wstring_view pTagName, TViewType& pViewType) noexcept
    {
        return zub::GetViewTypeByXMLTagName(pTagName, pViewType);
    }

private:
    TAlignment fAlignment = TAlignment::taLeftJustify;
    std::unique_ptr<TColumnInfoCollection> fMedia;
    TViewType fViewType = TViewType::vt_Name;
};

/// Makes TColumnInfo, TColumnInfoCollection and TColumn known by their class names; part of the start-up list.
void RegisterColumnClasses();

/// The per-object cache of column texts that the file-information layer keeps.
class IMetaDataCache {
public:
    virtual ~IMetaDataCache() = default;
    virtual void AddToCache(TViewType pViewType, std::wstring_view pValue) = 0;
    virtual void Invalidate() = 0;
    virtual std::wstring GetMetaData(std::wstring_view pFullPath, TViewType pViewType, bool pAllowAsyncCalculation,
                                     bool pQueryDataIfNotCached) = 0;
};

} // namespace zub
