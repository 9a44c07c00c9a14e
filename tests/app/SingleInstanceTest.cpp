#include "app/SingleInstance.h"

#include "foundation/messages/Debug.h"
#include "foundation/messages/MessageManager.h"
#include "platform/runtime/Utf.h"
#include "platform/widgets/Application.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zub {
namespace {

/// Names of this process alone: the tests run side by side in several processes, and a window class or mutex
/// that another of them holds would take the hand-over there.
std::wstring ProcessUnique(std::wstring_view pName)
{
    return std::wstring(pName) + std::to_wstring(GetCurrentProcessId());
}
const std::wstring cReceiverClass = ProcessUnique(L"BrisklocateSingleInstanceTest");
const std::wstring cDialogClass = ProcessUnique(L"BrisklocateSingleInstanceTestDialog");
/// The class of the form that receives, as the debug line names it.
constexpr wchar_t cReceiverForm[] = L"TMainForm";
const std::wstring cMutexName = ProcessUnique(L"tests_app.exe");

/// A component on this process's own mutex.
void OwnMutex(TOneInstance& pInstance)
{
    pInstance.SetMutexName(cMutexName);
}

/// What the test windows received: the main window's texts and the pop-up's records.
struct TReceived {
    std::vector<std::optional<std::wstring>> MainTexts;
    int PopupRecords = 0;
    HWND Main = nullptr;
};
TReceived gReceived;

LRESULT CALLBACK ReceiverProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    if (pMessage == WM_COPYDATA) {
        if (pWindow == gReceived.Main)
            gReceived.MainTexts.push_back(ReceiveCommandLine(cReceiverForm, pLParam));
        else
            ++gReceived.PopupRecords;
        return TRUE;
    }
    return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
}

