/*
 * Maps the file filters of the dialogs to output media and back. The two directions are not
 * inverses: ffXslt, ffExcelOpen and ffExcelSave lead to cmExcel, which leads back to ffExcelSave,
 * and ffPdf leads to cmPrinter, which has no filter. An unmapped filter raises an exception, while
 * an unmapped medium quietly yields ffUndefined and an empty set.
 */
#include "foundation/columns/FileFilter.h"

#include "foundation/core/Exceptions.h"

namespace zub {

TMediaType FileFilterToMediaType(TFileFilter pFilter)
{
    using enum TFileFilter;
    switch (pFilter) {
    case ffText:
        return TMediaType::cmText;
    case ffHtml:
        return TMediaType::cmHTML;
    case ffCsv:
        return TMediaType::cmCSV;
    case ffXml:
        return TMediaType::cmXML;
    case ffXslt:
    case ffExcelOpen:
    case ffExcelSave:
        return TMediaType::cmExcel;
    case ffPdf:
        return TMediaType::cmPrinter;
    default:
        throw EUnknownEnumException::CreateForValue(pFilter);
    }
}

TFileFilter MediaTypeToFileFilter(TMediaType pMedia, TFileFilters& pFilters)
{
    TFileFilter filter = TFileFilter::ffUndefined;
    switch (pMedia) {
    case TMediaType::cmExcel:
        filter = TFileFilter::ffExcelSave;
        break;
    case TMediaType::cmText:
        filter = TFileFilter::ffText;
        break;
    case TMediaType::cmHTML:
        filter = TFileFilter::ffHtml;
        break;
    case TMediaType::cmCSV:
        filter = TFileFilter::ffCsv;
        break;
    case TMediaType::cmXML:
        filter = TFileFilter::ffXml;
        break;
    default:
        pFilters = {};
        return filter;
    }
    pFilters = {filter, TFileFilter::ffAllFiles};
    return filter;
}

void MediaTypesToFileFilters(TMediaTypes pMediaTypes, TFileFilters& pFilters)
{
    pFilters = {};
    for (const TMediaType media : pMediaTypes.Members()) {
        TFileFilters filters;
        MediaTypeToFileFilter(media, filters);
        // Media without a filter add nothing, and the shared ffAllFiles appears once: cmText and
        // cmCSV together give ffText, ffCsv and ffAllFiles.
        pFilters = pFilters + filters;
    }
}

} // namespace zub
