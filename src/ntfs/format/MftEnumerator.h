/// The interface of the two readers of a volume's file table: each yields the volume's items one record at a time.
#pragma once

#include "ntfs/format/MftItemData.h"

#include <cstdint>

namespace zub {

/// What a reader is asked for at creation; only the control-code reader takes options.
struct TMftEnumOptions {
    /// The control-code reader's enumeration reads every record in full (names, dates, sizes, hard links).
    bool includeHardlinks = false;

    bool operator==(const TMftEnumOptions&) const = default;
};

/// A reader of one volume's file table. It belongs to one thread; the item behind a returned PMftItemData is valid
/// until the next Next.
class IMftEnumerator {
public:
    virtual ~IMftEnumerator() = default;

    /// Advances to the next item; false at the end.
    virtual bool Next() = 0;
    /// Whether the reader could be set up; Next must not be called otherwise.
    virtual bool IsInitialized() const = 0;
    /// The record number of the root folder, always 5.
    virtual int64_t GetDriveMftRecordNumber() const = 0;
    virtual int64_t GetCurrentMftRecordNumber() const = 0;
    /// The last Windows error code the reader recorded.
    virtual uint32_t GetLastErrorCode() const = 0;
    /// The names of the current item, DOS short names excluded.
    virtual int GetNumberOfHardlinks() const = 0;
    virtual TMftEnumOptions GetOptions() const = 0;
    /// The current item under its name number pPosition, nullptr from GetNumberOfHardlinks on. Callers visit
    /// 0, 1, ... in ascending order and copy each item before asking for the next: after a position from 1 on the
    /// first name is no longer available.
    virtual PMftItemData GetItemEntry(int pPosition) = 0;
};

} // namespace zub
