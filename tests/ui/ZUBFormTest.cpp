// The base form: placement kept in the options file or the registry, the session end, the hidden keys, the command
// line once per process, status updates and context help.
#include <gtest/gtest.h>

#include "foundation/core/Exceptions.h"
#include "foundation/files/PathChecks.h"
#include "foundation/messages/Debug.h"
#include "options/GlobalOptions.h"
#include "options/OptionsEnvironment.h"
#include "platform/runtime/Registry.h"
#include "platform/runtime/ScratchFolder.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/StdControls.h"
#include "support/ForeignPlacementValues.h"
#include "system/UpdateStatusAction.h"
#include "ui/ZUBForm.h"

#include <optional>
#include <vector>

namespace zub {
namespace {

/// A base form that counts what the hooks do.
class TProbeForm : public TZUBForm {
public:
    explicit TProbeForm(std::wstring pName = L"ProbeForm")
    {
        // The name becomes part of the key the placement is stored under, so forms that must not
        // share a placement need different names.
        SetName(std::move(pName));
        SetBounds(100, 100, 400, 300);
    }
    // The two overrides only count, so a test sees that the hook ran without a command line being
    // applied or a settings file being opened.
    void ParseCommandLine() override { ++fParsed; }
    void OpenConfigFile() override { ++fConfigOpened; }
    using TZUBForm::HiddenKey;
    int fParsed = 0;
    int fConfigOpened = 0;
};

RECT NormalRect(TForm& pForm)
{
    // GetWindowPlacement requires the length field to be set beforehand; it is the first member,
    // which this initialiser fills. rcNormalPosition holds the restored position even while the
    // window is maximised or minimised.
    WINDOWPLACEMENT placement{sizeof placement};
    GetWindowPlacement(pForm.Handle(), &placement);
    return placement.rcNormalPosition;
}

bool SameRect(const RECT& pLeft, const RECT& pRight)
{
    return EqualRect(&pLeft, &pRight) != FALSE;
}

/// The registry value the placement falls back to, removed afterwards.
class TPlacementValue {
public:
    explicit TPlacementValue(std::wstring pName) : fName(std::move(pName) + L"WindowPlacement") {}
    ~TPlacementValue()
    {
        TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
        // The key is opened without creating it, so cleaning up leaves no empty key behind.
        if (registry.OpenKey(TZubGlobalOptions::GetDefaultRegPath(), false))
            registry.DeleteValue(fName);
    }
    void Write(DWORD pType, std::span<const std::byte> pBytes)
    {
        TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
        // Here the key is created if it is missing, because a foreign value may be written before
        // a form has stored anything.
        ASSERT_TRUE(registry.OpenKey(TZubGlobalOptions::GetDefaultRegPath(), true));
        registry.WriteRawData(fName, pType, pBytes);
    }
    std::vector<std::byte> Read()
    {
        TRegistry registry(HKEY_CURRENT_USER, KEY_READ);
        // A missing key reads as no bytes, which the size check in the test then reports.
        if (!registry.OpenKeyReadOnly(TZubGlobalOptions::GetDefaultRegPath()))
            return {};
        return registry.ReadBinaryData(fName);
    }

private:
    std::wstring fName;
};

class ZUBFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Both folders the options use point to scratch folders, so no test reads or changes the
        // settings of the user who runs it.
        SetOptionsFolders(fProgramFolder.Path(), fUserFolder.Path());
        SetOptionsCommandLine(std::vector<std::wstring>{L"Brisklocate.exe"});
    }
    void TearDown() override
    {
        // The folders, the command line, the help settings and the mark that the command line was
        // applied are all shared by the process. Each is put back so that the tests do not depend
        // on their order.
        SetOptionsFolders({}, {});
        SetOptionsCommandLine(std::nullopt);
        SetHtmlHelpCall(nullptr);
        Application().SetHelpFile({});
        Application().SetOnHelp(nullptr);
        TZUBForm::ResetCommandLineParsed();
    }
    static TGlobalOptionsPtr<TZubGlobalOptions> MakeOptions()
    {
        // Saving on destruction is off, so the file changes only where a test calls WriteOptions.
        return CreateGlobalOptions<TZubGlobalOptions>(nullptr, TSaveBeforeDestroy::sbdNever, true, L"Settings.xml", 0,
                                                      true);
    }

