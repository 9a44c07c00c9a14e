/*
 * Pins down the exact texts and side effects of the core helpers: exceptions, call stacks, string
 * comparison, shared lists, .NET error records, command lines and notify events. Many checks
 * compare whole strings, so a change of wording or spacing in a message fails here. Some results
 * depend on surrounding state: the exception being handled, the calling thread, or the name of the
 * test executable. The checks inside catch blocks therefore can't be moved out of them.
 */
#include "foundation/core/CallStackTexts.h"
#include "foundation/core/DotNetException.h"
#include "foundation/core/Exceptions.h"
#include "foundation/core/ListIntf.h"
#include "foundation/core/StringComparer.h"

#include <gtest/gtest.h>

#include <thread>

namespace zub {

enum class TTestColour { tcRed, tcGreen };
// Lists the members by name, which is where the message texts below get the type name and tcGreen
// from. A value outside the list has no name to show.
ZUB_ENUM_INFO(TTestColour, tcRed, tcGreen)

namespace {

TEST(ExceptionsTest, UnknownEnumValuesNameTheirMember)
{
    EXPECT_EQ(EUnknownEnumException::CreateForValue(TTestColour::tcGreen).Message(),
              L"Unexpected flag found for enum type TTestColour: tcGreen");
    // Value 7 is no listed member, so CreateForValue throws an error about its own argument
    // instead of returning an exception object. ADD_FAILURE is reached when nothing was thrown.
    try {
        EUnknownEnumException::CreateForValue(static_cast<TTestColour>(7));
        ADD_FAILURE() << "no exception";
    } catch (const EException& error) {
        EXPECT_EQ(error.Message(), L"Invalid enum argument: value");
    }
}

TEST(ExceptionsTest, TextsAreFixed)
{
    // Optional parts vanish when empty: without a reason, EInvalidArgumentValue adds no bracket,
    // and without a path the system error has no Path suffix. An empty value still shows as a pair
    // of quotes. The source and help arguments of EDotNetException don't appear in its message.
    const struct {
        std::wstring actual, expected;
    } cases[] = {
        {EInvalidArgumentValue(L"pPath", L"C:\\x", L"").Message(), L"The parameter pPath was invalid: \"C:\\x\""},
        {EInvalidArgumentValue(L"pPath", L"", L"too short").Message(),
         L"The parameter pPath was invalid: \"\"     (too short)"},
        {EArgumentNilException(L"pList").Message(), L"The parameter \"pList\" was not assigned."},
        {EUnknownEnumException(L"TViewType", 7).Message(), L"Unexpected flag found for enum type TViewType: 7"},
        {EUnknownEnumException::CreateForValue(L"TFileFilter", L"ffZip").Message(),
         L"Unexpected flag found for enum type TFileFilter: ffZip"},
        {EDotNetException(L"m", L"T", L"cs", L"ocs", L"src", L"help").Message(),
         L"m\r\nException Type: \r\nT\r\nCallstack: \r\ncs\r\n\r\nocs"},
        {CreateOSErrorFromCode(ERROR_FILE_NOT_FOUND).Message(), SystemErrorMessage(ERROR_FILE_NOT_FOUND)},
        {CreateOSErrorFromCode(ERROR_FILE_NOT_FOUND, L"C:\\a").Message(),
         SystemErrorMessage(ERROR_FILE_NOT_FOUND) + L" Path: C:\\a"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
    // The code stays readable as a number even when a path was added to the text.
    EXPECT_EQ(CreateOSErrorFromCode(5, L"x").Code(), 5u);
    EXPECT_EQ(std::wstring(EArgumentNilException(L"p").ClassName()), L"EArgumentNilException");
}

TEST(ExceptionsTest, KeepsTheHandledExceptionAsInner)
{
    // Outside a handler there is no current exception, so Inner is empty.
    EXPECT_FALSE(EZubException(L"outside").Inner());
    try {
        throw EOSError(2);
    } catch (...) {
        // Nothing passes the EOSError in: the constructor picks up the exception being handled at
        // that moment. Rethrowing Inner shows that its concrete type survived.
        const EInvalidArgumentValue inner(L"inside");
        ASSERT_TRUE(inner.Inner());
        EXPECT_THROW(std::rethrow_exception(inner.Inner()), EOSError);
    }
}

TEST(CallStackTextsTest, TakesLinesAndDescribesRealFrames)
{
    const std::wstring text = L"a\r\nb\r\nc\r\nd\r\ne";
    // The numbers are the lines to skip and the lines to take: skipping 3 of a to e and taking 1
    // leaves d. A count of 0 or below takes the rest, and skipping past the end gives an empty
    // text. Each line taken ends in a line break, even e, which has none in the source.
    EXPECT_EQ(TCallStackTexts::TakeLines(text, 3, 1), L"d\r\n");
    EXPECT_EQ(TCallStackTexts::TakeLines(text, 3, 0), L"d\r\ne\r\n");
    EXPECT_EQ(TCallStackTexts::TakeLines(text, 1, -1), L"b\r\nc\r\nd\r\ne\r\n");
    EXPECT_EQ(TCallStackTexts::TakeLines(text, 9, 2), L"");

    const std::wstring one = TCallStackTexts::GetCallStackText(0, 1);
    // A frame is written as module name plus hexadecimal offset, so renaming the test executable
    // breaks this check and the one on the application name.
    EXPECT_NE(one.find(L"tests_foundation_core.exe+0x"), std::wstring::npos) << one;
    EXPECT_EQ(std::count(one.begin(), one.end(), L'\n'), 1);
    // As with TakeLines, a count of 0 sets no limit.
    const std::wstring all = TCallStackTexts::GetCallStackText(0, 0);
    EXPECT_GE(std::count(all.begin(), all.end(), L'\n'), 3);

    // No exception is being handled here, so there is no stack to describe. Inside the handler
    // below, the argument 2 limits the text to two lines.
    EXPECT_EQ(TCallStackTexts::GetExceptionCallStackText(0), L"");
    try {
        throw EZubException(L"x");
    } catch (...) {
        const std::wstring stack = TCallStackTexts::GetExceptionCallStackText(2);
        EXPECT_EQ(std::count(stack.begin(), stack.end(), L'\n'), 2) << stack;
        EXPECT_NE(stack.find(L".exe+0x"), std::wstring::npos);
    }
    EXPECT_EQ(TCallStackTexts::GetApplicationName(), L"tests_foundation_core");
}

TEST(StringComparerTest, IgnoresAsciiCaseOnly)
{
    const auto& comparer = TCaseInSensitiveStringComparer::GetInstance();
    EXPECT_TRUE(comparer.Equals(L"ABC", L"abc"));
    // Texts that compare equal must hash equal, or a hash table using this comparer would miss
    // entries.
    EXPECT_EQ(comparer.GetHashCode(L"ABC"), comparer.GetHashCode(L"abc"));
    // By plain character codes B (0x42) would sort before a (0x61), so this order holds only with
    // case ignored.
    EXPECT_LT(comparer.Compare(L"apple", L"Banana"), 0);
    EXPECT_FALSE(comparer.Equals(L"", L"a"));
    EXPECT_TRUE(comparer.Equals(L"", L""));
    // The two letters are upper and lower case of the same umlaut, and they stay different because
    // folding stops at ASCII.
    EXPECT_FALSE(comparer.Equals(L"\u00C4", L"\u00E4"));
    // Bob Jenkins' own check values of lookup3.
    EXPECT_EQ(BobJenkinsHash("", 0, 0), 0xdeadbeefu);
    // The 30 is the text's length without its terminating null. The last argument is the seed, and
    // changing it from 0 to 1 gives an unrelated hash.
    EXPECT_EQ(BobJenkinsHash("Four score and seven years ago", 30, 0), 0x17770551u);
    EXPECT_EQ(BobJenkinsHash("Four score and seven years ago", 30, 1), 0xcd628161u);
}

TEST(ListIntfTest, SharedListsAssignAndEdit)
{
    // Watches the list without owning it, so the last check can tell whether the inner block
    // released every reference.
    std::weak_ptr<TStringListIntf> watch;
    {
        IList<std::wstring> list = TStringListIntf::Create();
        watch = list;
        list->AddRange({L"b", L"a", L"c"});
        // Assigning a list to itself must keep its items; clearing the target before copying would
        // lose all three.
        list->Assign(list);
        EXPECT_EQ(list->Count(), 3);
        IList<std::wstring> copy = TStringListIntf::Create();
        copy->Add(L"x");
        copy->Assign(list);
        EXPECT_EQ(copy->ToArray(), list->ToArray());
        // BinarySearch relies on sorted items, so Sort has to come first. The order is then a, b,
        // c, which puts c at index 2.
        list->Sort();
        EXPECT_EQ(list->First(), L"a");
        int index = -1;
        EXPECT_TRUE(list->BinarySearch(L"c", index));
        EXPECT_EQ(index, 2);
        // Remove returns the index where the item was, or -1 when it isn't found, whereas Delete
        // with a bad index throws.
        EXPECT_EQ(list->Remove(L"b"), 1);
        EXPECT_EQ(list->Remove(L"zz"), -1);
        EXPECT_THROW(list->Delete(5), EListError);
        EXPECT_TRUE(watch.lock());
    }
    EXPECT_FALSE(watch.lock());
}

TEST(DotNetExceptionTest, ParsesTheTypeAndKeepsOneRecordPerThread)
{
    const TDotNetException record =
        TDotNetException::Create(L"System.IO.FileNotFoundException: Could not find it.\r\n   at X.Y()", L"lib", L"");
    // The type is the last part of the dotted name before the colon, and the message runs from
    // there to the first line break.
    EXPECT_EQ(record.FType, L"FileNotFoundException");
    EXPECT_EQ(record.FMessage, L"Could not find it.");
    EXPECT_FALSE(record.FProgramCallStack.empty());
    // Without a line break the text isn't split at all, so type and message both stay empty.
    const TDotNetException flat = TDotNetException::Create(L"System.Exception: no line break", L"", L"");
    EXPECT_EQ(flat.FType, L"");
    EXPECT_EQ(flat.FMessage, L"");

    TDotNetException taken;
    // GetCurrentThreadId runs inside the lambda, so the record is filed under the other thread's
    // id. The join makes sure it has been added before this thread looks and finds nothing of its
    // own.
    std::thread other([&] { TDotNetException::AddException(record, GetCurrentThreadId()); });
    other.join();
    EXPECT_FALSE(TDotNetException::GetLastException(taken));
    TDotNetException::AddException(record, GetCurrentThreadId());
    EXPECT_TRUE(TDotNetException::GetLastException(taken));
    EXPECT_EQ(taken.FType, record.FType);
    // Fetching a record also removes it, so a second call finds none. That failed call leaves
    // taken as it was, which the next line relies on.
    EXPECT_FALSE(TDotNetException::GetLastException(taken));
    EXPECT_EQ(taken.CreateEDotNetException().Type(), L"FileNotFoundException");
}

} // namespace
} // namespace zub

#include "foundation/core/CommandLine.h"

namespace zub {
namespace {

// The expected texts show that just the leading program is removed, with the blanks around the
// arguments: the same path given again as an argument stays. Masking replaces the whole quoted
// value, blanks included, by five stars and keeps all other spacing. A password switch with no
// value after it is left alone.
TEST(CommandLineTextTest, FindsSwitchesDropsOnlyTheProgramAndMasksThePassword)
{
    const struct {
        const wchar_t *line, *withoutProgram, *masked;
    } cases[] = {
        {L"\"C:\\Program Files\\B\\b.exe\"", L"", L"\"C:\\Program Files\\B\\b.exe\""},
        {L"\"C:\\B\\b.exe\"  /LIMITTODIR \"C:\\B\\b.exe\\\"  ", L"/LIMITTODIR \"C:\\B\\b.exe\\\"",
         L"\"C:\\B\\b.exe\"  /LIMITTODIR \"C:\\B\\b.exe\\\"  "},
        {L"b.exe /USERNAME bob /password \"s e c\" -x", L"/USERNAME bob /password \"s e c\" -x",
         L"b.exe /USERNAME bob /password ***** -x"},
        {L"b.exe -PASSWORD", L"-PASSWORD", L"b.exe -PASSWORD"},
    };
    for (const auto& [line, withoutProgram, masked] : cases) {
        EXPECT_EQ(TCommandLineText::WithoutProgram(line), withoutProgram) << line;
        EXPECT_EQ(TCommandLineText::MaskPassword(line), masked) << line;
    }
    // A switch matches in any case but needs a leading slash or dash. In the last line the text
    // stands in the program's place, where it doesn't count.
    EXPECT_TRUE(TCommandLineText::HasSwitch(L"p.exe /debuglog", L"DEBUGLOG"));
    EXPECT_TRUE(TCommandLineText::HasSwitch(L"p.exe -DebugMode", L"DEBUGMODE"));
    EXPECT_FALSE(TCommandLineText::HasSwitch(L"p.exe DEBUGLOG", L"DEBUGLOG"));
    EXPECT_FALSE(TCommandLineText::HasSwitch(L"/DEBUGLOG.exe", L"DEBUGLOG"));
}

} // namespace
} // namespace zub

#include "foundation/core/Core.h"
#include "foundation/core/NotifyEvent.h"

namespace zub {
namespace {

TEST(NotifyEventTest, CallsTheFirstClosureAndKeepsOwnerlessWrappersToTheEnd)
{
    // The closures hold calls and seen by reference, so they must not be called after this test
    // has returned.
    int calls = 0;
    std::wstring seen;
    // A closure without parameters can serve an event that passes an argument; the argument is
    // then dropped.
    const auto plain = CreateNotifyEvent<bool, std::wstring>(nullptr, std::function<void()>([&] { ++calls; }));
    plain(L"ignored");
    EXPECT_EQ(calls, 1);
    std::vector<std::shared_ptr<void>> owner;
    const auto withArgument = CreateNotifyEvent<bool, std::wstring>(
        &owner, std::function<void(const std::wstring&)>([&](const std::wstring& pText) { seen = pText; }));
    withArgument(L"text");
    EXPECT_EQ(seen, L"text");
    // With an owner given, the wrapper is stored in the owner's list, which then controls its
    // lifetime.
    EXPECT_EQ(owner.size(), 1u);
    // The ownerless wrapper still answers until the end of the program.
    plain(L"again");
    EXPECT_EQ(calls, 2);
    FinalizeCore();
    // Random still has to answer after FinalizeCore.
    EXPECT_LT(Random(10), 10u);
}

} // namespace
} // namespace zub
