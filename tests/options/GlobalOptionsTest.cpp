// The options base: where its settings come from and go, when it saves, its registered objects and the reset.
#include <gtest/gtest.h>

#include <algorithm>

#include "options/GlobalOptions.h"
#include "options/OptionsEnvironment.h"
#include "options/OptionsFixtures.h"
#include "options/RegistryOptionsReaderWriter.h"
#include "options/XmlServices.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TextCase.h"
#include "platform/widgets/Application.h"

namespace zub {

namespace {

// Options with two stored settings. fAutomated is not in the property table: it is a plain switch
// for the tests and is not saved.
class TTestOptions : public TZubGlobalOptions {
    ZUB_PERSISTENT(TTestOptions, TZubGlobalOptions)
public:
    using TZubGlobalOptions::TZubGlobalOptions;
    static const TPropertyTable& Properties()
    {
        static const TPropertyTable table{
            Property<&TTestOptions::fSearchDelay>(L"SearchDelay"),
            Property<&TTestOptions::fLastFolder>(L"LastFolder"),
        };
        return table;
    }
    int fSearchDelay = 250;
    std::wstring fLastFolder;
    bool fAutomated = false;

protected:
    // Repeats the initial values of the fields, since a factory reset has to bring them back on an
    // object in use. A new default for the search delay must be entered in both places.
    void InitializeDefaults() override
    {
        TZubGlobalOptions::InitializeDefaults();
        fSearchDelay = 250;
        fLastFolder.clear();
    }
    bool IsAutomatedStart() const override { return fAutomated; }
};

/// A control's state as the main window registers it.
class TListState : public TPersistent {
    ZUB_PERSISTENT(TListState, TPersistent)
public:
    static const TPropertyTable& Properties()
    {
        // Name is not stored as a value, yet it matters: it names the section or root element
        // under which the object is written, here DriveList.
        static const TPropertyTable table{
            Property<&TListState::fName>(L"Name").NotStored(),
            Property<&TListState::fWidth>(L"Width"),
        };
        return table;
    }
    std::wstring fName = L"DriveList";
    int fWidth = 120;
};

// Replaces process-wide state for each test: XML store, folders and command line. The fake store
// belongs to the fixture, so its documents outlast the options objects that wrote them and can be
// examined afterwards, but do not carry over into the next test.
class GlobalOptionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetXmlStoreFactory(fFactory);
        SetOptionsFolders(fProgramFolder.Path(), fUserFolder.Path());
        SetOptionsCommandLine(std::vector<std::wstring>{L"Brisklocate.exe"});
        Application().SetShowMainForm(true);
    }
    void TearDown() override
    {
        SetXmlStoreFactory(nullptr);
        SetOptionsFolders({}, {});
        SetOptionsCommandLine(std::nullopt);
        // Handlers installed by a test may refer to its locals, so none may stay behind for the
        // next test.
        SetXmlServices({});
        Application().SetShowMainForm(true);
    }
    // The last argument, false, keeps settings from being read during creation: the registry path
    // is set afterwards, and an earlier read would not look under the test key. Tests call
    // ReadOptions when they need it.
    TGlobalOptionsPtr<TTestOptions> Make(TSaveBeforeDestroy pSave = TSaveBeforeDestroy::sbdNever)
    {
        auto options = CreateGlobalOptions<TTestOptions>(nullptr, pSave, true, L"Settings.xml", 0, false);
        options->SetRegPath(fKey.Path());
        return options;
    }
    // Gives null as long as nothing has been saved to the file.
    TFakeXmlStoreFactory::TDocument* Settings() const { return fFactory->File(fUserFolder.File(L"Settings.xml")); }

    std::shared_ptr<TFakeXmlStoreFactory> fFactory = std::make_shared<TFakeXmlStoreFactory>();
    TOptionsFolder fProgramFolder, fUserFolder;
    TTestRegistryKey fKey;
};

} // namespace