    TScratchFolder fProgramFolder, fUserFolder;
};

TEST_F(ZUBFormTest, APlacementKeptInTheSettingsFileReopensMovedMaximisedOrNormal)
{
    RECT moved{};
    {
        auto options = MakeOptions();
        TProbeForm form;
        form.Show();
        // The position and size differ from the bounds the constructor sets, so a match later
        // cannot come from the defaults.
        SetWindowPos(form.Handle(), nullptr, 150, 120, 420, 310, SWP_NOZORDER);
        moved = NormalRect(form);
        // This stores the placement in the options object; WriteOptions then brings it to the file
        // that the next block reads.
        EXPECT_TRUE(form.SaveWindowPlacement());
        options->WriteOptions();
    }
    {
        // Read back from the file by a new options object, as in a second start.
        auto options = MakeOptions();
        options->ReadOptions(false);
        // 44 is the size of WINDOWPLACEMENT: three 4-byte numbers, two points of 8 bytes and two
        // fewer than 18 bytes for the rectangle, 12 + 16 + 16.
        EXPECT_EQ(options->ReadInteger(L"ProbeFormWindowPlacement.length", -1), 44);
        TProbeForm form;
        form.Show();
        EXPECT_TRUE(SameRect(NormalRect(form), moved));
        form.SetWindowState(TWindowState::Maximized);
        // SaveWindowPlacement is not called here: closing the form has to store the placement, and
        // the next block finds it maximised.
        form.Close();
        options->WriteOptions();
    }
    {
        auto options = MakeOptions();
        options->ReadOptions(false);
        TProbeForm form;
        form.Show();
        EXPECT_EQ(form.WindowState(), TWindowState::Maximized);
        // Closed while minimised, it comes back normal.
        ShowWindow(form.Handle(), SW_SHOWMINIMIZED);
        EXPECT_TRUE(form.SaveWindowPlacement());
        // The state is changed while saving: a stored minimised state would reopen the form as a
        // mere taskbar button.
        EXPECT_EQ(options->ReadInteger(L"ProbeFormWindowPlacement.showCmd", -1), SW_SHOWNORMAL);
    }
}

TEST_F(ZUBFormTest, WithoutOptionsThePlacementIsA44ByteRegistryValueAndAnythingElseCountsAsNotStored)
{
    // No options object exists in this test, which is what sends the placement to the registry.
    // The value is declared before the forms and so is removed after the last of them is gone.
    TPlacementValue value(L"RegistryForm");
    RECT moved{};
    {
        TProbeForm form(L"RegistryForm");
        form.Show();
        SetWindowPos(form.Handle(), nullptr, 180, 140, 430, 320, SWP_NOZORDER);
        moved = NormalRect(form);
        EXPECT_TRUE(form.SaveWindowPlacement());
    }
    const std::vector<std::byte> stored = value.Read();
    ASSERT_EQ(stored.size(), 44u);
    {
        TProbeForm form(L"RegistryForm");
        form.Show();
        EXPECT_TRUE(SameRect(NormalRect(form), moved));
    }
    // A short, a long or a text value was not written by us: no exception, no half-applied placement.
    for (const auto& [type, bytes] : ForeignPlacementValues(stored)) {
        value.Write(type, bytes);
        TProbeForm form(L"RegistryForm");
        // These bounds differ from the stored placement, so a form found at that place would show
        // that the foreign value had been applied.
        form.SetBounds(10, 10, 300, 200);
        EXPECT_NO_THROW(form.Show());
        // Show has already tried to restore; the direct call gives the result that Show does not
        // return.
        EXPECT_FALSE(form.RestoreWindowPlacement()) << bytes.size();
        EXPECT_FALSE(SameRect(NormalRect(form), moved)) << bytes.size();
    }
}

