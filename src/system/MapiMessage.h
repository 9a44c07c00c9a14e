// Sends a mail through the user's default mail client by Simple MAPI. A mail client runs on the user's own desktop
// and must not be driven from an elevated process, so an elevated program hands the mail to a copy of itself
// started without elevation, which finds it on its command line and in a content file and sends it.
#pragma once

#include "system/Mail.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// Starts the program pFileName without elevation with the parameters (TProcess::StartNonElevated by default).
using TNonElevatedStarter = std::function<void(std::wstring_view pFileName, std::wstring_view pParameters)>;
/// Installed by tests; an empty function restores the system's own.
void SetNonElevatedStarter(TNonElevatedStarter pStarter);

/// Main thread: the mail client's window and the error dialog need it. The sender is the mail client's own.
class TMapiMessage : public TMail {
    ZUB_PERSISTENT(TMapiMessage, TMail)
public:
    static constexpr std::wstring_view cHtmlWithAttachments =
        L"MAPI mails in HTML format must not contain any attachments.";
    static constexpr std::wstring_view cSendFailed = L"An error occurred while sending the mail.";
    static constexpr std::wstring_view cSwitchTo = L"/EMAILTO";
    static constexpr std::wstring_view cSwitchSubject = L"/EMAILSUBJECT";
    static constexpr std::wstring_view cSwitchFormat = L"/EMAILFORMAT";
    static constexpr std::wstring_view cSwitchContentFile = L"/EMAILCONTENTFILE";
    static constexpr std::wstring_view cSwitchAttachment = L"/EMAILATTACHMENT";

    TMapiMessage() = default;
    static const TPropertyTable& Properties();

    /// Let the mail client show its compose window, so that the user can edit and send the mail.
    bool ShowMapiClientWindow() const noexcept { return fShowMapiClientWindow; }
    void SetShowMapiClientWindow(bool pValue) noexcept { fShowMapiClientWindow = pValue; }
    /// Always empty: the mail client sets the sender; a value written is ignored.
    const std::wstring& MailFrom() const override;
    void SetMailFrom(std::wstring_view pValue) override;
    /// The recipients alone: the sender is the client's.
    bool IsValid(std::wstring& pErrorMessage) override;

    /// An HTML mail with attachments raises EInvalidOperation before anything is sent. An elevated program hands
    /// the mail over and returns at once, learning nothing of the outcome; otherwise the client's failure raises
    /// EMailException.
    void Send() override;

    /// The parameters that hand pMail with its body in pContentFile to a copy of the program: "/NOGUI", then
    /// recipients, subject, format, content file and each attachment behind their switches, each value one
    /// argument as the system's parser reads it back.
    static std::wstring HandOverParameters(const IMail& pMail, std::wstring_view pContentFile);
    /// The receiving side, at the start of the program, before the single-instance step: the mail switches of
    /// the command line, compared ignoring case. With a subject and a body the mail is sent, a failure shown, the
    /// content file and the attachments inside the temporary folder deleted, and the program told to end: then
    /// True. Otherwise nothing happens and the start goes on.
    static bool ProcessCommandLineOptions();

    /// Every "," in pSendTo separates like ";" (a part in double quotes stays whole).
    static void SendMail(std::wstring_view pSendTo, std::wstring_view pSubject, std::wstring_view pBody,
                         bool pShowWindow);
    static void SendMail(const std::vector<std::wstring>& pSendTo, std::wstring_view pSubject, std::wstring_view pBody,
                         bool pShowWindow);

private:
    void HandOver();
    void SendThroughClient();

    bool fShowMapiClientWindow = true;
};

} // namespace zub