/// A window of the class the component looks for, with an owned pop-up as a dialog would be.
class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSEXW windowClass{sizeof(windowClass)};
        windowClass.lpfnWndProc = ReceiverProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        for (const std::wstring* name : {&cReceiverClass, &cDialogClass}) {
            windowClass.lpszClassName = name->c_str();
            RegisterClassExW(&windowClass);
        }
        gReceived = {};
    }
    void TearDown() override
    {
        if (fPopup)
            DestroyWindow(fPopup);
        if (fMain)
            DestroyWindow(fMain);
        gReceived = {};
    }
    void MakeWindows()
    {
        fMain = CreateWindowExW(WS_EX_TOOLWINDOW, cReceiverClass.c_str(), L"main", WS_OVERLAPPEDWINDOW, 10, 10, 200,
                                100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        fPopup = CreateWindowExW(0, cDialogClass.c_str(), L"dialog", WS_POPUP | WS_CAPTION, 20, 20, 100, 60, fMain,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
        gReceived.Main = fMain;
    }

    HWND fMain = nullptr;
    HWND fPopup = nullptr;
};

TEST_F(SingleInstanceTest, TheMutexOfTheFirstMarksEveryLaterStart)
{
    EXPECT_EQ(TOneInstance::MutexName(), L"tests_app.exe");
    auto first = std::make_unique<TOneInstance>();
    OwnMutex(*first);
    first->Loaded();
    EXPECT_TRUE(first->LockCreated());
    {
        // Not asked to end: it runs on beside the first and keeps the mutex alive.
        auto second = std::make_unique<TOneInstance>();
        second->SetTerminate(false);
        bool told = false;
        second->SetApplicationExists([&] { told = true; });
        OwnMutex(*second);
        second->Loaded();
        EXPECT_FALSE(second->LockCreated());
        EXPECT_TRUE(told);
        first.reset();
        TOneInstance third;
        third.SetTerminate(false);
        OwnMutex(third);
        third.Loaded();
        EXPECT_FALSE(third.LockCreated()) << "the instance that runs on holds the mutex";
    }
    TOneInstance fourth;
    OwnMutex(fourth);
    fourth.Loaded();
    EXPECT_TRUE(fourth.LockCreated());
}

TEST_F(SingleInstanceTest, AMutexThatWillNotCloseIsReportedAndTheEndGoesOn)
{
    std::vector<std::wstring> reported;
    Application().SetOnException([&](std::exception_ptr pError) {
        try {
            std::rethrow_exception(std::move(pError));
        } catch (const EOneInstance& error) {
            reported.push_back(error.Message());
        } catch (...) {
            reported.emplace_back(L"another kind");
        }
    });
    {
        TOneInstance closed;
        OwnMutex(closed);
        closed.Loaded();
        ASSERT_TRUE(closed.LockCreated());
        TOneInstance first;
        first.SetMutexName(cMutexName + L"b");
        first.Loaded();
        ASSERT_TRUE(first.LockCreated());
        // Its handle is gone behind its back, so its own close is refused.
        ASSERT_TRUE(CloseHandle(closed.Mutex()));
    }
    Application().SetOnException({});
    ASSERT_EQ(reported.size(), 1u) << "the intact one closes silently";
    EXPECT_TRUE(reported[0].starts_with(L"Unable to close Mutex! An Exception was raised with the message : "))
        << ToUtf8(reported[0]);
    EXPECT_GT(reported[0].size(), TOneInstance::cUnableToClose.size() + 46) << "the system's own message follows";
}

TEST_F(SingleInstanceTest, TheSecondHandsItsParametersToTheMainWindowEvenBehindADialog)
{
    MakeWindows();
    ShowWindow(fMain, SW_MINIMIZE);
    ShowWindow(fPopup, SW_SHOW);
    SetActiveWindow(fPopup);
    TOneInstance first;
    OwnMutex(first);
    first.Loaded();
    const std::wstring parameters = L"/LIMITTODIR \"C:\\$Data x\\\u00e4\u4e2d\"";
    {
        TOneInstance second;
        second.SetTerminate(false);
        second.SetUniqueInstanceIdentifier(cReceiverClass);
        second.SetRaisePriorInstance(true);
        second.SetSwitchToolToApplicationFlag(true);
        second.SetParameters(parameters);
        OwnMutex(second);
        second.Loaded();
    }
    ASSERT_EQ(gReceived.MainTexts.size(), 1u);
    EXPECT_EQ(gReceived.MainTexts[0], parameters);
    EXPECT_EQ(gReceived.PopupRecords, 0);
    EXPECT_FALSE(IsIconic(fMain));
    EXPECT_TRUE(IsWindowVisible(fMain));
    const LONG_PTR style = GetWindowLongPtrW(fMain, GWL_EXSTYLE);
    EXPECT_EQ(style & WS_EX_TOOLWINDOW, 0);
    EXPECT_NE(style & WS_EX_APPWINDOW, 0);

    // Without a window of the class nothing is sent.
    TOneInstance lonely;
    lonely.SetTerminate(false);
    lonely.SetUniqueInstanceIdentifier(L"NoSuchWindowClassHere");
    lonely.SetRaisePriorInstance(true);
    lonely.SetParameters(L"x");
    OwnMutex(lonely);
    lonely.Loaded();
    EXPECT_FALSE(lonely.LockCreated());
}

/// Keeps the debug lines.
class TDebugLines final : public TAbstractMessageHandler {
public:
    std::vector<std::wstring> Lines;

protected:
    void WriteMessage(const std::wstring& pMessage, const std::wstring&, TMessageLevel, const std::wstring&) override
    {
        Lines.push_back(pMessage);
    }
};

TEST_F(SingleInstanceTest, TheDebugLineNamesTheReceivingFormsClass)
{
    const auto lines = std::make_shared<TDebugLines>();
    lines->SetMessageLevel(TMessageLevel::mlDebug);
    TMessageManager::Enregister(lines);
    const bool wasActive = TDebug::Active();
    TDebug::SetActive(true);
    wchar_t text[] = L"/LIMITTODIR D:\\";
    COPYDATASTRUCT record{0, sizeof(text), text};
    ReceiveCommandLine(cReceiverForm, reinterpret_cast<LPARAM>(&record));
    TDebug::SetActive(wasActive);
    TMessageManager::Deregister(lines);
    ASSERT_FALSE(lines->Lines.empty());
    EXPECT_TRUE(lines->Lines.back().ends_with(L" <TMainForm.WMCopyData: /LIMITTODIR D:\\>"))
        << ToUtf8(lines->Lines.back());
}

TEST_F(SingleInstanceTest, ARecordIsReadOnlyWithinItsSize)
{
    MakeWindows();
    wchar_t text[] = L"/LIMITTODIR C:\\\0tail";
    wchar_t unterminated[] = {L'a', L'b', L'c'};
    const struct {
        void* data;
        DWORD bytes;
        std::optional<std::wstring> expected;
    } cases[] = {
        {text, sizeof(text), L"/LIMITTODIR C:\\"},
        {unterminated, sizeof(unterminated), L"abc"},
        {unterminated, 4, L"ab"},
        {text, 2, L"/"},
        {nullptr, 2, std::nullopt},
        {text, 0, std::nullopt},
        {text, 3, std::nullopt},
        {text, TOneInstance::cMaxRecordBytes + 2, std::nullopt},
    };
    for (const auto& [data, bytes, expected] : cases) {
        COPYDATASTRUCT record{0, bytes, data};
        EXPECT_EQ(ReceiveCommandLine(cReceiverForm, reinterpret_cast<LPARAM>(&record)), expected) << bytes;
    }
    EXPECT_EQ(ReceiveCommandLine(cReceiverForm, 0), std::nullopt);
    // Sent as another process would send it: a null record arrives as such.
    EXPECT_EQ(SendMessageW(fMain, WM_COPYDATA, 0, 0), TRUE);
    ASSERT_EQ(gReceived.MainTexts.size(), 1u);
    EXPECT_EQ(gReceived.MainTexts[0], std::nullopt);
}

} // namespace
} // namespace zub
