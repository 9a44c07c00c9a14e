/*
 * Exports small lists to HTML and RTF files and checks the bytes on disk, partly through readers
 * outside the program. The recurring question is what an append does: it must find the closing
 * text of the earlier document, put the new table before it and close the document again, or leave
 * a file it cannot continue as it was. Most tests go through Export, which calls ExportTreeToFile
 * without a progress display; the progress test calls that function itself. Failures and cancels
 * are brought about from the fixture's callbacks, in the middle of a running export.
 */
#include "app/export/MarkupFile.h"
#include "ExportFixture.h"
#include "app/export/TreeFileExport.h"
#include "platform/runtime/ScratchFolder.h"
#include "platform/runtime/Stream.h"
#include "support/HostCommand.h"
#include "support/TextSettings.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

// The search goes on one character after each hit, so overlapping hits count: "aa" is found 3
// times in "aaaa".
size_t Occurrences(const std::string& pText, const std::string& pPart)
{
    size_t count = 0;
    for (size_t at = pText.find(pPart); at != std::string::npos; at = pText.find(pPart, at + 1))
        ++count;
    return count;
}

// Replaces the whole content with exactly these bytes; no encoding, line end or closing zero is
// added.
void WriteBytes(const std::wstring& pPath, const std::string& pBytes)
{
    ReplaceFileBytes(pPath, std::as_bytes(std::span(pBytes)));
}

// pAppend chooses between continuing pPath and starting it anew; the other options stay the same,
// so tests differ only in list, mode and title.
uint32_t Export(TTextTree& pList, const std::wstring& pPath, bool pAppend, const wchar_t* pTitle = L"")
{
    return ExportTreeToFile(pList.Tree(), pPath, pAppend, true, L";", L"", false, false, nullptr, L" ", pTitle, false);
}

TEST(MarkupFileTest, HtmlAppendedTwiceIsOneDocumentAndAnOutsideParserReadsTheNames)
{
    TTextTree list({L"Name <&>"}, {{L"<b>&amp;</b>"}, {L"\u4E2D \U0001F600"}, {L"lone \xD800"}});
    TScratchFolder folder;
    // The capitals show that the extension is matched without regard to case.
    const std::wstring html = folder.File(L"list.HTML");
    // The first append meets no file and has to start a document. Only this call passes a title,
    // so the parser below must find a single h2 text.
    ASSERT_EQ(Export(list, html, true, L"Title </h2><script>"), 0u);
    ASSERT_EQ(Export(list, html, true), 0u);
    ASSERT_EQ(Export(list, html, true), 0u);
    const std::string text = FileText(html);
    EXPECT_TRUE(text.starts_with("<HTML><BODY>\r\n")) << text;
    EXPECT_TRUE(text.ends_with("</BODY></HTML>")) << text;
    EXPECT_EQ(Occurrences(text, "<BODY>"), 1u);
    EXPECT_EQ(Occurrences(text, "</BODY></HTML>"), 1u);
    // Three exports give three tables, while the opening and closing texts above occur once.
    EXPECT_EQ(Occurrences(text, "<table"), 3u);
    EXPECT_EQ(text.find("<script>"), std::string::npos);
    // Opening the file as ASCII makes the script fail on any raw non-ASCII byte, so such
    // characters must be written as character references. The first four cells are the header and
    // the three rows of the first table.
    const THostResult read =
        RunOnHost({L"python3", L"-c",
                   L"import sys,html.parser\n"
                   L"class P(html.parser.HTMLParser):\n"
                   L"  cells=[];title=[];tag=None\n"
                   L"  def handle_starttag(s,t,a): s.tag=t\n"
                   L"  def handle_endtag(s,t): s.tag=None\n"
                   L"  def handle_data(s,d):\n"
                   L"    if s.tag in('td','th'): s.cells.append(d)\n"
                   L"    if s.tag=='h2': s.title.append(d)\n"
                   L"p=P(convert_charrefs=True);p.feed(open(sys.argv[1],encoding='ascii').read())\n"
                   L"sys.stdout.buffer.write(('|'.join(p.title)+'#'+'|'.join(p.cells[:4])).encode('utf-8'))",
                   HostPathOfWindowsPath(html)});
    // Markup in title and names comes back as plain text, and the lone surrogate as U+FFFD.
    EXPECT_EQ(read.Output, ToUtf8(L"Title </h2><script>#Name <&>|<b>&amp;</b>|\u4E2D \U0001F600|lone \uFFFD"));

    // Replacing starts a new document.
    ASSERT_EQ(Export(list, html, false), 0u);
    EXPECT_EQ(Occurrences(FileText(html), "<table"), 1u);
}

