// The options that the result presenter reads and sets, behind an interface of their own: the result rows' headers
// and the program's options are kept apart, and the presenter's logic runs in tests against plain values.
#pragma once

#include "foundation/columns/SizeFormat.h"
#include "foundation/text/DateUtils.h"

#include <memory>

namespace zub {

/// Main thread only.
class IResultOptions {
public:
    virtual ~IResultOptions() = default;
    virtual bool IncludeFiles() const = 0;
    virtual bool IncludeFolders() const = 0;
    /// The list is sorted after each finished search item.
    virtual bool AutoSort() const = 0;
    virtual TSizeFormat SizeFormat() const = 0;
    virtual TDateFormat DateTimeFormat() const = 0;
    /// Also switches the date texts of all result rows.
    virtual void SetDateTimeFormat(TDateFormat pValue) = 0;
    virtual void SetSizeUnit(TSizeUnit pValue) = 0;
};

/// The program's options (the global options' instance).
std::unique_ptr<IResultOptions> CreateResultOptions();

} // namespace zub
