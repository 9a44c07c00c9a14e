#include "system/MapiMessage.h"

#include "foundation/core/OsFlags.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/files/Files.h"
#include "foundation/files/PathChecks.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/process/ApplicationHelper.h"
#include "foundation/process/TemporaryFiles.h"
#include "foundation/text/Path.h"
#include "options/CommandLineParser.h"
#include "options/XmlUtils.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Encoding.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/PropertyInfo.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/Utf.h"
#include "platform/widgets/Application.h"
#include "system/MailAddress.h"
#include "system/Process.h"

#include <mapi.h>

#include <algorithm>
#include <optional>

namespace zub {

namespace {

TNonElevatedStarter& InstalledStarter()
{
    static TNonElevatedStarter cStarter;
    return cStarter;
}

struct TMapiError {
    ULONG fCode;
    std::wstring_view fText;
};

constexpr TMapiError cMapiErrors[] = {
    {MAPI_USER_ABORT, L"User abort"},
    {MAPI_E_FAILURE, L"General MAPI failure"},
    {MAPI_E_LOGIN_FAILURE, L"MAPI login failure"},
    {MAPI_E_DISK_FULL, L"Disk full"},
    {MAPI_E_INSUFFICIENT_MEMORY, L"Insufficient memory"},
    {MAPI_E_ACCESS_DENIED, L"Access denied"},
    {MAPI_E_TOO_MANY_SESSIONS, L"Too many sessions"},
    {MAPI_E_TOO_MANY_FILES, L"Too many files were specified"},
    {MAPI_E_TOO_MANY_RECIPIENTS, L"Too many recipients were specified"},
    {MAPI_E_ATTACHMENT_NOT_FOUND, L"A specified attachment was not found"},
    {MAPI_E_ATTACHMENT_OPEN_FAILURE, L"Attachment open failure"},
    {MAPI_E_ATTACHMENT_WRITE_FAILURE, L"Attachment write failure"},
    {MAPI_E_UNKNOWN_RECIPIENT, L"Unknown recipient"},
    {MAPI_E_BAD_RECIPTYPE, L"Bad recipient type"},
    {MAPI_E_TEXT_TOO_LARGE, L"Text too large"},
    {MAPI_E_AMBIGUOUS_RECIPIENT, L"Ambiguous recipient"},
    {MAPI_E_INVALID_RECIPS, L"Invalid recipients"},
    {MAPI_E_NOT_SUPPORTED, L"MAPI: Not supported"},
};

std::wstring MapiErrorText(ULONG pCode)
{
    std::wstring text = L"MAPI error " + std::to_wstring(pCode);
    for (const TMapiError& error : cMapiErrors)
        if (error.fCode == pCode)
            return text + L": " + std::wstring(error.fText);
    return text;
}

/// The arguments as the system's parser reads them, which is how HandOverParameters writes its values: this
/// program's own splitter knows no escape, and a quote in a subject must survive.
std::vector<std::wstring> SystemArguments()
{
    const std::wstring commandLine = TCommandLineParser::CommandLineText();
    int count = 0;
    const TLocalMemory memory(reinterpret_cast<HLOCAL>(CommandLineToArgvW(commandLine.c_str(), &count)));
    std::vector<std::wstring> arguments;
    const auto* argv = static_cast<const wchar_t* const*>(memory.Get());
    for (int i = 0; argv && i < count; ++i)
        arguments.emplace_back(argv[i]);
    return arguments;
}

bool EndsWithIgnoringCase(std::wstring_view pText, std::wstring_view pEnd)
{
    return pText.size() >= pEnd.size() && SameText(pText.substr(pText.size() - pEnd.size()), pEnd);
}

/// The whole text of a content file, decoded by its byte-order mark (the system's code page without one), line
/// breaks as they are; nullopt when it can't be read, which skips the file.
std::optional<std::wstring> ReadContentFile(const std::wstring& pPath)
{
    try {
        return TEncoding::DecodeWithMark(ReadFileBytes(pPath), TEncoding::Ansi());
    } catch (const EException&) {
        return std::nullopt;
    }
}

/// The absolute form of pPath as the file system resolves it: "/" is a separator too, and "." and ".." are gone.
/// Empty when that fails or a ".." is left, as in a "\\?\" path, which is taken literally.
std::wstring ResolvedPath(std::wstring_view pPath)
{
    const std::wstring path(pPath);
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return {};
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return {};
    full.resize(written);
    std::replace(full.begin(), full.end(), L'/', L'\\');
    for (size_t start = 0; start <= full.size();) {
        const size_t end = std::min(full.find(L'\\', start), full.size());
        if (std::wstring_view(full).substr(start, end - start) == L"..")
            return {};
        start = end + 1;
    }
    return full;
}

/// Only what the hand-over left in the temporary folder is deleted, never a file of the user's that a command
/// line named; neither "..\" nor "../" climbs out of the folder.
void DeleteIfTemporary(std::wstring_view pPath)
{
    const std::wstring temporary = ResolvedPath(TProgramFolders::GetTempPath());
    const std::wstring path = ResolvedPath(pPath);
    if (!temporary.empty() && !path.empty() && TPath::IsSubPathOf(temporary, path))
        DeleteFileW(path.c_str());
}

} // namespace

void SetNonElevatedStarter(TNonElevatedStarter pStarter)
{
    InstalledStarter() = std::move(pStarter);
}

const TPropertyTable& TMapiMessage::Properties()
{
    using T = TMapiMessage;
    static const TPropertyTable table{
        Property<&T::ShowMapiClientWindow, &T::SetShowMapiClientWindow>(L"ShowMapiClientWindow"),
    };
    return table;
}

const std::wstring& TMapiMessage::MailFrom() const
{
    static const std::wstring cNone;
    return cNone;
}

void TMapiMessage::SetMailFrom(std::wstring_view) {}

bool TMapiMessage::IsValid(std::wstring& pErrorMessage)
{
    pErrorMessage.clear();
    if (!IsValidEmailAddress(MailTo(), true, true))
        pErrorMessage = zub::Format(cInvalidAddress, L"MailTo");
    return pErrorMessage.empty();
}

void TMapiMessage::Send()
{
    if (Format() == TMailFormat::mfHtml && Attachments()->Count() > 0)
        throw EInvalidOperation(std::wstring(cHtmlWithAttachments));
    if (TProcess::IsElevated())
        HandOver();
    else
        SendThroughClient();
}

std::wstring TMapiMessage::HandOverParameters(const IMail& pMail, std::wstring_view pContentFile)
{
    const auto value = [](std::wstring_view pSwitch, std::wstring_view pValue) {
        return L" " + std::wstring(pSwitch) + L" " + QuoteArgument(pValue, true);
    };
    std::wstring parameters = L"/NOGUI";
    parameters += value(cSwitchTo, pMail.MailTo());
    parameters += value(cSwitchSubject, pMail.Subject());
    parameters += value(cSwitchFormat, MailFormatText(pMail.Format()));
    parameters += value(cSwitchContentFile, pContentFile);
    for (int i = 0; i < pMail.Attachments()->Count(); ++i)
        parameters += value(cSwitchAttachment, pMail.Attachments()->Get(i));
    return parameters;
}

void TMapiMessage::HandOver()
{
    // The receiver deletes the file once it has read it; a receiver that never starts leaves it to the next
    // restart of Windows, since this program may well end before the copy has read it.
    const std::wstring contentFile = TTemporaryFiles::Get(L"", true);
    if (const DWORD error = WriteTextFile(contentFile, Body(), false, std::nullopt); error != ERROR_SUCCESS)
        throw EMailException(GetSystemErrorText(error));
    const std::wstring program = ParamStr(0);
    const std::wstring parameters = HandOverParameters(*this, contentFile);
    if (InstalledStarter())
        InstalledStarter()(program, parameters);
    else
        TProcess::StartNonElevated(program, parameters, L"");
}

void TMapiMessage::SendThroughClient()
{
    // From the system folder only: a mapi32.dll beside the program must not be loaded in its place.
    const TModuleHandle mapi(LoadLibraryExW(L"mapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    const auto sendMail = mapi ? reinterpret_cast<LPMAPISENDMAIL>(GetProcAddress(mapi.Get(), "MAPISendMail")) : nullptr;
    if (!sendMail)
        throw EMailException(MapiErrorText(MAPI_E_FAILURE));
    // Simple MAPI's portable entry point takes texts of the ANSI code page; an HTML body keeps every other
    // character as a character reference.
    std::string subject = ToAnsi(Subject());
    std::string body =
        ToAnsi(Format() == TMailFormat::mfHtml ? TXmlUtils::ConvertToNumericCharacterReference(Body()) : Body());
    std::vector<std::string> addresses;
    for (const std::wstring_view part : SplitMailAddresses(MailTo()))
        if (!part.empty())
            addresses.push_back("SMTP:" + ToAnsi(part));
    std::vector<MapiRecipDesc> recipients(addresses.size());
    for (size_t i = 0; i < addresses.size(); ++i) {
        recipients[i].ulRecipClass = MAPI_TO;
        recipients[i].lpszName = addresses[i].data() + 5;
        recipients[i].lpszAddress = addresses[i].data();
    }
    std::vector<std::string> paths;
    for (int i = 0; i < Attachments()->Count(); ++i)
        paths.push_back(ToAnsi(Attachments()->Get(i)));
    std::vector<MapiFileDesc> files(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        files[i].nPosition = static_cast<ULONG>(-1);
        files[i].lpszPathName = paths[i].data();
    }
    MapiMessage message{};
    message.lpszSubject = subject.data();
    message.lpszNoteText = body.data();
    message.nRecipCount = static_cast<ULONG>(recipients.size());
    message.lpRecips = recipients.empty() ? nullptr : recipients.data();
    message.nFileCount = static_cast<ULONG>(files.size());
    message.lpFiles = files.empty() ? nullptr : files.data();
    const ULONG result = sendMail(0, reinterpret_cast<ULONG_PTR>(GetActiveWindow()), &message,
                                  MAPI_LOGON_UI | (fShowMapiClientWindow ? MAPI_DIALOG : 0), 0);
    if (result != SUCCESS_SUCCESS)
        throw EMailException(MapiErrorText(result));
}

bool TMapiMessage::ProcessCommandLineOptions()
{
    TMapiMessage mail;
    std::wstring contentFile;
    const std::vector<std::wstring> arguments = SystemArguments();
    const int paramCount = static_cast<int>(arguments.size()) - 1;
    const auto at = [&](int pIndex) -> const std::wstring& { return arguments[static_cast<size_t>(pIndex)]; };
    // Each test consumes its value and leaves the position on the next argument for the tests after it; a position
    // that no test takes is skipped.
    int i = 1;
    while (i < paramCount) {
        const int position = i;
        if (i < paramCount && SameText(at(i), cSwitchTo)) {
            mail.SetMailTo(at(i + 1));
            i += 2;
        }
        if (i < paramCount && SameText(at(i), cSwitchSubject)) {
            mail.SetSubject(at(i + 1));
            i += 2;
        }
        if (i < paramCount && SameText(at(i), cSwitchFormat)) {
            mail.SetFormat(at(i + 1) == MailFormatText(TMailFormat::mfHtml) ? TMailFormat::mfHtml
                                                                            : TMailFormat::mfText);
            i += 2;
        }
        if (i < paramCount && SameText(at(i), cSwitchContentFile)) {
            const std::wstring& file = at(i + 1);
            if (FileExistsLong(file)) {
                if (const auto body = ReadContentFile(file)) {
                    if (EndsWithIgnoringCase(file, L".htm") || EndsWithIgnoringCase(file, L".html"))
                        mail.SetFormat(TMailFormat::mfHtml);
                    mail.SetBody(*body);
                    contentFile = file;
                }
            }
            i += 2;
        }
        if (i < paramCount && SameText(at(i), cSwitchAttachment)) {
            if (FileExistsLong(at(i + 1)))
                mail.Attachments()->Add(at(i + 1));
            i += 2;
        }
        if (i == position)
            ++i;
    }
    if (mail.Subject().empty() || mail.Body().empty())
        return false;
    Application().SetShowMainForm(false);
    mail.SetShowMapiClientWindow(true);
    const auto showFailure = [](const EException& pError) {
        TDialog::ShowError(std::wstring(cSendFailed) + L"\r\n\r\n" + pError.Message(), TZubDialogType::dtError,
                           TZubDialogButtons{TZubDialogButton::dbClose}, TZubDialogResult::drClose);
    };
    try {
        mail.Send();
    } catch (const EMailException& error) {
        showFailure(error);
    } catch (const EInvalidOperation& error) {
        // A refused mail ends the program the same way as a failed one.
        showFailure(error);
    }
    if (!contentFile.empty())
        DeleteIfTemporary(contentFile);
    for (int a = 0; a < mail.Attachments()->Count(); ++a)
        DeleteIfTemporary(mail.Attachments()->Get(a));
    TApplicationHelper::TerminateDelayed();
    return true;
}

void TMapiMessage::SendMail(std::wstring_view pSendTo, std::wstring_view pSubject, std::wstring_view pBody,
                            bool pShowWindow)
{
    std::wstring sendTo(pSendTo);
    std::replace(sendTo.begin(), sendTo.end(), L',', L';');
    std::vector<std::wstring> recipients;
    for (const std::wstring_view part : SplitMailAddresses(sendTo))
        recipients.emplace_back(part);
    SendMail(recipients, pSubject, pBody, pShowWindow);
}

void TMapiMessage::SendMail(const std::vector<std::wstring>& pSendTo, std::wstring_view pSubject,
                            std::wstring_view pBody, bool pShowWindow)
{
    TMapiMessage mail;
    std::wstring sendTo;
    for (const std::wstring& recipient : pSendTo)
        sendTo += (sendTo.empty() ? L"" : L";") + recipient;
    mail.SetMailTo(sendTo);
    mail.SetBody(pBody);
    mail.SetSubject(pSubject);
    mail.SetShowMapiClientWindow(pShowWindow);
    mail.Send();
}

} // namespace zub
