// Decides which drives of the main window's drive list may be searched, and keeps the collection of volume images in
// step with the ticks in that list: a ticked drive gets an image that starts filling, an unticked one loses it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TMftImages;
class TGlobalOptions;

/// What the presenter needs of the drive list; the main window hands it the list it shows.
class IDriveListView {
public:
    virtual ~IDriveListView() = default;
    virtual int DriveCount() const = 0;
    /// The drive's root with trailing "\".
    virtual std::wstring DrivePath(int pIndex) const = 0;
    virtual bool DriveChecked(int pIndex) const = 0;
    /// Raises the list's check-state event, as the user's tick does.
    virtual void SetDriveChecked(int pIndex, bool pChecked) = 0;
    /// -1 when none.
    virtual int SelectedDrive() const = 0;
    virtual void SelectDrive(int pIndex) = 0;
    virtual void RepaintDrives() = 0;
};

/// A row that the drive list offers before adding it; the presenter may tick it.
struct TDriveListRow {
    std::wstring Path;
    bool Checked = false;
};

/// What the searchable-drive test asks of the system; tests put their own answers in.
struct TDriveFacts {
    /// GetDriveKind's answer: 2 removable, 3 fixed, ...
    std::function<unsigned(std::wstring_view pPath)> DriveKind;
    /// The volume's file system, from the cache.
    std::function<std::wstring(std::wstring_view pPath)> FileSystem;
    std::function<bool(std::wstring_view pPath)> IsSubstDrive;
    std::function<void(std::wstring_view pPath)> ForgetVolumeInformation;
    /// Shows the error of an image that could not be filled.
    std::function<void(const std::wstring& pText)> ShowError;
    /// Opens a drive in the shell.
    std::function<void(const std::wstring& pPath)> Open;
    static TDriveFacts System();
};

/// Main thread only.
class TDriveListPresenter {
public:
    static constexpr std::wstring_view cClassName = L"TDriveListPresenter";
    static constexpr uint32_t cDiskFull = 112;
    static constexpr uint32_t cOutOfMemoryFilling = 0x600800FF;
    static constexpr uint32_t cOutOfMemoryRefilling = 0x600800FE;

    /// Installs itself as the collection's report of images that could not be filled.
    TDriveListPresenter(IDriveListView& pDriveList, TMftImages& pImages, TGlobalOptions& pOptions,
                        TDriveFacts pFacts = TDriveFacts::System());
    TDriveListPresenter(const TDriveListPresenter&) = delete;
    TDriveListPresenter& operator=(const TDriveListPresenter&) = delete;
    ~TDriveListPresenter();

    IDriveListView& Drives() const noexcept { return fDriveList; }
    /// The searchable drives that the list offered and that had no image then, in order of arrival.
    const std::vector<std::wstring>& DrivesInDrivelist() const noexcept { return fDrivesInDrivelist; }

    /// The list offers pItem; pCanAdd tells whether it may show it. pIsInitializing while the window loads.
    void AddDriveItem(TDriveListRow& pItem, bool pIsInitializing, bool& pCanAdd);
    void RemoveDriveItem(const std::wstring& pPath);
    void CheckStateChanged(const std::wstring& pPath, bool pChecked);
    void DoubleClick();
    void Enter();
    /// A removable or fixed NTFS drive that is no SUBST mapping.
    bool IsValidBLDrive(std::wstring_view pPath) const;
    void RemoveDriveFromMftImages(std::wstring_view pPath);
    /// An image exists and a part of the text is a plain name pattern or lies on a ticked drive.
    bool DriveMatchesSearch(std::wstring_view pSearchPatterns) const;
    /// Adds and fills the images of every ticked drive.
    void UpdateMftImageData();
    /// The row of pPath (ignoring case), or -1.
    int ReturnItemInList(std::wstring_view pPath) const;
    std::vector<std::wstring> CheckedDrives() const;

    /// The collection's report that an image could not be filled.
    void InvalidImageReported(const std::wstring& pInvalidImageName, uint32_t pErrorCode);
    /// The text of the error of fErrorCode; empty when nothing is shown.
    static std::wstring InvalidImageText(uint32_t pErrorCode);

private:
    void ShowInvalidImageError();

    IDriveListView& fDriveList;
    TMftImages& fImages;
    TGlobalOptions& fOptions;
    TDriveFacts fFacts;
    uint32_t fErrorCode = 0;
    std::vector<std::wstring> fDrivesInDrivelist;
};

} // namespace zub