TEST_F(ZUBFormTest, DialogsKeepNoPlacementAndCentredFormsSaveButNeverRestore)
{
    auto options = MakeOptions();
    TProbeForm dialog(L"DialogForm");
    dialog.SetBorderStyle(TBorderStyle::Dialog);
    dialog.Show();
    EXPECT_FALSE(dialog.SaveWindowPlacement());
    dialog.Close();
    // The default -1 comes back, so neither the refused save nor the closing wrote anything.
    EXPECT_EQ(options->ReadInteger(L"DialogFormWindowPlacement.length", -1), -1);

    TProbeForm centred(L"CentredForm");
    centred.SetPosition(TFormPosition::ScreenCenter);
    centred.Show();
    EXPECT_TRUE(centred.SaveWindowPlacement());
    EXPECT_EQ(options->ReadInteger(L"CentredFormWindowPlacement.length", -1), 44);
    // The placement has just been stored, so false here means that the form declines it, not that
    // it is missing.
    EXPECT_FALSE(centred.RestoreWindowPlacement());
}

// The answer given to WM_QUERYENDSESSION is kept for one CloseQuery, so that the user does not get
// the same question twice while the session ends.
TEST_F(ZUBFormTest, TheEndOfASessionAsksOnceAndItsAnswerServesTheNextClose)
{
    TProbeForm form;
    int asked = 0;
    form.SetOnCloseQuery([&](TForm&, bool& pCanClose) {
        ++asked;
        pCanClose = false;
    });
    form.Show();
    // The handler refuses, and the refusal goes back to the system as FALSE.
    EXPECT_EQ(SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
    EXPECT_EQ(asked, 1);
    // This call uses up the kept answer: it is still false, and the count stays at 1.
    EXPECT_FALSE(form.CloseQuery());
    EXPECT_EQ(asked, 1);
    // Afterwards the user is asked again; a cancelled end also forgets the answer.
    EXPECT_FALSE(form.CloseQuery());
    EXPECT_EQ(asked, 2);
    SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, 0);
    // The FALSE says that the session does not end after all, so the kept answer is dropped. The
    // query before it raised the count from 2 to 3, and the CloseQuery after it has to ask again,
    // which makes 4.
    SendMessageW(form.Handle(), WM_ENDSESSION, FALSE, 0);
    form.CloseQuery();
    EXPECT_EQ(asked, 4);
}

TEST_F(ZUBFormTest, TheHiddenKeysOpenTheSettingsSwitchOnTheDebugLogAndTryTheCrashReport)
{
    // The keys must match exactly. C needs Ctrl and Alt without Shift, while D and E need Shift as
    // well, so both combinations are tried.
    constexpr TShiftState cCtrlAlt = static_cast<TShiftState>(TShift::Ctrl) | static_cast<TShiftState>(TShift::Alt);
    constexpr TShiftState cAll = cCtrlAlt | static_cast<TShiftState>(TShift::Shift);
    TProbeForm form;
    form.HiddenKey('C', cCtrlAlt);
    EXPECT_EQ(form.fConfigOpened, 1);
    // One key too many and one too few: neither opens the settings a second time.
    form.HiddenKey('C', cAll);
    form.HiddenKey('C', static_cast<TShiftState>(TShift::Ctrl));
    EXPECT_EQ(form.fConfigOpened, 1);
    EXPECT_THROW(form.HiddenKey('E', cAll), EZUBTestException);
    EXPECT_NO_THROW(form.HiddenKey('E', cCtrlAlt));
    // The log switch belongs to the process, so its state is noted and restored.
    const bool wasActive = TDebug::Active();
    form.HiddenKey('D', cAll);
    EXPECT_TRUE(TDebug::Active());
    TDebug::SetActive(wasActive);
}

TEST_F(ZUBFormTest, TheMainFormAppliesTheCommandLineOncePerProcess)
{
    TProbeForm form(L"MainForm");
    // The application keeps a pointer to its main form, so the earlier one must be put back before
    // this local form goes away.
    TForm* previous = Application().MainForm();
    Application().SetMainForm(&form);
    form.Show();
    form.Hide();
    // The form is shown a second time to prove that the command line is tied to the first showing,
    // not to each one.
    form.Show();
    Application().SetMainForm(previous);
    EXPECT_EQ(form.fParsed, 1);
    TProbeForm other(L"OtherForm");
    other.Show();
    EXPECT_EQ(other.fParsed, 0);
}

