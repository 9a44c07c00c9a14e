// The file types of the open and save dialogs, and which output medium an export to each of them is laid out for.
#pragma once

#include "foundation/columns/ViewType.h"

namespace zub {

/// The ordinals are stored with the export settings.
enum class TFileFilter : uint8_t {
    ffAllFiles,
    ffSupported,
    ffText,
    ffHtml,
    ffSQL,
    ffCSS,
    ffEml,
    ffMsg,
    ffCsv,
    ffXml,
    ffXslt,
    ffRtf,
    ffPng,
    ffJpeg,
    ffBmp,
    ffGif,
    ffZip,
    ffPdf,
    ffBatch,
    ffExec,
    ffExcelOpen,
    ffExcelSave,
    ffWord,
    ffPowerPoint,
    ffPublisher,
    ffAccess,
    ffMdb,
    ffFireBird,
    ffUndefined,
};
ZUB_ENUM_INFO(TFileFilter, ffAllFiles, ffSupported, ffText, ffHtml, ffSQL, ffCSS, ffEml, ffMsg, ffCsv, ffXml, ffXslt,
              ffRtf, ffPng, ffJpeg, ffBmp, ffGif, ffZip, ffPdf, ffBatch, ffExec, ffExcelOpen, ffExcelSave, ffWord,
              ffPowerPoint, ffPublisher, ffAccess, ffMdb, ffFireBird, ffUndefined)
using TFileFilters = TEnumSet<TFileFilter>;

/// Raises the EUnknownEnumException of TFileFilter for a filter that no medium exports to.
TMediaType FileFilterToMediaType(TFileFilter pFilter);
/// The save filter of a medium, and in pFilters that filter with ffAllFiles; ffUndefined and no filters for a
/// medium without a file of its own.
TFileFilter MediaTypeToFileFilter(TMediaType pMedia, TFileFilters& pFilters);
/// The union of the filter sets of the media.
void MediaTypesToFileFilters(TMediaTypes pMediaTypes, TFileFilters& pFilters);

} // namespace zub