// The registry serves as a fallback for reading. The first WriteOptions puts the values into the
// XML file and ends the fallback.
TEST_F(GlobalOptionsTest, SettingsFoundOnlyInTheRegistryMoveToTheFileAtTheFirstWrite)
{
    {
        TRegistryOptionsReaderWriter old(false, HKEY_CURRENT_USER, fKey.Path(), {});
        old.WriteInteger(L"SearchDelay", 999);
        old.WriteString(L"LastFolder", L"C:\\Old");
        old.WriteFloat(L"AppVersion", 1.2, true);
    }
    auto options = Make();
    EXPECT_EQ(options->XMLFileName(), fUserFolder.File(L"Settings.xml"));
    options->ReadOptions(false);
    EXPECT_TRUE(options->FallbackToRegistry());
    EXPECT_EQ(options->fSearchDelay, 999);
    EXPECT_EQ(options->fLastFolder, L"C:\\Old");
    EXPECT_EQ(options->LastReadAppVersion().ToString(), L"1.2");

    options->WriteOptions();
    EXPECT_FALSE(options->FallbackToRegistry());
    ASSERT_NE(Settings(), nullptr);
    EXPECT_EQ(Settings()->Saves(), 1);
    EXPECT_EQ(Settings()->ReadInteger(L"SearchDelay", 0), 999);
    EXPECT_EQ(Settings()->ReadString(L"LastFolder", {}), L"C:\\Old");
    EXPECT_DOUBLE_EQ(Settings()->ReadFloat(L"Version", 0, true), 2.0);
    EXPECT_EQ(fFactory->fLastSettings.fRootName, L"GlobalOptions");
}