// Where a closing text ends the file, the new table goes before it; otherwise the whole content
// stays and the table follows it. The last two contents hold only half of the closing text, or
// hold it too early, and so count as not closed.
TEST(MarkupFileTest, AForeignHtmlFileLosesNoByte)
{
    TTextTree list({L"Name"}, {{L"a"}});
    TScratchFolder folder;
    const struct {
        const char* content;
        bool closed;
    } cases[] = {
        {"<html><body><p>mine</p></body>\n</html>\n\n", true},
        {"<p>no closing here</p>\n", false},
        {"text that merely ends in </HTML>", false},
        {"</BODY></HTML>14 bytes later", false},
    };
    for (const auto& c : cases) {
        const std::wstring html = folder.File(L"foreign.htm");
        WriteBytes(html, c.content);
        ASSERT_EQ(Export(list, html, true), 0u) << c.content;
        const std::string text = FileText(html);
        const std::string original = c.content;
        if (c.closed) {
            // For the first case kept is 23, the length of "<html><body><p>mine</p>". The closing
            // text behind it may be rewritten, here from small letters and line breaks to the
            // exporter's own form.
            const size_t kept = original.find("</body>");
            EXPECT_EQ(text.substr(0, kept), original.substr(0, kept));
            EXPECT_NE(text.find("<table", kept), std::string::npos);
            EXPECT_TRUE(text.ends_with("</BODY></HTML>"));
        } else {
            EXPECT_EQ(text.substr(0, original.size()), original) << c.content;
            EXPECT_NE(text.find("<table", original.size()), std::string::npos) << c.content;
        }
    }
}

TEST(MarkupFileTest, RtfContinuesItsOwnDocumentAndLeavesOthersUnchanged)
{
    TTextTree list({L"Name"}, {{L"{\\rtf1 x}"}, {L"\u4E2D"}, {L"lone \xD800"}});
    TScratchFolder folder;
    const std::wstring rtf = folder.File(L"list.rtf");
    ASSERT_EQ(Export(list, rtf, true), 0u);
    // A line end behind the last brace, as an editor may leave it, must not keep the next append
    // from finding the end.
    WriteBytes(rtf, FileText(rtf) + "\r\n");
    ASSERT_EQ(Export(list, rtf, true), 0u);
    const std::string text = FileText(rtf);
    EXPECT_EQ(Occurrences(text, "{\\rtf"), 1u) << text;
    EXPECT_EQ(Occurrences(text, "\\fonttbl"), 1u);
    EXPECT_EQ(Occurrences(text, "\\{\\\\rtf1 x\\}"), 2u);
    // RTF writes a character as a signed 16-bit number: U+4E2D is 20013, and U+FFFD, which stands
    // in for the lone surrogate, is 65533 - 65536 = -3. Each occurs once per export.
    EXPECT_EQ(Occurrences(text, "\\u20013?"), 2u);
    EXPECT_EQ(Occurrences(text, "\\u-3?"), 2u);
    EXPECT_TRUE(text.ends_with("}"));
    // Braces balance: one document.
    int depth = 0, closedAt = -1;
    // A backslash hides the character after it, so the escaped braces of the name "{\rtf1 x}" do
    // not count.
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        depth += text[i] == '{' ? 1 : text[i] == '}' ? -1 : 0;
        // closedAt keeps the first place where the depth falls back to 0. If that is the last
        // byte, no second document follows the first.
        if (depth == 0 && closedAt < 0 && text[i] == '}')
            closedAt = static_cast<int>(i);
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(closedAt, static_cast<int>(text.size()) - 1);
    // An outside reader sees both tables' cells, and the hostile name as text.
    const THostResult read = RunOnHost({L"unrtf", L"--html", HostPathOfWindowsPath(rtf)});
    EXPECT_EQ(read.ExitCode, 0u) << read.Output;
    EXPECT_EQ(Occurrences(read.Output, "&#20013;"), 2u) << read.Output;
    EXPECT_EQ(Occurrences(read.Output, "rtf1 x"), 2u) << read.Output;
    EXPECT_EQ(Occurrences(read.Output, "Name"), 2u) << read.Output;

    for (const char* foreign : {"plain notes, not RTF", "{\\rtf1 unfinished", ""}) {
        const std::wstring other = folder.File(L"other.rtf");
        // Each content replaces the one before it. Text that is no RTF, or RTF without its closing
        // brace, is refused with ERROR_INVALID_DATA and stays as it is.
        WriteBytes(other, foreign);
        const uint32_t result = Export(list, other, true);
        if (*foreign == '\0') {
            EXPECT_EQ(result, 0u); // an empty file counts as new
            continue;
        }
        EXPECT_EQ(result, static_cast<uint32_t>(ERROR_INVALID_DATA)) << foreign;
        EXPECT_EQ(FileText(other), foreign);
    }
}

