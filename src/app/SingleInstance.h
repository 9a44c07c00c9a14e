// Keeps one running instance of the program per logged-on user: a second start finds the first through a named
// mutex and the main window's class, brings that window to the front and hands it its command-line parameters in a
// copy-data message; the receiving window reads them with ReceiveCommandLine.
#pragma once

#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"

#include <functional>
#include <optional>
#include <string>

namespace zub {

class TWidget;

/// The single-instance component's own error.
class EOneInstance : public EException {
public:
    ZUB_EXCEPTION_CLASS(EOneInstance)
    using EException::EException;
};

/// Main thread. Made before any window exists and freed when the start-up ends: for a second instance right after
/// Loaded (the destruction is the hand-over), for the first one after the message loop (closing its mutex).
class TOneInstance {
public:
    static constexpr std::wstring_view cDuplicated = L"OneInstance component duplicated in ";
    static constexpr std::wstring_view cAnotherInstance =
        L"Another instance of this application appears to be running. You must \r\nclose any previous instances "
        L"before continuing. ";
    static constexpr std::wstring_view cAnotherInstanceWarning =
        L"Another instance of this application appears to be running!";
    static constexpr std::wstring_view cUnableToCreate = L"Unable to create Mutex!";
    static constexpr std::wstring_view cUnableToVerify = L"Unable to verify that Mutex already exists!";
    static constexpr std::wstring_view cUnableToClose = L"Unable to close Mutex!";
    static constexpr std::wstring_view cNeitherSet =
        L"Neither MainFormClassName nor UniqueInstanceIdentifier property set";
    /// The largest copy-data record a receiver reads, in bytes.
    static constexpr unsigned long cMaxRecordBytes = 65536;

    /// With an owner, its class name becomes the main-form class name; an owner may own one component only
    /// (EOneInstance otherwise). Terminate is on, the tool-window switch flag off.
    explicit TOneInstance(TWidget* pOwner = nullptr);
    TOneInstance(const TOneInstance&) = delete;
    TOneInstance& operator=(const TOneInstance&) = delete;
    /// The mutex's creator closes it (a refused close is reported and the component goes on); any other instance
    /// restores the prior one (below).
    ~TOneInstance();

    /// Creates or detects the mutex (named after the executable file): a mutex that exists, also one this process
    /// may not open, means another instance. Then, when Terminate, the application is asked to terminate.
    void Loaded();

    bool Terminate() const noexcept { return fTerminate; }
    void SetTerminate(bool pValue) noexcept { fTerminate = pValue; }
    bool InformUser() const noexcept { return fInformUser; }
    void SetInformUser(bool pValue) noexcept { fInformUser = pValue; }
    bool RaisePriorInstance() const noexcept { return fRestorePriorInstance; }
    void SetRaisePriorInstance(bool pValue) noexcept { fRestorePriorInstance = pValue; }
    bool SwitchToolToApplicationFlag() const noexcept { return fSwitchToolToApplicationFlag; }
    void SetSwitchToolToApplicationFlag(bool pValue) noexcept { fSwitchToolToApplicationFlag = pValue; }
    const std::wstring& MainFormClassName() const noexcept { return fMainFormClassName; }
    void SetMainFormClassName(std::wstring pValue) { fMainFormClassName = std::move(pValue); }
    /// The window class looked for, preferred over the main-form class name.
    const std::wstring& UniqueInstanceIdentifier() const noexcept { return fUniqueInstanceIdentifier; }
    void SetUniqueInstanceIdentifier(std::wstring pValue) { fUniqueInstanceIdentifier = std::move(pValue); }
    void SetApplicationExists(std::function<void()> pHandler) { fApplicationExists = std::move(pHandler); }
    /// Declared for those who host the component; never raised.
    void SetOnRaisedByNewInstance(std::function<void(const std::wstring&)> pHandler)
    {
        fOnRaisedByNewInstance = std::move(pHandler);
    }
    /// This instance created the mutex.
    bool LockCreated() const noexcept { return fLockCreated; }
    const std::wstring& AppTitle() const noexcept { return fAppTitle; }
    /// The mutex's name: the executable's file name, exact case, in the session's local namespace.
    static std::wstring MutexName();
    /// The name this component uses; MutexName() unless set before Loaded. For tests, which run side by side.
    void SetMutexName(std::wstring pName) { fMutexName = std::move(pName); }
    /// The mutex held, if any. For tests.
    HANDLE Mutex() const noexcept { return fAppHandle.Get(); }
    /// The text handed over; by default this process's parameters. For tests.
    void SetParameters(std::optional<std::wstring> pParameters) { fParameters = std::move(pParameters); }

private:
    void RestorePriorInstance();
    void Report(std::wstring_view pText, const std::exception_ptr& pCause = nullptr) noexcept;

    bool fTerminate = true;
    std::function<void()> fApplicationExists;
    bool fLockCreated = false;
    bool fInformUser = false;
    bool fRestorePriorInstance = false;
    bool fSwitchToolToApplicationFlag = false;
    std::wstring fMainFormClassName;
    std::function<void(const std::wstring&)> fOnRaisedByNewInstance;
    std::wstring fUniqueInstanceIdentifier;
    TKernelHandle fAppHandle;
    std::wstring fAppTitle;
    TWidget* fOwner = nullptr;
    std::optional<std::wstring> fParameters;
    std::wstring fMutexName;
};

/// The record of WM_COPYDATA (lParam) as its text: nullopt for a record without data, or whose size is 0, odd or
/// above cMaxRecordBytes; else at most cbData bytes, up to the first null. The sender may have lower rights than
/// the receiver, so nothing beyond cbData is read. Writes the debug line of the receiving form, whose class
/// (as "TMainForm") names it.
std::optional<std::wstring> ReceiveCommandLine(std::wstring_view pReceiverClass, LPARAM pRecord);

} // namespace zub