// The files are empty, as their existence alone decides the choice. A bare name is looked for
// beside the program first and otherwise falls to the user's folder, so Other.xml, which exists in
// neither, ends up there.
TEST_F(GlobalOptionsTest, AFileBesideTheProgramWinsOverTheUsersFolder)
{
    const std::wstring beside = fProgramFolder.File(L"Settings.xml");
    CloseHandle(CreateFileW(beside.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    CloseHandle(
        CreateFileW(fUserFolder.File(L"Settings.xml").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    auto options = Make();
    EXPECT_EQ(options->XMLFileName(), beside);
    options->SetXMLFileName(L"Other.xml");
    EXPECT_EQ(options->XMLFileName(), fUserFolder.File(L"Other.xml"));
    options->SetXMLFileName(fProgramFolder.File(L"x.xml"));
    EXPECT_EQ(options->XMLFileName(), fProgramFolder.File(L"x.xml")) << "a path is used as it is";
}

// Saving is the default, and several things veto it: /NOGUI, /INSTALL, /ForgetSettings, a hidden
// main form or an automated start. /SaveSettings beats the vetoes it is combined with here. NOGUI
// without a leading switch character has no effect.
TEST_F(GlobalOptionsTest, TheCommandLineAndTheApplicationDecideWhetherToSave)
{
    const struct {
        std::vector<std::wstring> arguments;
        bool showMainForm, automated, written;
    } cases[] = {
        {{}, true, false, true},
        {{L"/SaveSettings", L"/NOGUI"}, true, false, true},
        {{L"-nogui"}, true, false, false},
        {{L"/INSTALL"}, true, false, false},
        {{L"/ForgetSettings"}, true, false, false},
        {{L"NOGUI"}, true, false, true},
        {{}, false, false, false},
        {{}, true, true, false},
        {{L"/savesettings"}, false, true, true},
    };
    for (const auto& [arguments, showMainForm, automated, written] : cases) {
        std::vector<std::wstring> commandLine{L"Brisklocate.exe"};
        commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
        SetOptionsCommandLine(commandLine);
        Application().SetShowMainForm(showMainForm);
        // The cases share one fake document whose counter keeps growing, so the difference is what
        // counts.
        const int before = Settings() ? Settings()->Saves() : 0;
        {
            // Leaving the block destroys the options, and with sbdIntelligent that is the moment
            // when they save or decline to.
            auto options = Make(TSaveBeforeDestroy::sbdIntelligent);
            options->fAutomated = automated;
            options->fSearchDelay = 7;
        }
        const int after = Settings() ? Settings()->Saves() : 0;
        EXPECT_EQ(after - before, written ? 1 : 0)
            << testing::PrintToString(arguments) << " show " << showMainForm << " automated " << automated;
        // Options made without user interface keep the main window from being shown.
        const bool noGui = std::any_of(arguments.begin(), arguments.end(), [](const std::wstring& pArgument) {
            return SameText(pArgument, L"-NOGUI") || SameText(pArgument, L"/NOGUI");
        });
        // /SaveSettings does not lift this: with /NOGUI beside it the settings are written, yet
        // the form stays hidden.
        EXPECT_EQ(Application().ShowMainForm(), showMainForm && !noGui) << testing::PrintToString(arguments);
    }
    Application().SetShowMainForm(true);
}

// The identifier is followed by the object's own name unless the two are equal: DriveList stays a
// single section, Main gives Main\DriveList, and an empty identifier puts the object under
// RegisteredObjects.
TEST_F(GlobalOptionsTest, RegisteredObjectsLiveInTheSectionsTheirIdentifiersGive)
{
    const struct {
        const wchar_t* identifier;
        std::vector<std::wstring> path;
    } cases[] = {
        {L"DriveList", {L"DriveList"}},
        {L"Main", {L"Main", L"DriveList"}},
        {L"", {L"RegisteredObjects", L"DriveList"}},
    };
    for (const auto& [identifier, path] : cases) {
        auto options = Make();
        TListState state;
        options->RegisterObject(&state, identifier);
        state.fWidth = 333;
        options->WriteOptions();
        IOptionsReaderWriter& file = *Settings();
        file.MoveToFirstLevelSection();
        for (const std::wstring& part : path)
            ASSERT_TRUE(file.MoveToChildSection(part, false)) << identifier << " " << part;
        EXPECT_EQ(file.ReadInteger(L"Width", 0), 333) << identifier;
        // Goes back up, because the search moved the position down, and clears the level so that
        // the next case cannot find this width.
        file.MoveToFirstLevelSection();
        file.EraseCurrentSection();
    }
}

TEST_F(GlobalOptionsTest, AFactoryResetRestoresRegisteredStateAndWritesNoMoreOfIt)
{
    auto options = Make();
    TListState state;
    // The width at registration becomes the value a reset returns to: 50, and neither the class
    // default of 120 nor the 400 written later.
    state.fWidth = 50;
    options->RegisterObject(&state, L"DriveList");
    options->RegisterProperty(&state, L"Width", L"ListWidth");
    state.fWidth = 400;
    options->fSearchDelay = 10;
    options->WriteOptions();
    ASSERT_TRUE(Settings()->SectionExists(L"DriveList"));

    options->ResetToFactorySettings();
    EXPECT_TRUE(options->SettingsReseted());
    EXPECT_EQ(state.fWidth, 50);
    EXPECT_EQ(options->fSearchDelay, 250);
    EXPECT_EQ(options->CheckForUpdateOptions()->IsEmpty(), true);
    EXPECT_EQ(Settings()->ReadString(L"ListWidth", L"gone"), L"gone");

    state.fWidth = 77;
    options->WriteOptions();
    Settings()->MoveToFirstLevelSection();
    // Passes when the section is missing or holds another width; what counts is that 77 was not
    // written after the reset.
    EXPECT_FALSE(Settings()->MoveToChildSection(L"DriveList", false) && Settings()->ReadInteger(L"Width", 0) == 77);
}

// The count goes 1, 2, 1, 0, and the handler runs when it reaches 0. The extra EndUpdate leaves it
// at 0 and notifies nobody, or the last pair would not end at exactly two changes.
TEST_F(GlobalOptionsTest, OnlyTheOutermostEndUpdateNotifies)
{
    auto options = Make();
    int changes = 0;
    options->SetOnChange([&](TZubGlobalOptions&) { ++changes; });
    options->BeginUpdate();
    options->BeginUpdate();
    options->EndUpdate();
    EXPECT_EQ(changes, 0);
    options->EndUpdate();
    EXPECT_EQ(changes, 1);
    options->EndUpdate();
    EXPECT_EQ(options->UpdateCount(), 0) << "an unmatched call does not break later pairs";
    options->BeginUpdate();
    options->EndUpdate();
    EXPECT_EQ(changes, 2);
}

// WriteOptions logs a failed save and does not throw; the dirty flag stays set, so the value is
// still known to be unsaved. Exports throw to their caller instead.
TEST_F(GlobalOptionsTest, AFailedSaveKeepsTheDirtyFlagAndAFailedExportRaises)
{
    std::vector<std::wstring> logged;
    SetXmlServices({.WriteEventLog = [&](TXmlEventType, const std::wstring& pText) { logged.push_back(pText); }});
    auto options = Make();
    options->WriteInteger(L"Counter", 1);
    EXPECT_TRUE(options->IsDirty());
    fFactory->fFailSaves = true;
    EXPECT_NO_THROW(options->WriteOptions());
    EXPECT_TRUE(options->IsDirty());
    EXPECT_EQ(logged.size(), 1u);

    const std::wstring before = options->XMLFileName();
    EXPECT_THROW(options->ExportOptions(fUserFolder.File(L"Export.xml")), EFileStreamError);
    // An export must leave the options' own file name as it was even when it fails, or later saves
    // would go to the exported file.
    EXPECT_EQ(options->XMLFileName(), before);
    TListState state;
    const int failedBefore = fFactory->fFailedSaves;
    EXPECT_THROW(TZubGlobalOptions::WriteObjectToXML(&state, fUserFolder.File(L"State.xml")), EFileStreamError);
    EXPECT_EQ(fFactory->fFailedSaves, failedBefore + 1) << "a failed object export is tried and reported once";

    fFactory->fFailSaves = false;
    options->ExportOptions(fUserFolder.File(L"Export.xml"));
    EXPECT_EQ(options->XMLFileName(), before);
    // Set on the field without a WriteOptions, so the export has to collect the current values
    // itself.
    options->fSearchDelay = 42;
    options->ExportOptions(fUserFolder.File(L"Export.xml"));
    EXPECT_EQ(fFactory->File(fUserFolder.File(L"Export.xml"))->ReadInteger(L"SearchDelay", 0), 42);
}

TEST_F(GlobalOptionsTest, ASingleValueIsSavedBeforeTheBackEndIsDropped)
{
    auto options = Make();
    options->WriteString(L"Pending", L"kept");
    // Changing the indentation drops the open back end, so a value waiting in it is saved first:
    // one save, nothing dirty. Reload drops the waiting value without a save, and the dirty flag
    // stays set.
    options->SetXMLIndent(false);
    EXPECT_FALSE(options->IsDirty());
    EXPECT_EQ(Settings()->Saves(), 1);
    options->WriteString(L"Discarded", L"x");
    options->Reload();
    EXPECT_TRUE(options->IsDirty()) << "Reload discards without saving";
    EXPECT_EQ(Settings()->Saves(), 1);
}

// Three outcomes are kept apart: an empty text is accepted and changes nothing, a missing file
// returns false, and content that cannot be parsed throws EConvertError.
TEST_F(GlobalOptionsTest, ObjectFilesAndTextsRoundTripAndJunkIsAnError)
{
    TListState state;
    state.fWidth = 640;
    const std::wstring text = TZubGlobalOptions::WriteObjectToXMLString(&state);
    ASSERT_FALSE(text.empty());
    TListState read;
    EXPECT_TRUE(TZubGlobalOptions::ReadObjectFromXMLString(read, text));
    EXPECT_EQ(read.fWidth, 640);
    TListState untouched;
    EXPECT_TRUE(TZubGlobalOptions::ReadObjectFromXMLString(untouched, L""));
    EXPECT_EQ(untouched.fWidth, 120);
    EXPECT_THROW(TZubGlobalOptions::ReadObjectFromXMLString(untouched, L"<junk"), EConvertError);

    const std::wstring file = fUserFolder.File(L"State.xml");
    EXPECT_FALSE(TZubGlobalOptions::ReadObjectFromXML(untouched, file));
    TZubGlobalOptions::WriteObjectToXML(&state, file);
    EXPECT_TRUE(TZubGlobalOptions::ReadObjectFromXML(untouched, file));
    EXPECT_EQ(untouched.fWidth, 640);
    fFactory->fUnparsable.insert(file);
    EXPECT_THROW(TZubGlobalOptions::ReadObjectFromXML(untouched, file), EConvertError);
}

TEST_F(GlobalOptionsTest, PointsRectsAndTypedTextsByIdentifier)
{
    auto options = Make();
    options->WritePoint(L"Position", {10, -20});
    options->WriteRect(L"Bounds", {1, 2, 3, 4});
    const POINT point = options->ReadPoint(L"Position", {0, 0});
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, -20);
    const RECT rect = options->ReadRect(L"Bounds", {});
    EXPECT_EQ(rect.right, 3);
    EXPECT_EQ(options->ReadPoint(L"Missing", {5, 6}).x, 5);

    std::vector<std::wstring> shown;
    SetXmlServices({.ShowError = [&](const std::wstring& pText) { shown.push_back(pText); }});
    // Runs before the vector is destroyed, while TearDown would come after that and leave the
    // handler with a dangling reference in between.
    const TScopeGuard restore([] { SetXmlServices({}); });
    options->SetValue(L"SearchDelay", L"1500");
    EXPECT_EQ(options->fSearchDelay, 1500);
    // A text that does not convert keeps the old value, 1500, and shows one message.
    options->SetValue(L"SearchDelay", L"soon");
    EXPECT_EQ(options->fSearchDelay, 1500);
    options->SetValue(L"CheckForUpdateOptions\\CheckForUpdatesAutomatically", L"False");
    EXPECT_FALSE(options->CheckForUpdateOptions()->CheckForUpdatesAutomatically());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"Unable to convert \"soon\" to a valid value of for \"SearchDelay\".");
}

TEST_F(GlobalOptionsTest, AssignMergesAnswersCopiesRegistrationsAndAsksValidators)
{
    class TCheckedState : public TListState, public IValidate {
    public:
        bool IsValid(std::wstring& pErrorMessage) override
        {
            // Set even when the width is fine. The options must pass the message on for an invalid
            // object alone, which the empty message below checks.
            pErrorMessage = L"width too small";
            return fWidth >= 100;
        }
    };
    auto source = Make();
    auto target = Make();
    TCheckedState state;
    source->SetTag(77);
    source->DoNotAskAgainList().AddOrSetValue(L"AskDelete", 1);
    target->DoNotAskAgainList().AddOrSetValue(L"Overwrite", 2);
    source->RegisterObject(&state, L"DriveList");
    // Merges the answers, so AskDelete joins Overwrite and the count is 2, and takes over the
    // registration of the same object. Narrowing that object later therefore makes the target
    // invalid too.
    target->Assign(*source);
    EXPECT_EQ(target->Tag(), 77);
    EXPECT_EQ(target->DoNotAskAgainList().Count(), 2);
    EXPECT_EQ(target->RegisteredObjects().Count(), 1);
    target->Assign(*target);
    EXPECT_EQ(target->DoNotAskAgainList().Count(), 2);

    std::wstring message;
    EXPECT_TRUE(target->IsValid(message));
    EXPECT_EQ(message, L"");
    state.fWidth = 50;
    EXPECT_FALSE(target->IsValid(message));
    EXPECT_EQ(message, L"width too small");
}

// Runs without the fixture, so it has to clear the command line override itself. The answer
// follows from the command line and the application's flag, and /EMBEDDING turns it to false.
TEST(GlobalOptionsStaticTest, TheMainFormCountsAsVisibleBeforeItExists)
{
    SetOptionsCommandLine(std::vector<std::wstring>{L"Brisklocate.exe"});
    Application().SetShowMainForm(true);
    EXPECT_TRUE(TZubGlobalOptions::MainFormVisible());
    SetOptionsCommandLine(std::vector<std::wstring>{L"Brisklocate.exe", L"/EMBEDDING"});
    EXPECT_FALSE(TZubGlobalOptions::MainFormVisible());
    SetOptionsCommandLine(std::nullopt);
}

} // namespace zub

namespace zub {

namespace {

/// The options over the real XML store, in a folder of their own.
class GlobalOptionsXmlTest : public testing::Test {
protected:
    // Installs no store factory, so the options use the default XML store and write files into the
    // folders.
    void SetUp() override
    {
        SetOptionsFolders(fProgramFolder.Path(), fUserFolder.Path());
        SetOptionsCommandLine(std::vector<std::wstring>{L"Brisklocate.exe"});
    }
    void TearDown() override
    {
        SetOptionsFolders({}, {});
        SetOptionsCommandLine(std::nullopt);
    }
    TOptionsFolder fProgramFolder, fUserFolder;
    TTestRegistryKey fKey;
};

} // namespace

TEST_F(GlobalOptionsXmlTest, RegistrySettingsEndUpInTheFileAndObjectTextsRoundTrip)
{
    {
        TRegistryOptionsReaderWriter old(false, HKEY_CURRENT_USER, fKey.Path(), {});
        old.WriteInteger(L"SearchDelay", 999);
    }
    {
        auto options =
            CreateGlobalOptions<TTestOptions>(nullptr, TSaveBeforeDestroy::sbdNever, true, L"Settings.xml", 0, false);
        options->SetRegPath(fKey.Path());
        options->ReadOptions(false);
        EXPECT_EQ(options->fSearchDelay, 999);
        options->WriteOptions();
    }
    // This time the settings are read during creation and the test's registry path is not set, so
    // 999 comes from the file written by the first options.
    auto options =
        CreateGlobalOptions<TTestOptions>(nullptr, TSaveBeforeDestroy::sbdNever, true, L"Settings.xml", 0, true);
    EXPECT_FALSE(options->FallbackToRegistry());
    EXPECT_EQ(options->fSearchDelay, 999) << "read back from " << testing::PrintToString(options->XMLFileName());

    TListState state;
    state.fWidth = 640;
    const std::wstring text = TZubGlobalOptions::WriteObjectToXMLString(&state);
    EXPECT_NE(text.find(L"<DriveList"), std::wstring::npos) << testing::PrintToString(text);
    TListState read;
    EXPECT_TRUE(TZubGlobalOptions::ReadObjectFromXMLString(read, text));
    EXPECT_EQ(read.fWidth, 640);
    // Width is complete in this text, but the root element is not closed, and the whole text is
    // refused. So is the next one, which declares an entity. The last check shows that neither 1
    // nor 9 reached the object.
    EXPECT_THROW(TZubGlobalOptions::ReadObjectFromXMLString(read, L"<DriveList><Width>1</Width>"), EConvertError);
    EXPECT_THROW(TZubGlobalOptions::ReadObjectFromXMLString(
                     read, L"<!DOCTYPE x [<!ENTITY e \"9\">]><DriveList><Width>&e;</Width></DriveList>"),
                 EConvertError);
    EXPECT_EQ(read.fWidth, 640);
}

} // namespace zub