TEST(MarkupFileTest, AFailedAppendLeavesTheEarlierDocumentAsItWas)
{
    TAnsweringDialogs dialogs;
    TTextTree list({L"Name"}, {{L"a"}, {L"b"}, {L"c"}});
    TScratchFolder folder;
    for (const wchar_t* name : {L"list.htm", L"list.rtf"}) {
        const std::wstring path = folder.File(name);
        ASSERT_EQ(Export(list, path, false), 0u) << ToUtf8(name);
        const std::string before = FileText(path);
        // The disk fills up while the second table is written.
        TTextTree failing({L"Name"}, {{L"x"}, {L"full"}});
        // The original callback is copied before it is replaced. Calling the tree's current
        // OnGetText from inside the new one would call itself without end.
        const auto getText = failing.Tree().OnGetText;
        failing.Tree().OnGetText = [getText](TVirtualNode pNode, int pColumn, std::wstring& pText) {
            getText(pNode, pColumn, pText);
            // The first row, "x", is read without trouble, so the export fails after it has begun.
            if (pText == L"full")
                throw EWriteError(L"There is not enough space on the disk.");
        };
        EXPECT_NE(Export(failing, path, true), 0u) << ToUtf8(name);
        EXPECT_EQ(FileText(path), before) << ToUtf8(name);
    }
    // One message for each of the two formats; the successful exports before them add none.
    EXPECT_EQ(dialogs.Errors.size(), 2u);
}

TEST(MarkupFileTest, HtmlAndRtfShowProgressStopOnCancelAndWriteTheRowsOfTheStart)
{
    TTextTree list({L"Name"}, {{L"alpha"}, {L"bravo"}, {L"charlie"}, {L"delta"}});
    TScratchFolder folder;
    for (const wchar_t* name : {L"list.html", L"list.rtf"}) {
        const std::wstring path = folder.File(name);
        const auto run = [&](TScriptedProgress& pProgress) {
            return ExportTreeToFile(list.Tree(), path, false, true, L";", L"", false, false, &pProgress, L" ", L"",
                                    false);
        };
        TScriptedProgress complete;
        ASSERT_EQ(run(complete), 0u) << ToUtf8(name);
        EXPECT_EQ(complete.fShown, 1);
        // One step for each of the four rows.
        EXPECT_EQ(complete.fPosition, 4);
        EXPECT_EQ(complete.fClosed, 1);
        EXPECT_EQ(complete.fMax, 0);

        // A cancel is no failure to show: the document is closed after the rows written so far.
        TScriptedProgress cancelling;
        // The question comes before each row: 1 and 2 let alpha and bravo through, and 3 stops the
        // export before charlie.
        cancelling.CancelAt = 3;
        EXPECT_EQ(run(cancelling), static_cast<uint32_t>(ERROR_CANCELLED)) << ToUtf8(name);
        const std::string text = FileText(path);
        EXPECT_NE(text.find("bravo"), std::string::npos) << text;
        EXPECT_EQ(text.find("charlie"), std::string::npos) << text;
        // name[5] is the first letter of the extension, 'h' or 'r', and picks the closing text to
        // expect.
        EXPECT_TRUE(text.ends_with(name[5] == L'h' ? "</BODY></HTML>" : "}")) << text;
        EXPECT_EQ(cancelling.fClosed, 1);

        // The list is cleared while the progress display pumps messages: the rows of the start are written.
        TTextTree cleared({L"Name"}, {{L"alpha"}, {L"bravo"}, {L"charlie"}});
        TScriptedProgress clearing;
        clearing.OnAsk = [&](int pQuestion) {
            // By the second question only alpha is done. Clear frees the nodes and the fixture
            // turns their rows into "<freed>", so charlie can reach the file only if its text was
            // copied at the start.
            if (pQuestion == 2)
                cleared.Model().Clear();
        };
        ASSERT_EQ(
            ExportTreeToFile(cleared.Tree(), path, false, true, L";", L"", false, false, &clearing, L" ", L"", false),
            0u);
        EXPECT_NE(FileText(path).find("charlie"), std::string::npos) << ToUtf8(name);
    }
}

TEST(MarkupFileTest, ClosingTextsAreFoundOnlyAtTheEnd)
{
    EXPECT_EQ(HtmlClosingAt("x</BODY></HTML>"), 1u);
    // Case does not matter, and white space may stand between the two tags and after them. The
    // result is the position of the first tag, here 1, behind the x.
    EXPECT_EQ(HtmlClosingAt("x</body> \r\n </html>\r\n"), 1u);
    EXPECT_EQ(HtmlClosingAt("</BODY></HTML>x"), std::nullopt);
    // The closing brace is character 8 of "{\rtf1 a}"; the line end after it is passed over.
    EXPECT_EQ(RtfClosingAt("{\\rtf1 a}\r\n"), 8u);
    EXPECT_EQ(RtfClosingAt("{\\rtf1 a"), std::nullopt);
}

} // namespace
} // namespace zub