TEST_F(ZUBFormTest, StatusUpdatesReachThisFormOrEveryBaseForm)
{
    TProbeForm first(L"First"), second(L"Second");
    std::vector<std::wstring> heard;
    // Both forms report into the same list with their name in front, so the list tells who heard
    // an update and in which sequence.
    for (TProbeForm* form : {&first, &second})
        form->SetOnStatusUpdate([&heard](TWidget& pSender, TUpdateActionLevel, const std::wstring& pText) {
            heard.push_back(pSender.Name() + L":" + pText);
        });
    // A quick update stays with the form that executes it. The changed configuration below is
    // executed by the first form too, but reaches both.
    TUpdateStatusAction quick(TUpdateActionLevel::ualQuick, L"counted");
    EXPECT_TRUE(first.ExecuteAction(quick));
    TUpdateStatusAction changed(TUpdateActionLevel::ualConfigChanged, L"settings");
    EXPECT_TRUE(first.ExecuteAction(changed));
    EXPECT_EQ(heard, (std::vector<std::wstring>{L"First:counted", L"First:settings", L"Second:settings"}));
    TAction other;
    // An action that is not a status update is left unhandled, and false lets the caller look
    // elsewhere.
    EXPECT_FALSE(first.ExecuteAction(other));
}

TEST_F(ZUBFormTest, HelpGoesToTheHelpFileAsHtmlHelpCommands)
{
    struct TCall {
        std::wstring file;
        UINT command;
        DWORD_PTR data;
    };
    std::vector<TCall> calls;
    // The call is replaced by a recorder, so no help window opens and the command and data can be
    // compared.
    SetHtmlHelpCall([&](HWND, const std::wstring& pFile, UINT pCommand, DWORD_PTR pData) {
        calls.push_back({pFile, pCommand, pData});
        return HWND{};
    });
    TLabel label;
    // Neither a help file nor a help handler is set yet, and that must be reported rather than
    // ignored.
    EXPECT_THROW(ShowHelpFor(&label), EInvalidOperation);

    Application().SetHelpFile(L"C:\\Help\\Brisklocate.chm");
    Application().SetOnHelp(HtmlHelpHandler);
    // The same label is asked three times. A context number leads to that topic; with the number
    // at 0 the keyword is used; with neither, the default topic opens.
    label.SetHelpContext(42);
    ShowHelpFor(&label);
    label.SetHelpContext(0);
    label.SetHelpKeyword(L"drives");
    ShowHelpFor(&label);
    label.SetHelpKeyword({});
    ShowHelpFor(&label);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].file, L"C:\\Help\\Brisklocate.chm");
    EXPECT_EQ(calls[0].command, 0x000Fu); // HH_HELP_CONTEXT
    EXPECT_EQ(calls[0].data, 42u);
    EXPECT_EQ(calls[1].command, 0x0002u); // the index, where the keyword is looked up
    EXPECT_EQ(calls[2].command, 0x0000u); // the default topic
    EXPECT_EQ(calls[2].data, 0u);
}

TEST_F(ZUBFormTest, ARelativeHelpFileIsFoundBesideTheProgramNotInTheCurrentFolder)
{
    Application().SetHelpFile(L"Brisklocate.chm");
    // Two forms are created on purpose: the second finds a name that is already a full path and
    // must not put the folder in front again.
    TProbeForm first, second;
    first.EnsureCreated();
    second.EnsureCreated();
    wchar_t program[MAX_PATH];
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring folder(program);
    folder.resize(folder.rfind(L'\\') + 1);
    EXPECT_EQ(Application().HelpFile(), folder + L"Brisklocate.chm");
    // A relative name set later is resolved by the next form too.
    Application().SetHelpFile(L"Other.chm");
    TProbeForm third;
    third.EnsureCreated();
    EXPECT_EQ(Application().HelpFile(), folder + L"Other.chm");
}

/// A panel that counts the wheel messages its window gets.
class TWheelPanel : public TPanel {
public:
    int fWheels = 0;

protected:
    void WndProc(TMessage& pMessage) override
    {
        // The message is counted and then passed on, so the panel still behaves as a normal one.
        if (pMessage.Msg == WM_MOUSEWHEEL)
            ++fWheels;
        TPanel::WndProc(pMessage);
    }
};

