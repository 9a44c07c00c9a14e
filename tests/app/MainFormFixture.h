// What the tests of the main window's collaborators share: a generated NTFS volume that any drive letter reaches
// through the volume opener, a collection of images and a search of their own, and a drive list held in memory.
#pragma once

#include "app/DriveListPresenter.h"
#include "ntfs/index/MftImages.h"
#include "ntfs/search/MftImageSearch.h"
#include "ntfs/volume/NtfsStandInDevice.h"
#include "platform/runtime/Exception.h"
#include "settings/SettingsFixture.h"
#include "support/ImageVolumeDevice.h"
#include "support/PumpUntil.h"
#include "support/VolumeListing.h"

#include <map>
#include <set>

namespace zub {

/// The rows of a drive list without a control; a check raises the list's event as the control does.
class TFakeDriveList final : public IDriveListView {
public:
    std::vector<TDriveListRow> Rows;
    int Selected = -1;
    int Repaints = 0;
    std::function<void(const std::wstring& pPath, bool pChecked)> OnCheckStateChanged;

    int DriveCount() const override { return static_cast<int>(Rows.size()); }
    std::wstring DrivePath(int pIndex) const override { return Rows.at(static_cast<size_t>(pIndex)).Path; }
    bool DriveChecked(int pIndex) const override { return Rows.at(static_cast<size_t>(pIndex)).Checked; }
    void SetDriveChecked(int pIndex, bool pChecked) override
    {
        Rows.at(static_cast<size_t>(pIndex)).Checked = pChecked;
        if (OnCheckStateChanged)
            OnCheckStateChanged(Rows[static_cast<size_t>(pIndex)].Path, pChecked);
    }
    int SelectedDrive() const override { return Selected; }
    void SelectDrive(int pIndex) override { Selected = pIndex; }
    void RepaintDrives() override { ++Repaints; }
};

class MainFormTest : public SettingsTest {
protected:
    static void SetUpTestSuite()
    {
        fVolume = test::THostVolume::Generate(L"mainform", L"-c 4096",
                                              "dir \\Top\nfile \\Top\\alpha.txt size=5\nfile \\Top\\beta.txt size=7\n"
                                              "dir \\Top\\Deep\nfile \\Top\\Deep\\alpha.log size=9\n"
                                              "random 2000 seed=7 under=\\Random\n");
    }
    static void TearDownTestSuite() { fVolume.reset(); }
    void SetUp() override
    {
        SettingsTest::SetUp();
        fOptions = CreateGlobalOptions<TGlobalOptions>(nullptr);
        const std::wstring image = fVolume->WindowsPath();
        SetVolumeDeviceOpener([image, this](std::wstring_view pPath) -> std::unique_ptr<IVolumeDevice> {
            const size_t colon = pPath.find(L':');
            if (colon != std::wstring_view::npos && colon > 0 &&
                fFailingDrives.contains(std::towupper(pPath[colon - 1])))
                throw EOSError(ERROR_ACCESS_DENIED);
            return std::make_unique<TNtfsStandInDevice>(std::make_unique<TImageVolumeDevice>(image, 512, fLog));
        });
        fImages = std::make_unique<TMftImages>();
        fImages->SetMonitorNeedsFoldersOpened(false);
        fImages->SetItemAmount(&fCounts);
        fSearch = std::make_unique<TMftImageSearch>([this] { return fImages->Images(); });
    }
    void TearDown() override
    {
        fSearch.reset();
        fImages.reset();
        PumpFor(std::chrono::milliseconds(100));
        SetVolumeDeviceOpener(nullptr);
        fOptions.reset();
        SettingsTest::TearDown();
    }
    /// Drives of the letters X, Y and Z are fixed NTFS drives, R a removable FAT32 stick, S a SUBST of C:, W a
    /// network drive.
    TDriveFacts Facts()
    {
        return {
            .DriveKind = [](std::wstring_view pPath) -> unsigned {
                const std::map<wchar_t, unsigned> kinds{{L'R', DRIVE_REMOVABLE}, {L'W', DRIVE_REMOTE}};
                const auto kind = kinds.find(std::towupper(pPath[0]));
                return kind == kinds.end() ? DRIVE_FIXED : kind->second;
            },
            .FileSystem = [](std::wstring_view pPath) -> std::wstring {
                return std::towupper(pPath[0]) == L'R' ? L"FAT32" : L"NTFS";
            },
            .IsSubstDrive = [](std::wstring_view pPath) { return std::towupper(pPath[0]) == L'S'; },
            .ForgetVolumeInformation = [this](std::wstring_view pPath) { fForgotten.emplace_back(pPath); },
            .ShowError = [this](const std::wstring& pText) { fErrors.push_back(pText); },
            .Open = [this](const std::wstring& pPath) { fOpened.push_back(pPath); },
        };
    }
    bool WaitForFills()
    {
        return PumpUntil([&] { return !fImages->IsCurrentlyFilling(); }, std::chrono::milliseconds(30000));
    }

    static inline std::unique_ptr<test::THostVolume> fVolume;
    std::shared_ptr<TImageDeviceLog> fLog = std::make_shared<TImageDeviceLog>();
    std::set<wchar_t> fFailingDrives;
    TGlobalOptionsPtr<TGlobalOptions> fOptions;
    TFileCountDictionary fCounts;
    std::unique_ptr<TMftImages> fImages;
    std::unique_ptr<TMftImageSearch> fSearch;
    TFakeDriveList fDriveList;
    std::vector<std::wstring> fForgotten, fErrors, fOpened;
};

} // namespace zub
