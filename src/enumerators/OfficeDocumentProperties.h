// The summary properties of office documents read without the shell: compound documents through structured
// storage, Office Open XML documents from the "core.xml" entry of their zip package.
#pragma once

#include "foundation/text/FileTime.h"
#include "platform/runtime/WinApi.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

/// The property set of title, subject, author, keywords, comments, last author, revision, created and last saved.
inline constexpr GUID cFmtIdSummaryInformation = {
    0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
/// Property identifiers of that set.
inline constexpr uint32_t cPidAuthor = 4;
inline constexpr uint32_t cPidLastSaveTime = 13;

/// The thread that computes the column; COM initialised on it. Failures of every kind named (unreadable file, no
/// property set, not a package, no core.xml, malformed or document-type XML) give '' or 0. The first call makes
/// the extraction folder without a lock: a caller on several threads makes one call first.
class TOfficeDocumentProperties {
public:
    TOfficeDocumentProperties() = delete;

    /// The property's text, or ''. An Office Open XML file (by extension) answers from its core properties, whatever
    /// pFormatId says.
    static std::wstring ReadDocumentProperty(std::wstring_view pFileName, const GUID& pFormatId, uint32_t pPropertyId);
    /// The last-save time as UTC file time, or 0.
    static TZubFileTime ReadDocumentLastSaveTime(std::wstring_view pFileName);
    /// The text of one core-property element of the package, or '': the summary identifiers 2 to 6, 8, 9, 12, 13.
    static std::wstring ReadOfficeOpenXmlCoreProperty(std::wstring_view pFileName, uint32_t pPropertyId);

    /// The W3C date-time text taken by position ("2015-03-04T12:34:56Z"): UTC file time, 0 when year, month or
    /// day is no number or the date is impossible; fractions and zone are ignored.
    static TZubFileTime ParseW3CDateTime(std::wstring_view pText);
    /// The folder below which each read extracts its document into a folder of its own, made by that read and
    /// removed with everything in it when the read ends; so readers on several threads or in several processes
    /// never disturb each other. The folder itself is made on first use.
    static std::wstring ExtractionFolder();
    /// Shutdown: removes whatever this process left below the extraction folder, and the folder itself unless
    /// another process is reading in it.
    static void Finalize();
};

} // namespace zub
