#include "shell/ShellColumns.h"

#include "foundation/core/OsFlags.h"

namespace zub {

namespace {

constexpr GUID cStorage = {0xB725F130, 0x47EF, 0x101A, {0xA5, 0xF1, 0x02, 0x60, 0x8C, 0x9E, 0xEB, 0xAC}};
constexpr GUID cItemType = {0x28636AA6, 0x953D, 0x11D2, {0xB5, 0xD6, 0x00, 0xC0, 0x4F, 0xD9, 0x18, 0xD0}};
constexpr GUID cFileDescription = {0x0CEF7D53, 0xFA64, 0x11D1, {0xA2, 0x03, 0x00, 0x00, 0xF8, 0x1F, 0xED, 0xEE}};
constexpr GUID cOwner = {0x9B174B34, 0x40FF, 0x11D2, {0xA2, 0x7E, 0x00, 0xC0, 0x4F, 0xC3, 0x08, 0x71}};
constexpr GUID cSummary = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
constexpr GUID cFolderPath = {0xE3E0584C, 0xB788, 0x4A5A, {0xBB, 0x20, 0x7F, 0x5A, 0x44, 0xC9, 0xAC, 0xDD}};
constexpr GUID cVolume = {0x9B174B35, 0x40FF, 0x11D2, {0xA2, 0x7E, 0x00, 0xC0, 0x4F, 0xC3, 0x08, 0x71}};
constexpr GUID cDriveListOwn = {0xF00DFA49, 0xBAE7, 0x47EA, {0x8A, 0x4A, 0x72, 0x2D, 0x0E, 0x70, 0x39, 0x62}};
constexpr GUID cMediaFile = {0x64440492, 0x4C8B, 0x11D1, {0x8B, 0x70, 0x08, 0x00, 0x36, 0xB1, 0x1A, 0x03}};
constexpr GUID cImageSummary = {0x6444048F, 0x4C8B, 0x11D1, {0x8B, 0x70, 0x08, 0x00, 0x36, 0xB1, 0x1A, 0x03}};
constexpr GUID cPhoto = {0x14B81DA1, 0x0135, 0x4D31, {0x96, 0xD9, 0x6C, 0xBF, 0xC9, 0x67, 0x1A, 0x99}};
constexpr GUID cPhotoOrientationText = {0xA9EA193C, 0xC511, 0x498A, {0xA0, 0x6B, 0x58, 0xE2, 0x77, 0x6D, 0xCC, 0x28}};
constexpr GUID cPhotoExifVersion = {0xD35F743A, 0xEB2E, 0x47F2, {0xA2, 0x86, 0x84, 0x41, 0x32, 0xCB, 0x14, 0x27}};
constexpr GUID cAudioSummary = {0x64440490, 0x4C8B, 0x11D1, {0x8B, 0x70, 0x08, 0x00, 0x36, 0xB1, 0x1A, 0x03}};
constexpr GUID cMusic = {0x56A3372E, 0xCE9C, 0x11D2, {0x9F, 0x0E, 0x00, 0x60, 0x97, 0xC6, 0x86, 0xF6}};
constexpr GUID cCustom = {0x4D91EDC5, 0xE746, 0x417F, {0x80, 0x05, 0x10, 0x2A, 0x96, 0xA2, 0x66, 0xC2}};
constexpr GUID cNull = {};

constexpr SHCOLUMNID Id(const GUID& pFormat, DWORD pPid) noexcept
{
    return SHCOLUMNID{pFormat, pPid};
}

} // namespace

SHCOLUMNID TShellColumns::Name() noexcept
{
    return Id(cStorage, 10);
}
SHCOLUMNID TShellColumns::Size() noexcept
{
    return Id(cStorage, 12);
}
SHCOLUMNID TShellColumns::Attributes() noexcept
{
    return Id(cStorage, 13);
}
SHCOLUMNID TShellColumns::WriteTime() noexcept
{
    return Id(cStorage, 14);
}
SHCOLUMNID TShellColumns::CreateTime() noexcept
{
    return Id(cStorage, 15);
}
SHCOLUMNID TShellColumns::AccessTime() noexcept
{
    return Id(cStorage, 16);
}
SHCOLUMNID TShellColumns::ElementType() noexcept
{
    return IsVistaOrHigher() ? Id(cItemType, 11) : Id(cStorage, 4);
}
SHCOLUMNID TShellColumns::FileDescription() noexcept
{
    return Id(cFileDescription, 3);
}
SHCOLUMNID TShellColumns::Owner() noexcept
{
    return Id(cOwner, 4);
}
SHCOLUMNID TShellColumns::Title() noexcept
{
    return Id(cSummary, 2);
}
SHCOLUMNID TShellColumns::Author() noexcept
{
    return Id(cSummary, 4);
}
SHCOLUMNID TShellColumns::Comment() noexcept
{
    return Id(cSummary, 6);
}
SHCOLUMNID TShellColumns::ParentFolder() noexcept
{
    return Id(cFolderPath, 6);
}
SHCOLUMNID TShellColumns::FreeSize() noexcept
{
    return Id(cVolume, 2);
}
SHCOLUMNID TShellColumns::FullCapacity() noexcept
{
    return Id(cVolume, 3);
}
SHCOLUMNID TShellColumns::FileSystem() noexcept
{
    return Id(cVolume, 4);
}
SHCOLUMNID TShellColumns::ZubDriveListFreePercentage() noexcept
{
    return Id(cDriveListOwn, 2);
}
SHCOLUMNID TShellColumns::Media_Rating() noexcept
{
    return Id(cMediaFile, 9);
}
SHCOLUMNID TShellColumns::Media_Copyright() noexcept
{
    return Id(cMediaFile, 11);
}
SHCOLUMNID TShellColumns::Media_Composer() noexcept
{
    return Id(cMediaFile, 19);
}
SHCOLUMNID TShellColumns::Media_Publisher() noexcept
{
    return Id(cMediaFile, 30);
}
SHCOLUMNID TShellColumns::Image_HorizontalSize() noexcept
{
    return Id(cImageSummary, 3);
}
SHCOLUMNID TShellColumns::Image_VerticalSize() noexcept
{
    return Id(cImageSummary, 4);
}
SHCOLUMNID TShellColumns::Image_HorizontalResolution() noexcept
{
    return Id(cImageSummary, 5);
}
SHCOLUMNID TShellColumns::Image_VerticalResolution() noexcept
{
    return Id(cImageSummary, 6);
}
SHCOLUMNID TShellColumns::Image_BitDepth() noexcept
{
    return Id(cImageSummary, 7);
}
SHCOLUMNID TShellColumns::Image_Dimensions() noexcept
{
    return Id(cImageSummary, 13);
}
SHCOLUMNID TShellColumns::Photo_CameraManufacturer() noexcept
{
    return Id(cPhoto, 271);
}
SHCOLUMNID TShellColumns::Photo_CameraModel() noexcept
{
    return Id(cPhoto, 272);
}
SHCOLUMNID TShellColumns::Photo_Orientation() noexcept
{
    return Id(cPhoto, 274);
}
SHCOLUMNID TShellColumns::Photo_Event() noexcept
{
    return Id(cPhoto, 18248);
}
SHCOLUMNID TShellColumns::Photo_ExposureTime() noexcept
{
    return Id(cPhoto, 33434);
}
SHCOLUMNID TShellColumns::Photo_FNumber() noexcept
{
    return Id(cPhoto, 33437);
}
SHCOLUMNID TShellColumns::Photo_ExposureProgram() noexcept
{
    return Id(cPhoto, 34850);
}
SHCOLUMNID TShellColumns::Photo_ISOSpeed() noexcept
{
    return Id(cPhoto, 34855);
}
SHCOLUMNID TShellColumns::Photo_DateTaken() noexcept
{
    return Id(cPhoto, 36867);
}
SHCOLUMNID TShellColumns::Photo_ShutterSpeed() noexcept
{
    return Id(cPhoto, 37377);
}
SHCOLUMNID TShellColumns::Photo_Aperture() noexcept
{
    return Id(cPhoto, 37378);
}
SHCOLUMNID TShellColumns::Photo_Flash() noexcept
{
    return Id(cPhoto, 37385);
}
SHCOLUMNID TShellColumns::Photo_FocalLength() noexcept
{
    return Id(cPhoto, 37386);
}
SHCOLUMNID TShellColumns::Photo_OrientationText() noexcept
{
    return Id(cPhotoOrientationText, 100);
}
SHCOLUMNID TShellColumns::Photo_ExifVersion() noexcept
{
    return Id(cPhotoExifVersion, 100);
}
SHCOLUMNID TShellColumns::Media_Duration() noexcept
{
    return Id(cAudioSummary, 3);
}
SHCOLUMNID TShellColumns::Audio_EncodingBitrate() noexcept
{
    return Id(cAudioSummary, 4);
}
SHCOLUMNID TShellColumns::Audio_SampleRate() noexcept
{
    return Id(cAudioSummary, 5);
}
SHCOLUMNID TShellColumns::Music_Artist() noexcept
{
    return Id(cMusic, 2);
}
SHCOLUMNID TShellColumns::Music_AlbumTitle() noexcept
{
    return Id(cMusic, 4);
}
SHCOLUMNID TShellColumns::Music_Media_Year() noexcept
{
    return Id(cMusic, 5);
}
SHCOLUMNID TShellColumns::Music_TrackNumber() noexcept
{
    return Id(cMusic, 7);
}
SHCOLUMNID TShellColumns::Music_Genre() noexcept
{
    return Id(cMusic, 11);
}
SHCOLUMNID TShellColumns::Music_Lyrics() noexcept
{
    return Id(cMusic, 12);
}
SHCOLUMNID TShellColumns::Music_AlbumArtist() noexcept
{
    return Id(cMusic, 13);
}
SHCOLUMNID TShellColumns::Music_BeatsPerMinute() noexcept
{
    return Id(cMusic, 35);
}
SHCOLUMNID TShellColumns::Music_Mood() noexcept
{
    return Id(cMusic, 39);
}

SHCOLUMNID TShellColumns::CreateCustomId(DWORD pPid) noexcept
{
    return Id(cCustom, pPid);
}
SHCOLUMNID TShellColumns::Invalid() noexcept
{
    return Id(cNull, 0);
}

bool TShellColumns::IsCustomColumnId(const SHCOLUMNID& pShellColumnId) noexcept
{
    return IsEqualGUID(pShellColumnId.fmtid, cCustom);
}

bool TShellColumns::IsEqualShellColumnId(const SHCOLUMNID& pShellColumnId1, const SHCOLUMNID& pShellColumnId2) noexcept
{
    return IsEqualGUID(pShellColumnId1.fmtid, pShellColumnId2.fmtid) && pShellColumnId1.pid == pShellColumnId2.pid;
}

} // namespace zub
