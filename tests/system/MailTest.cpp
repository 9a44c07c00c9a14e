#include "system/Mail.h"
#include "foundation/core/ApplicationInfo.h"
#include "system/MailAddress.h"
#include "system/MailTransportSettings.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zub {

TEST(MailAddressTest, AddressesHostsAndPorts)
{
    const struct {
        const wchar_t* text;
        bool ipv4, ip, host;
    } cases[] = {
        {L"192.168.0.1", true, true, true},
        {L"192.168.0.256", false, false, true}, // the second host expression takes any dotted word
        {L"fe80::1%11", false, true, false},
        {L" ::ffff:10.0.0.1 ", false, true, false},
        {L"\t::1\r\n", false, true, false},         // white space of any kind around an IPv6 address
        {L"::ffff:010.0.0.1", false, false, false}, // no leading zero in its IPv4 part
        {L"1:2:3:4:5:6:7:8", false, true, false},
        {L"1:2:3:4:5:6:7:8:9", false, false, false},
        {L"1::2::3", false, false, false},
        {L"fe80::1%", false, false, false},
        {L"localhost", false, false, true},
        {L"mail.example.com", false, false, true},
        {L"bad host", false, false, false},
        {L"mail.example.com\n", false, false, false}, // a trailing line feed is no part of a name
        {L"192.168.0.1\n", false, false, false},
        {L"a-b.c-d", false, false, true},
        {L"", false, false, false},
    };
    for (const auto& [text, ipv4, ip, host] : cases) {
        EXPECT_EQ(IsValidIPv4Address(text), ipv4) << text;
        EXPECT_EQ(IsValidIPAddress(text), ip) << text;
        EXPECT_EQ(IsValidHostName(text, false), host) << text;
        EXPECT_EQ(IsValidHostName(text, true), host || ip) << text;
    }
    EXPECT_TRUE(IsValidPort(0));
    EXPECT_TRUE(IsValidPort(65535));
    EXPECT_FALSE(IsValidPort(65536));
    EXPECT_FALSE(IsValidPort(-1));
}

TEST(MailAddressTest, EmailAddressesAloneAndInLists)
{
    const struct {
        std::wstring_view text;
        bool strict, allowList, valid;
    } cases[] = {
        {L"anna@example.com", false, false, true},
        {L"Anna.Berg@Mail.Example.COM", true, false, true},
        {L"anna@example.com; bert@example.org", true, true, true},
        {L"anna@example.com; bert@example.org", true, false, false},
        {L"anna@example.com;", true, true, false},  // an empty part fails
        {L"\"a;b\"@example.com", true, true, true}, // a quoted ";" separates nothing
        {L"o'neil+tag@example.com", true, false, true},
        {L"o'neil+tag@example.com", false, false, false},
        {L"anna@", true, false, false},
        {L"anna@example.com\n", false, false, false},
        {L"anna@example.com\n", true, false, false},
        {L"\"a\x0C"
         L"b\"@example.com",
         true, false, true},
        {L"\"a\x01"
         L"b\"@example.com",
         true, false, true},
        {std::wstring_view(L"\"a\0b\"@example.com", 17), true, false, false}, // no zero character
        {L"", true, true, false},
    };
    for (const auto& [text, strict, allowList, valid] : cases)
        EXPECT_EQ(IsValidEmailAddress(text, strict, allowList), valid) << std::wstring(text);

    // Threads share the compiled expressions.
    std::vector<std::thread> threads;
    std::atomic<int> passed{0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int j = 0; j < 200; ++j)
                passed += IsValidEmailAddress(L"anna@example.com", j % 2 == 0, false) ? 1 : 0;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(passed.load(), 800);
}

TEST(MailTest, ANewMailAndItsChecks)
{
    TMail mail;
    EXPECT_EQ(mail.Subject(), ApplicationTitle() + L" Report");
    EXPECT_EQ(mail.Format(), TMailFormat::mfText);
    ASSERT_NE(mail.Attachments(), nullptr);
    EXPECT_EQ(mail.Attachments()->Count(), 0);
    std::wstring message;
    EXPECT_FALSE(mail.IsValid(message));
    EXPECT_EQ(message, L"Invalid email address entered for \"MailFrom\".");
    mail.SetMailFrom(L"report@example.com");
    EXPECT_FALSE(mail.IsValid(message));
    EXPECT_EQ(message, L"Invalid email address entered for \"MailTo\".");
    mail.SetMailTo(L"a@example.com;b@example.com");
    EXPECT_TRUE(mail.IsValid(message));
    EXPECT_EQ(message, L"");
    EXPECT_THROW(mail.Send(), EAbstractError);
    EXPECT_EQ(MailFormatText(TMailFormat::mfHtml), L"HTML");
    EXPECT_EQ(MailFormatText(TMailFormat::mfText), L"TEXT");
}

