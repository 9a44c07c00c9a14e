#include "foundation/columns/SizeFormat.h"

#include "foundation/columns/Texts.h"
#include "foundation/core/Exceptions.h"
#include "platform/runtime/Format.h"

#include <cmath>

namespace zub {

namespace {

double FixedDivisor(TSizeUnit pUnit)
{
    switch (pUnit) {
    case TSizeUnit::suByte:
        return 1;
    case TSizeUnit::suKilo:
        return 1024.0;
    case TSizeUnit::suMega:
    case TSizeUnit::suAuto:
        return 1048576.0;
    case TSizeUnit::suGiga:
        return 1073741824.0;
    case TSizeUnit::suTera:
        return 1099511627776.0;
    case TSizeUnit::suDefault:
        throw EInvalidArgumentValue(std::wstring(columns_text::cSuDefaultCannotFormat));
    }
    throw EUnknownEnumException::CreateForValue(pUnit);
}

} // namespace

std::wstring_view SizeUnitText(TSizeUnit pUnit)
{
    switch (pUnit) {
    case TSizeUnit::suByte:
        return columns_text::cBytes;
    case TSizeUnit::suKilo:
        return columns_text::cKilo;
    case TSizeUnit::suMega:
    case TSizeUnit::suAuto:
        return columns_text::cMega;
    case TSizeUnit::suGiga:
        return columns_text::cGiga;
    case TSizeUnit::suTera:
        return columns_text::cTera;
    case TSizeUnit::suDefault:
        return {};
    }
    throw EUnknownEnumException::CreateForValue(pUnit);
}

double TSizeFormat::FormatValue(int64_t pSize) const
{
    return static_cast<double>(pSize) / FixedDivisor(SizeUnit);
}

double TSizeFormat::FormatValue(int64_t pSize, TSizeUnit& pUsedUnit) const
{
    if (SizeUnit != TSizeUnit::suAuto) {
        const double value = FormatValue(pSize);
        pUsedUnit = SizeUnit;
        return value;
    }
    double value = static_cast<double>(pSize);
    pUsedUnit = TSizeUnit::suByte;
    while (std::fabs(value) >= 1000 && pUsedUnit < TSizeUnit::suTera) {
        value /= 1024;
        pUsedUnit = static_cast<TSizeUnit>(static_cast<int>(pUsedUnit) + 1);
    }
    return value;
}

std::wstring TSizeFormat::Format(int64_t pSize) const
{
    if (pSize == -1)
        return {};
    if (SizeUnit == TSizeUnit::suByte) {
        std::wstring text = zub::Format(L"%.0n", pSize);
        if (IncludeUnit != TIncludeUnit::iuNoUnit)
            text += columns_text::cBytes;
        return text;
    }
    TSizeUnit usedUnit = SizeUnit;
    const double value = FormatValue(pSize, usedUnit);
    const int decimals = usedUnit == TSizeUnit::suByte ? 0 : Decimals;
    if (IncludeUnit == TIncludeUnit::iuNoUnit)
        return zub::Format(L"%1.*n", decimals, value);
    return zub::Format(L"%1.*n%s", decimals, value, SizeUnitText(usedUnit));
}

} // namespace zub
