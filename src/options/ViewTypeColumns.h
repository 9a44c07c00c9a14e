// The column table of a list or report: one column per view type, each with its layout on the nine output media,
// a cached display order per medium, and its stored form in the options.
#pragma once

#include "foundation/columns/Column.h"
#include "foundation/core/OptionsReaderWriter.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zub {

/// What the table takes from the options of the program family. Set at start-up; without it the default screen
/// medium is cmScreen and no header names a percent base.
class IColumnOptions {
public:
    virtual ~IColumnOptions() = default;
    virtual TMediaType DefaultScreenMediaType() const = 0;
    /// The base of "% of Parent" columns; nullopt when the options are not those of a disk-space program.
    virtual std::optional<TViewType> DefaultViewTypeForPercent() const = 0;
};

class TViewTypeColumns;

/// Steps through the columns of a table: with pEnabledOnly, the visible columns of a medium in display order;
/// otherwise every column, by GetViewTypeByColumnIndex 0, 1, 2 (the screen order, whatever the medium).
class TViewTypeColumnsEnumerator {
public:
    TViewTypeColumnsEnumerator(const TViewTypeColumns& pColumns, TMediaType pMediaType, bool pEnabledOnly);
    bool MoveNext();
    TColumn& GetCurrent() const;

    /// A range for range-for loops.
    struct TIterator {
        TViewTypeColumnsEnumerator* fEnumerator;
        bool fAtEnd;
        TColumn& operator*() const { return fEnumerator->GetCurrent(); }
        TIterator& operator++()
        {
            fAtEnd = !fEnumerator->MoveNext();
            return *this;
        }
        bool operator!=(const TIterator& pOther) const { return fAtEnd != pOther.fAtEnd; }
    };
    TIterator begin() { return {this, !MoveNext()}; }
    TIterator end() { return {this, true}; }

private:
    const TViewTypeColumns& fColumns;
    TMediaType fMediaType;
    bool fEnabledOnly;
    int fCurrentIndex = -1;
};

/// Owns its columns. Not thread-safe: the options and their controls live on the main thread.
class TViewTypeColumns : public IZubSerializable {
public:
    static constexpr std::wstring_view cClassName = L"TViewTypeColumns";

    /// Empty, then Initialize(false).
    TViewTypeColumns();
    /// A copy of pColumns; Initialize is not called.
    explicit TViewTypeColumns(const TViewTypeColumns& pColumns);
    TViewTypeColumns& operator=(const TViewTypeColumns&) = delete;
    ~TViewTypeColumns() override = default;

    /// Makes the table a copy of pColumns (assigning a table to itself changes nothing).
    void Assign(const TViewTypeColumns& pColumns);
    /// A hook for descendants that fill the table; does nothing here.
    virtual void Initialize(bool pForce);
    /// The name the table is stored under: its own class's name, so a descendant overrides it.
    virtual std::wstring_view ClassName() const { return cClassName; }

    /// Where the table takes its default screen medium and percent base from; nullptr for the defaults. Not owned.
    static void SetOptions(const IColumnOptions* pOptions) noexcept;
    static TMediaType DefaultScreenMediaType();
    static std::optional<TViewType> DefaultViewTypeForPercent();

    // The table
    /// Adds a column with the default layout of pViewType, or replaces the one there is.
    TColumn& Add(TViewType pViewType);
    TColumn& Add(std::unique_ptr<TColumn> pColumn);
    void Remove(TViewType pViewType);
    void Clear();
    bool Contains(TViewType pViewType) const { return fColumns.contains(pViewType); }
    int Count() const noexcept { return static_cast<int>(fColumns.size()); }
    /// Raises EListError "Item not found" for a view type the table does not hold.
    TColumn& Column(TViewType pViewType) const;
    /// The view types in the table, in ordinal order.
    std::vector<TViewType> ViewTypes() const;

    TViewTypes HiddenAtStartup() const noexcept { return fHiddenAtStartup; }
    void SetHiddenAtStartup(TViewTypes pValue) noexcept { fHiddenAtStartup = pValue; }
    TViewTypes ViewTypesWithRelatedValue() const noexcept { return fViewTypesWithRelatedValue; }

    // Order and look-up
    int GetColumnCount(TMediaType pMediaType) const;
    /// The view type at a display position among the visible columns of the medium; EListError beyond them.
    TViewType GetColumnPosition(TMediaType pMediaType, int pPosition) const;
    TColumnInfo& GetColumnInfo(TMediaType pMediaType, int pPosition) const;
    /// The first view type whose order on the default screen medium is pColumnIndex; vt_Name when none has it.
    TViewType GetViewTypeByColumnIndex(int pColumnIndex) const;
    void InvalidateColumnOrder() const noexcept { fColumnOrder.clear(); }
    TViewTypeColumnsEnumerator GetEnumerator(TMediaType pMediaType, bool pEnabledOnly) const
    {
        return TViewTypeColumnsEnumerator(*this, pMediaType, pEnabledOnly);
    }
    /// On every medium of pMediaTypes (all when empty) where neither growth column is visible, both become
    /// visible. Both must be in the table.
    void EnsureSizeGrowthColumns(TMediaTypes pMediaTypes);

    /// The header of a column: its short caption, followed by the percent base's short caption in brackets for a
    /// view type with a related value when the options name a percent base ("% of Parent (Allocated)").
    std::wstring HeaderText(const TColumn& pColumn) const;

    // Stored form
    /// Erases the section and writes every column as "Items" + its view type's ordinal.
    void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix) override;
    /// Reads the columns the table holds from their sections, hides those of HiddenAtStartup on the default screen
    /// medium, and repairs the orders of every medium to 0, 1, 2, ...
    void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix) override;
    /// Makes the orders of one medium 0, 1, 2, ... without gaps or repeats. Negative orders count as 0; of two
    /// columns with one order the smaller view-type ordinal keeps it.
    void NormalizeOrders(TMediaType pMediaType);

private:
    friend class TViewTypeColumnsEnumerator;
    const std::vector<TViewType>& ColumnOrder(TMediaType pMediaType) const;

    std::map<TViewType, std::unique_ptr<TColumn>> fColumns;
    mutable TMediaType fCurrentColumnOrderMediaType = TMediaType::cmScreen;
    mutable std::vector<TViewType> fColumnOrder;
    TViewTypes fHiddenAtStartup;
    TViewTypes fViewTypesWithRelatedValue;
};

} // namespace zub