TEST(MailTest, AssignCopiesTheFieldsAndTheAttachments)
{
    TMail source;
    source.SetMailFrom(L"from@example.com");
    source.SetMailTo(L"to@example.com");
    source.SetSubject(L"Sizes");
    source.SetBody(L"<p>x</p>");
    source.SetFormat(TMailFormat::mfHtml);
    source.Attachments()->Add(L"C:\\report.xlsx");
    TMail target;
    target.Attachments()->Add(L"C:\\old.txt");
    target.Assign(static_cast<const IMail&>(source));
    EXPECT_EQ(target.MailFrom(), L"from@example.com");
    EXPECT_EQ(target.MailTo(), L"to@example.com");
    EXPECT_EQ(target.Subject(), L"Sizes");
    EXPECT_EQ(target.Body(), L"<p>x</p>");
    EXPECT_EQ(target.Format(), TMailFormat::mfHtml);
    ASSERT_EQ(target.Attachments()->Count(), 1);
    EXPECT_EQ(target.Attachments()->Get(0), L"C:\\report.xlsx");
    // The lists stay apart, and assigning a mail to itself keeps it.
    source.Attachments()->Add(L"C:\\more.txt");
    EXPECT_EQ(target.Attachments()->Count(), 1);
    target.Assign(static_cast<const IMail&>(target));
    EXPECT_EQ(target.Attachments()->Count(), 1);
    EXPECT_EQ(target.Subject(), L"Sizes");
}

TEST(MailTest, PlainTextBecomesHtml)
{
    const struct {
        const wchar_t* plain;
        const wchar_t* html;
    } cases[] = {
        {L"a<b", L"a&lt;b"},
        {L"a>b", L"a&gt;b"},
        {L"a > b", L"a &gt; b"},
        {L"a  >  b", L"a&nbsp;&nbsp;&gt;&nbsp;&nbsp;b"},
        {L"Tom & Jerry &lt;", L"Tom &amp; Jerry &amp;lt;"},
        {L"http://example.com/a>b", L"<a href=\"http://example.com/a\">http://example.com/a</a>&gt;b"},
        {L"go http://example.com/\"onclick=\"x now",
         L"go <a href=\"http://example.com/&quot;onclick=&quot;x\">http://example.com/&quot;onclick=&quot;x</a> now"},
        {L"http://example.com/?a=1&b=2",
         L"<a href=\"http://example.com/?a=1&amp;b=2\">http://example.com/?a=1&amp;b=2</a>"},
        {L"*x > y*", L"<b>x &gt; y</b>"},
        {L"one\r\n\r\ntwo\r\nthree", L"one<p>two<br />three"},
        {L"a *bold* word", L"a <b>bold</b> word"},
        {L"an _under_ line", L"an <u>under</u> line"},
        {L"see http://example.com/x now", L"see <a href=\"http://example.com/x\">http://example.com/x</a> now"},
    };
    for (const auto& [plain, html] : cases)
        EXPECT_EQ(TMail::CreateHtmlFromPlain(plain), html) << plain;
}

TEST(MailTest, Base64BothWays)
{
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(TMail::Base64Encode(bytes), text);
        EXPECT_EQ(TMail::Base64Decode(text), bytes);
    }
    EXPECT_THROW(TMail::Base64Decode("Zm9vY"), EZubException);
    EXPECT_THROW(TMail::Base64Decode("Zm=v"), EZubException);

    for (const std::wstring& text :
         {std::wstring(), std::wstring(L"A"), std::wstring(L"Größe €"), std::wstring(L"ab")}) {
        const std::string encoded = TMail::Encode64Unicode(text);
        EXPECT_EQ(encoded.find('='), std::string::npos);
        EXPECT_EQ(TMail::Decode64Unicode(encoded), text);
    }
    EXPECT_EQ(TMail::Encode64Unicode(L"A"), "QQA");
    EXPECT_EQ(TMail::Decode64Unicode("QQA=garbage"), L"A");
}

TEST(MailTest, SubjectsAreCutToFit)
{
    const std::wstring subject(100, L's');
    EXPECT_EQ(TMail::ShortenSubject(subject, L""), std::wstring(50, L's'));
    const std::wstring shortened = TMail::ShortenSubject(subject, std::wstring(150, L'p'));
    EXPECT_LT(shortened.size(), 95u);
    EXPECT_EQ(TMail::ShortenSubject(subject, std::wstring(300, L'p')), L"");
    EXPECT_EQ(TMail::ShortenSubject(L"short", L"C:\\x"), L"short");
}

} // namespace zub
