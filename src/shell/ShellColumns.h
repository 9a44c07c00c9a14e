// The catalogue of the shell's property keys that the program names: the columns of names, sizes, dates, owners,
// volumes, media and photo properties, and the program's own keys beside them.
#pragma once

#include <shobjidl.h>

namespace zub {

/// Each function gives one column id; all but the drive list's own and the custom ones are the system's keys of the
/// same meaning.
class TShellColumns {
public:
    static SHCOLUMNID Name() noexcept;
    static SHCOLUMNID Size() noexcept;
    static SHCOLUMNID Attributes() noexcept;
    static SHCOLUMNID WriteTime() noexcept;
    static SHCOLUMNID CreateTime() noexcept;
    static SHCOLUMNID AccessTime() noexcept;
    /// The item type on Vista and later, the type text before.
    static SHCOLUMNID ElementType() noexcept;
    static SHCOLUMNID FileDescription() noexcept;
    static SHCOLUMNID Owner() noexcept;
    static SHCOLUMNID Title() noexcept;
    static SHCOLUMNID Author() noexcept;
    static SHCOLUMNID Comment() noexcept;
    /// The folder path shown for an item ("In Folder").
    static SHCOLUMNID ParentFolder() noexcept;
    static SHCOLUMNID FreeSize() noexcept;
    static SHCOLUMNID FullCapacity() noexcept;
    static SHCOLUMNID FileSystem() noexcept;
    /// The drive list's free-space percentage, which no shell folder knows.
    static SHCOLUMNID ZubDriveListFreePercentage() noexcept;
    static SHCOLUMNID Media_Rating() noexcept;
    static SHCOLUMNID Media_Copyright() noexcept;
    static SHCOLUMNID Media_Composer() noexcept;
    static SHCOLUMNID Media_Publisher() noexcept;
    static SHCOLUMNID Image_HorizontalSize() noexcept;
    static SHCOLUMNID Image_VerticalSize() noexcept;
    static SHCOLUMNID Image_HorizontalResolution() noexcept;
    static SHCOLUMNID Image_VerticalResolution() noexcept;
    static SHCOLUMNID Image_BitDepth() noexcept;
    static SHCOLUMNID Image_Dimensions() noexcept;
    static SHCOLUMNID Photo_CameraManufacturer() noexcept;
    static SHCOLUMNID Photo_CameraModel() noexcept;
    static SHCOLUMNID Photo_Orientation() noexcept;
    static SHCOLUMNID Photo_Event() noexcept;
    static SHCOLUMNID Photo_ExposureTime() noexcept;
    static SHCOLUMNID Photo_FNumber() noexcept;
    static SHCOLUMNID Photo_ExposureProgram() noexcept;
    static SHCOLUMNID Photo_ISOSpeed() noexcept;
    static SHCOLUMNID Photo_DateTaken() noexcept;
    static SHCOLUMNID Photo_ShutterSpeed() noexcept;
    static SHCOLUMNID Photo_Aperture() noexcept;
    static SHCOLUMNID Photo_Flash() noexcept;
    static SHCOLUMNID Photo_FocalLength() noexcept;
    static SHCOLUMNID Photo_OrientationText() noexcept;
    static SHCOLUMNID Photo_ExifVersion() noexcept;
    static SHCOLUMNID Media_Duration() noexcept;
    static SHCOLUMNID Audio_EncodingBitrate() noexcept;
    static SHCOLUMNID Audio_SampleRate() noexcept;
    static SHCOLUMNID Music_Artist() noexcept;
    static SHCOLUMNID Music_AlbumTitle() noexcept;
    static SHCOLUMNID Music_Media_Year() noexcept;
    static SHCOLUMNID Music_TrackNumber() noexcept;
    static SHCOLUMNID Music_Genre() noexcept;
    static SHCOLUMNID Music_Lyrics() noexcept;
    static SHCOLUMNID Music_AlbumArtist() noexcept;
    static SHCOLUMNID Music_BeatsPerMinute() noexcept;
    static SHCOLUMNID Music_Mood() noexcept;

    /// A key of the program's own custom format with the given property id.
    static SHCOLUMNID CreateCustomId(DWORD pPid) noexcept;
    /// The null format id with property id 0.
    static SHCOLUMNID Invalid() noexcept;
    /// Only the format id is looked at.
    static bool IsCustomColumnId(const SHCOLUMNID& pShellColumnId) noexcept;
    static bool IsEqualShellColumnId(const SHCOLUMNID& pShellColumnId1, const SHCOLUMNID& pShellColumnId2) noexcept;
};

/// The program's own column numbers beside a folder's numbered columns.
constexpr int cParentFolderColumn = 255;   ///< "In Folder", only before Vista, where folders lack it
constexpr int cFreePercentageColumn = 256; ///< the drive list's free-space percentage

} // namespace zub