TEST_F(ZUBFormTest, TheWheelGoesToTheControlUnderThePointerAlsoOverANativePartOfIt)
{
    TProbeForm form;
    // Staying on top makes it less likely that another window covers the points the test looks at.
    form.SetFormStyle(TFormStyle::StayOnTop);
    TEdit focused;
    focused.SetBounds(10, 10, 100, 24);
    focused.SetParent(&form);
    TWheelPanel panel;
    panel.SetBounds(10, 50, 200, 150);
    panel.SetParent(&form);
    form.Show();
    // The focus is put outside the panel, so a wheel message that arrives there can only have
    // followed the pointer.
    focused.SetFocus();
    // A window of the system's own inside the panel, as a list's header or a combo box's edit is.
    HWND part = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 10, 80, 40, panel.Handle(), nullptr,
                                nullptr, nullptr);
    ASSERT_NE(part, nullptr);
    // Returns no value if the middle of the window is covered, otherwise whether the handler took
    // the message. The message is addressed to the form, and only its point, in screen coordinates
    // as WM_MOUSEWHEEL has them, tells which control is meant.
    const auto wheelAt = [&](HWND pWindow) {
        RECT rect{};
        GetWindowRect(pWindow, &rect);
        const POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        if (WindowFromPoint(point) != pWindow)
            return std::optional<bool>(); // another program's window stands in front
        MSG message{form.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(point.x, point.y)};
        return std::optional<bool>(form.MouseWheelHandler(message));
    };
    const std::optional<bool> overPart = wheelAt(part);
    if (!overPart)
        GTEST_SKIP() << "another program covers the form";
    EXPECT_TRUE(*overPart);
    // The point lies over the native child, yet the panel that contains it gets the message, and
    // gets it once.
    EXPECT_EQ(panel.fWheels, 1);
    // Over the focused control the platform's own handling runs: the wheel goes where the focus is.
    EXPECT_EQ(wheelAt(focused.Handle()), std::optional<bool>(false));
    // False means that the handler left the message alone, so the panel's count must not have
    // moved.
    EXPECT_EQ(panel.fWheels, 1);
    DestroyWindow(part);
}

TEST_F(ZUBFormTest, TheMouseBackAndForwardButtonsActAsAltLeftAndAltRight)
{
    TProbeForm form;
    TActionList actions;
    int forwards = 0;
    // Only Alt+Right has an action. Alt+Left has none, so the two buttons show the two ways a key
    // can go: to an action or to the focused control.
    actions.Add(L"Forward", ShortCut(VK_RIGHT, static_cast<TShiftState>(TShift::Alt))).SetOnExecute([&](TBasicAction&) {
        ++forwards;
    });
    form.AddActionList(actions);
    TEdit edit;
    edit.SetParent(&form);
    std::vector<std::pair<WORD, TShiftState>> keys;
    edit.SetOnKeyDown([&](TWidget&, WORD& pKey, TShiftState pShift) { keys.emplace_back(pKey, pShift); });
    form.Show();
    edit.SetFocus();
    // WM_APPCOMMAND carries the command in the high word of lParam, joined with the device it came
    // from, here the mouse.
    const auto command = [&](int pCommand) {
        return SendMessageW(form.Handle(), WM_APPCOMMAND, reinterpret_cast<WPARAM>(form.Handle()),
                            MAKELPARAM(0, FAPPCOMMAND_MOUSE | pCommand));
    };
    EXPECT_EQ(command(APPCOMMAND_BROWSER_FORWARD), TRUE);
    EXPECT_EQ(forwards, 1);
    EXPECT_TRUE(keys.empty()) << "the action took the key";
    // No action claims Alt+Left, so the key reaches the edit that has the focus.
    EXPECT_EQ(command(APPCOMMAND_BROWSER_BACKWARD), TRUE);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].first, VK_LEFT);
    // The mask leaves only the three modifier keys, so other bits in the shift state cannot spoil
    // the comparison.
    EXPECT_EQ(keys[0].second & (TShift::Shift | TShift::Alt | TShift::Ctrl), static_cast<TShiftState>(TShift::Alt));
    // GetKeyState is negative while a key is down. Alt is pressed only for the simulated key and
    // must not stay down for later input.
    EXPECT_GE(GetKeyState(VK_MENU), 0) << "Alt is released again";
    // A command that is neither back nor forward produces no key and runs no action.
    command(APPCOMMAND_VOLUME_UP);
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(forwards, 1);
}

} // namespace
} // namespace zub
