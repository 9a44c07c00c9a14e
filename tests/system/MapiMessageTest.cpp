// The mail client sender: a test client registered as the system's mail client receives what Simple MAPI hands
// it; the hand-over from an elevated program is read back by a real second process.
#include "system/MapiMessage.h"
#include "system/StandardOptions.h"

#include "foundation/core/System.h"
#include "foundation/files/Directories.h"
#include "foundation/files/Files.h"
#include "foundation/files/PathChecks.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/process/ApplicationHelper.h"
#include "options/CommandLineParser.h"
#include "platform/runtime/CommandLine.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Utf.h"
#include "platform/widgets/Application.h"
#include "support/RecordingDialogs.h"
#include "support/TestMailClient.h"
#include "system/Process.h"

#include <gtest/gtest.h>

#include <mapi.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace zub {

namespace {

std::wstring Executable(std::wstring_view pName)
{
    return TSystem::GetExecutableDir() + L"\\" + std::wstring(pName);
}

void WriteBytes(const std::wstring& pPath, std::string_view pBytes)
{
    std::ofstream(std::filesystem::path(pPath), std::ios::binary)
        .write(pBytes.data(), static_cast<std::streamsize>(pBytes.size()));
}

/// The test client as the system's mail client, a folder of its own in the temporary folder, and the mail the
/// client received last, line by line ("subject=...", "to=...", "file=...", "flags=...", "body=...").
class MapiMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestMailClient(Executable(L"mail_client.dll"));
        fFolder = TProgramFolders::GetTempPath() + L"zub mail " + std::to_wstring(GetCurrentProcessId());
        ForceDirectoriesLong(fFolder);
        fRecord = fFolder + L"\\received.txt";
        SetEnvironmentVariableW(L"ZUB_MAPI_RECORD", fRecord.c_str());
        SetEnvironmentVariableW(L"ZUB_MAPI_RESULT", nullptr);
        SetElevationTypeReader([](HANDLE) { return TElevationType::elLimited; });
        TApplicationHelper::SetHooks({.Terminate = [this] { ++fTerminations; }});
    }
    void TearDown() override
    {
        TApplicationHelper::SetHooks({});
        Application().SetShowMainForm(true);
        TCommandLineParser::SetCommandLineText(std::nullopt);
        SetNonElevatedStarter(nullptr);
        SetElevationTypeReader(nullptr);
        DeleteDirectoryTree(fFolder, true);
    }

    std::wstring File(std::wstring_view pName, std::string_view pContent = "x")
    {
        std::wstring path = fFolder + L"\\" + std::wstring(pName);
        WriteBytes(path, pContent);
        return path;
    }
    /// The lines of the last mail; the body runs to the end.
    std::multimap<std::string, std::string> Received() const
    {
        std::multimap<std::string, std::string> lines;
        std::ifstream file(std::filesystem::path(fRecord), std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const size_t body = all.find("body=");
        for (size_t start = 0; start < body;) {
            const size_t end = all.find('\n', start);
            const std::string line = all.substr(start, end - start);
            lines.emplace(line.substr(0, line.find('=')), line.substr(line.find('=') + 1));
            start = end + 1;
        }
        if (body != std::string::npos)
            lines.emplace("body", all.substr(body + 5));
        return lines;
    }
    std::string ReceivedOne(const std::string& pKey) const
    {
        const auto lines = Received();
        const auto found = lines.find(pKey);
        return found == lines.end() ? "(none)" : found->second;
    }

    std::wstring fFolder;
    std::wstring fRecord;
    int fTerminations = 0;
};

} // namespace

TEST_F(MapiMessageTest, TheClientGetsTheWholeMailAndItsErrorsBecomeMailErrors)
{
    TMapiMessage mail;
    mail.SetMailFrom(L"ignored@example.com");
    EXPECT_EQ(mail.MailFrom(), L"");
    mail.SetMailTo(L"anna@example.com; bert@example.org");
    mail.SetSubject(L"Sizes of C:");
    mail.SetBody(L"Line one\r\nLine two");
    const std::wstring first = File(L"first.txt"), second = File(L"second report.csv");
    mail.Attachments()->Add(first);
    mail.Attachments()->Add(second);
    std::wstring message;
    EXPECT_TRUE(mail.IsValid(message)) << message; // no sender needed
    mail.Send();
    const auto received = Received();
    EXPECT_EQ(ReceivedOne("subject"), "Sizes of C:");
    EXPECT_EQ(ReceivedOne("body"), "Line one\r\nLine two");
    ASSERT_EQ(received.count("to"), 2u);
    auto to = received.equal_range("to").first;
    EXPECT_EQ(to->second, "SMTP:anna@example.com|anna@example.com|1");
    EXPECT_EQ((++to)->second, "SMTP:bert@example.org|bert@example.org|1");
    ASSERT_EQ(received.count("file"), 2u);
    EXPECT_EQ(received.equal_range("file").first->second, ToAnsi(first));
    EXPECT_EQ(ReceivedOne("flags"), std::to_string(MAPI_LOGON_UI | MAPI_DIALOG));

    mail.SetShowMapiClientWindow(false);
    mail.Attachments()->Clear();
    mail.SetFormat(TMailFormat::mfHtml);
    mail.SetBody(L"<p>Gr\u00FC\u00DFe \u20AC</p>");
    mail.Send();
    EXPECT_EQ(ReceivedOne("body"), "<p>Gr&#252;&#223;e &#8364;</p>");
    EXPECT_EQ(ReceivedOne("flags"), std::to_string(MAPI_LOGON_UI));

    SetEnvironmentVariableW(L"ZUB_MAPI_RESULT", L"14");
    try {
        mail.Send();
        ADD_FAILURE() << "no error";
    } catch (const EMailException& error) {
        EXPECT_EQ(error.Message(), L"MAPI error 14: Unknown recipient");
    }

    mail.Attachments()->Add(first);
    EXPECT_THROW(mail.Send(), EInvalidOperation);
}

