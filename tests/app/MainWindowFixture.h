// What the tests of the whole main window share: the window made in the test's own settings folders.
#pragma once

#include "app/MainForm.h"
#include "app/TrayIcon.h"
#include "ntfs/index/MftImages.h"
#include "ntfs/search/MftImageSearch.h"
#include "settings/SettingsFixture.h"
#include "shell/ShellFixture.h"
#include "support/FakeNotifyArea.h"
#include "support/PumpUntil.h"

namespace zub {

/// A main window of its own over the program's singletons, with no drive ticked and a notification area in memory.
class TMainWindowTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        TGlobalOptions::GetInstance().SearchDrives().Clear();
    }
    void TearDown() override
    {
        fForm.reset();
        PumpFor(std::chrono::milliseconds(50));
        TMftImageSearch::FreeInstance();
        TMftImages::FreeInstance();
        TGlobalOptions::FreeInstance();
        SettingsTest::TearDown();
    }
    TMainForm& Open(std::wstring pCommandLine = L"\"B.exe\"")
    {
        // The hot key is global: a window of these tests holds none, so that the real program, started by the
        // end-to-end tests meanwhile, gets its default key. Tests of the hot key choose one themselves.
        Options().SetActivateShortcut(TMainFormTray::cNoHotKey);
        fForm = std::make_unique<TMainForm>(std::move(pCommandLine), fArea);
        fForm->EnsureCreated();
        fForm->Show();
        return *fForm;
    }
    TGlobalOptions& Options() { return TGlobalOptions::GetInstance(); }
    /// Closes the window as the user does, and makes the options be read again from their file.
    void CloseAndForget()
    {
        fForm->Close();
        fForm.reset();
        PumpFor(std::chrono::milliseconds(50));
        TMftImageSearch::FreeInstance();
        TMftImages::FreeInstance();
        TGlobalOptions::FreeInstance();
    }

    TFakeNotifyArea fArea;
    std::unique_ptr<TMainForm> fForm;
};

} // namespace zub