TEST_F(MapiMessageTest, AnElevatedProgramHandsTheMailToASecondProcess)
{
    SetElevationTypeReader([](HANDLE) { return TElevationType::elFull; });
    std::wstring program, parameters;
    SetNonElevatedStarter([&](std::wstring_view pFileName, std::wstring_view pParameters) {
        program = pFileName;
        parameters = pParameters;
    });
    TMapiMessage mail;
    mail.SetMailTo(L"\"Berg; Anna\" <anna@example.com>;bert@example.org");
    mail.SetSubject(L"Report \"Q3\" /EMAILATTACHMENT C:\\secret.txt \u00FCber Gr\u00F6\u00DFe\\");
    // The body arrives byte for byte: a bare line feed and a final line break stay as they are.
    mail.SetBody(L"Gr\u00FC\u00DFe aus K\u00F6ln\r\n\"zitiert\" \\\" und so\nnext\r\n\r\n");
    const std::wstring attachment = File(L"sizes list.csv", "a;b\r\n");
    mail.Attachments()->Add(attachment);
    mail.Send();
    ASSERT_FALSE(parameters.empty());
    EXPECT_EQ(program, ParamStr(0));
    EXPECT_TRUE(parameters.starts_with(L"/NOGUI /EMAILTO \"")) << parameters;
    const size_t contentAt = parameters.find(L"/EMAILCONTENTFILE \"") + 19;
    const std::wstring contentFile = parameters.substr(contentAt, parameters.find(L'"', contentAt) - contentAt);
    ASSERT_TRUE(FileExistsLong(contentFile));
    {
        std::ifstream content(std::filesystem::path(contentFile), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(content)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes, "\xEF\xBB\xBF" + ToUtf8(mail.Body()));
    }

    // The second process reads the mail back from its command line and the content file and sends it itself.
    std::wstring commandLine = QuoteArgument(Executable(L"mail_child.exe")) + L" " + parameters;
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    const TKernelHandle thread(process.hThread), child(process.hProcess);
    ASSERT_EQ(WaitForSingleObject(child.Get(), 30000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(child.Get(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(FromAnsi(ReceivedOne("subject")), mail.Subject());
    EXPECT_EQ(FromAnsi(ReceivedOne("body")), mail.Body());
    const auto received = Received();
    ASSERT_EQ(received.count("to"), 2u);
    EXPECT_EQ(received.equal_range("to").first->second,
              "SMTP:\"Berg; Anna\" <anna@example.com>|\"Berg; Anna\" <anna@example.com>|1");
    ASSERT_EQ(received.count("file"), 1u);
    EXPECT_EQ(FromAnsi(received.find("file")->second), attachment);
    // What the hand-over left in the temporary folder is gone.
    EXPECT_FALSE(FileExistsLong(contentFile));
    EXPECT_FALSE(FileExistsLong(attachment));
}

TEST_F(MapiMessageTest, TheReceivingSideReadsTheSwitchesInOrder)
{
    const std::string utf8 = "\xEF\xBB\xBFGr\xC3\xB6\xC3\x9F"
                             "e";
    const struct {
        std::wstring arguments;
        bool sent;
        const wchar_t* subject;
        const wchar_t* body;
    } cases[] = {
        {L"/emailto a@example.com /EMAILCONTENTFILE \"" + File(L"a.txt", "plain") + L"\" /EMAILSUBJECT Hi", true, L"Hi",
         L"plain"},
        // "html" is no "HTML": a text mail, its body as it is.
        {L"/EMAILFORMAT html /EMAILCONTENTFILE \"" + File(L"b.txt", utf8) + L"\"", true, nullptr, L"Gr\u00F6\u00DFe"},
        // The file's name makes it HTML, whatever the switch said: the body is sent as character references.
        {L"/EMAILFORMAT TEXT /EMAILCONTENTFILE \"" + File(L"c.HTML", utf8) + L"\"", true, nullptr, L"Gr&#246;&#223;e"},
        {L"/EMAILTO a@example.com /EMAILSUBJECT Hi", false, nullptr, nullptr},
        {L"/EMAILCONTENTFILE \"" + fFolder + L"\\missing.txt\"", false, nullptr, nullptr},
        {L"/EMAILSUBJECT Hi /EMAILCONTENTFILE", false, nullptr, nullptr}, // the last one has no value
    };
    for (const auto& testCase : cases) {
        DeleteFileW(fRecord.c_str());
        TCommandLineParser::SetCommandLineText(L"Brisklocate.exe " + testCase.arguments);
        EXPECT_EQ(TMapiMessage::ProcessCommandLineOptions(), testCase.sent) << testCase.arguments;
        EXPECT_EQ(FileExistsLong(fRecord), testCase.sent) << testCase.arguments;
        if (testCase.subject) {
            EXPECT_EQ(FromAnsi(ReceivedOne("subject")), testCase.subject);
        }
        if (testCase.body) {
            EXPECT_EQ(FromAnsi(ReceivedOne("body")), testCase.body);
        }
    }

    // A content file that exists but can't be read is skipped: no mail, and the start goes on.
    const std::wstring locked = File(L"locked.txt", "text");
    const TFileHandle lock(CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock);
    DeleteFileW(fRecord.c_str());
    TCommandLineParser::SetCommandLineText(L"Brisklocate.exe /EMAILSUBJECT Hi /EMAILCONTENTFILE \"" + locked + L"\"");
    EXPECT_FALSE(TMapiMessage::ProcessCommandLineOptions());
    EXPECT_FALSE(FileExistsLong(fRecord));
}

TEST_F(MapiMessageTest, OnlyFilesInsideTheTemporaryFolderAreDeleted)
{
    TRecordingDialogs dialogs;
    const std::wstring temporary = TProgramFolders::GetTempPath();
    // A file beside the temporary folder, named through it.
    std::wstring outside = temporary.substr(0, temporary.size() - 1);
    outside = outside.substr(0, outside.rfind(L'\\')) + L"\\zub outside " + std::to_wstring(GetCurrentProcessId());
    WriteBytes(outside, "keep me");
    const std::wstring outsideName = outside.substr(outside.rfind(L'\\') + 1);
    // Every way of climbing out: back slashes, forward slashes, and a literal path that the system does not resolve.
    const std::wstring climbing[] = {temporary + L"..\\" + outsideName, temporary + L"x/../../" + outsideName,
                                     L"\\\\?\\" + temporary + L"..\\" + outsideName};
    const std::wstring inside = File(L"inside.txt");
    const std::wstring body = File(L"body.txt", "text");
    std::wstring attachments;
    for (const std::wstring& path : climbing)
        attachments += L" /EMAILATTACHMENT \"" + path + L"\"";
    TCommandLineParser::SetCommandLineText(L"Brisklocate.exe /NOGUI /EMAILCONTENTFILE \"" + body + L"\"" + attachments +
                                           L" /EMAILATTACHMENT \"" + inside + L"\" /EMAILTO x@example.com");
    SetEnvironmentVariableW(L"ZUB_MAPI_RESULT", L"2");
    EXPECT_TRUE(TMapiMessage::ProcessCommandLineOptions());
    EXPECT_EQ(fTerminations, 1);
    EXPECT_FALSE(Application().ShowMainForm());
    EXPECT_TRUE(FileExistsLong(outside));
    EXPECT_FALSE(FileExistsLong(inside));
    EXPECT_FALSE(FileExistsLong(body));
    DeleteFileW(outside.c_str());
    // The failure was shown, and the program still ends.
    const auto shown = dialogs.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, L"ShowError");
    EXPECT_EQ(shown[0].Text, L"An error occurred while sending the mail.\r\n\r\nMAPI error 2: General MAPI failure");

    // An HTML mail with attachments is refused with the same dialog, and the program ends as well.
    dialogs.Clear();
    const std::wstring page = File(L"page.htm", "<p>x</p>");
    TCommandLineParser::SetCommandLineText(L"Brisklocate.exe /EMAILCONTENTFILE \"" + page + L"\" /EMAILATTACHMENT \"" +
                                           File(L"a.txt") + L"\" /EMAILTO x@example.com");
    EXPECT_TRUE(TMapiMessage::ProcessCommandLineOptions());
    EXPECT_EQ(fTerminations, 2);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Text, L"An error occurred while sending the mail.\r\n\r\n"
                                       L"MAPI mails in HTML format must not contain any attachments.");
}

TEST_F(MapiMessageTest, TheStandardSwitchesEndWithTheMailSwitches)
{
    const std::wstring body = File(L"standard.txt", "from the standard switches");
    DeleteFileW(fRecord.c_str());
    TCommandLineParser::SetCommandLineText(L"Brisklocate.exe /USERNAME bob /EMAILSUBJECT Sizes /EMAILCONTENTFILE \"" +
                                           body + L"\" /EMAILTO x@example.com");
    HandleStandardOptions();
    EXPECT_EQ(ReceivedOne("subject"), "Sizes");
    EXPECT_EQ(ReceivedOne("body"), "from the standard switches");
    EXPECT_EQ(fTerminations, 1);
}

} // namespace zub
