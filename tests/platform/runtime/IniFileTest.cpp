/*
 * These tests run one shared exercise on two kinds of INI file: TIniFile and TMemIniFile, which
 * holds its content in memory until UpdateFile. The exercise writes entries, reads them back, then
 * changes and deletes some. Its final entries are what the tests afterwards expect to find in the
 * file. The second test also checks that editing keeps comments, order and encoding.
 */
#include <gtest/gtest.h>

#include "ScratchFolder.h"
#include "platform/runtime/FileBytes.h"
#include "platform/runtime/IniFile.h"

#include <memory>

namespace zub {

using TTexts = std::vector<std::wstring>;

namespace {

/// The behaviour both kinds share, run on each.
void ExerciseIniFile(TCustomIniFile& pIni)
{
    pIni.WriteString(L"Patterns", L"*.tmp", L"");
    pIni.WriteString(L"Patterns", L"\u00C4rger.txt", L"");
    pIni.WriteInteger(L"Values", L"Count", -42);
    // Larger than 32 bits can hold, so a narrower conversion on the way would show.
    pIni.WriteInt64(L"Values", L"Size", 5000000000);
    pIni.WriteBool(L"Values", L"Flag", true);
    pIni.WriteFloat(L"Values", L"Ratio", 1.5);
    pIni.WriteString(L"Values", L"Text", L"a = b");
    pIni.UpdateFile();

    // Sections and keys come back in the order they were first written, and the lookups below
    // ignore case.
    EXPECT_EQ(pIni.ReadSections(), (TTexts{L"Patterns", L"Values"}));
    EXPECT_EQ(pIni.ReadSection(L"patterns"), (TTexts{L"*.tmp", L"\u00C4rger.txt"}));
    EXPECT_EQ(pIni.ReadInteger(L"VALUES", L"count", 0), -42);
    EXPECT_EQ(pIni.ReadInt64(L"Values", L"Size", 0), 5000000000);
    EXPECT_TRUE(pIni.ReadBool(L"Values", L"Flag", false));
    EXPECT_DOUBLE_EQ(pIni.ReadFloat(L"Values", L"Ratio", 0), 1.5);
    EXPECT_EQ(pIni.ReadString(L"Values", L"Text", L""), L"a = b");
    EXPECT_EQ(pIni.ReadString(L"Values", L"Missing", L"default"), L"default");
    // A value that cannot be read as the requested type gives the default, just as a missing one
    // does.
    EXPECT_EQ(pIni.ReadInteger(L"Values", L"Text", 7), 7);
    EXPECT_TRUE(pIni.ReadBool(L"Values", L"Text", true));
    EXPECT_TRUE(pIni.ValueExists(L"Values", L"ratio"));
    EXPECT_FALSE(pIni.ValueExists(L"Values", L"nothing"));
    EXPECT_TRUE(pIni.SectionExists(L"Patterns"));
    EXPECT_FALSE(pIni.SectionExists(L"Other"));
    EXPECT_EQ(pIni.ReadSectionValues(L"Values").at(0), (std::pair<std::wstring, std::wstring>{L"Count", L"-42"}));

    // Overwriting keeps an entry's place: Count is still listed first below.
    pIni.WriteInteger(L"Values", L"Count", 1);
    pIni.DeleteKey(L"Values", L"Flag");
    pIni.EraseSection(L"Patterns");
    pIni.UpdateFile();
    EXPECT_EQ(pIni.ReadSections(), (TTexts{L"Values"}));
    EXPECT_EQ(pIni.ReadSection(L"Values"), (TTexts{L"Count", L"Size", L"Ratio", L"Text"}));
    EXPECT_EQ(pIni.ReadInteger(L"Values", L"Count", 0), 1);
}

} // namespace

TEST(IniFileTest, SystemBackedFileKeepsEveryCharacter)
{
    TScratchFolder folder;
    const std::wstring path = folder.File(L"sets.ini");
    {
        // The inner block ends this object's life before another one reads the same file.
        TIniFile ini(path);
        ExerciseIniFile(ini);
    }
    // Read back by the in-memory kind: the same entries, and the non-ASCII name intact.
    TMemIniFile memory(path);
    EXPECT_EQ(memory.ReadString(L"Values", L"Text", L""), L"a = b");
    TIniFile again(path);
    // These characters lie outside the Western code pages, so they survive only if the file is
    // kept as Unicode.
    again.WriteString(L"Names", L"\u65E5\u672C", L"1");
    again.UpdateFile();
    EXPECT_EQ(TMemIniFile(path).ReadSection(L"Names"), (TTexts{L"\u65E5\u672C"}));
    EXPECT_THROW(TIniFile(folder.File(L"no\\such\\folder.ini")).WriteString(L"a", L"b", L"c"), EIniFileException);
}

TEST(IniFileTest, MemoryFileWritesOnlyOnUpdateAndKeepsComments)
{
    TScratchFolder folder;
    const std::wstring path = folder.File(L"memory.ini");
    {
        TMemIniFile ini(path);
        ExerciseIniFile(ini);
    }
    TMemIniFile reread(path);
    EXPECT_EQ(reread.ReadSection(L"Values"), (TTexts{L"Count", L"Size", L"Ratio", L"Text"}));
    // The file did not exist before, and a new one is written as UTF-16.
    EXPECT_EQ(reread.Encoding().Kind(), TEncoding::TKind::Utf16LE);

    // The sample holds what a rewrite could lose: comments, a blank line, blanks around an entry,
    // and a line without an equals sign.
    const std::string original = "; kept\r\n[A]\r\n x = 1 \r\n; about y\r\ny=2\r\n\r\n[B]\r\nz\r\n";
    ReplaceFileBytes(path, AsBytes(original));
    TMemIniFile ini(path);
    // Bytes without a byte order mark are taken as ANSI here.
    EXPECT_EQ(ini.Encoding().Kind(), TEncoding::TKind::Ansi);
    EXPECT_EQ(ini.ReadString(L"a", L"X", L""), L"1");
    // A line without an equals sign is not listed as a key, yet it stays in the text below.
    EXPECT_EQ(ini.ReadSection(L"B"), TTexts{});
    ini.WriteString(L"A", L"y", L"3");
    ini.WriteString(L"C", L"new", L"v");
    // Entries lose the blanks around name and value, y changes in place under its comment, and the
    // new section goes to the end after a blank line.
    EXPECT_EQ(ini.Text(), L"; kept\r\n[A]\r\nx=1\r\n; about y\r\ny=3\r\n\r\n[B]\r\nz\r\n\r\n[C]\r\nnew=v\r\n\r\n");
    // Nothing reached the file yet.
    EXPECT_EQ(TMemIniFile(path).ReadString(L"A", L"y", L""), L"2");
    ini.UpdateFile();
    EXPECT_EQ(TMemIniFile(path).ReadString(L"A", L"y", L""), L"3");
    // A name containing an equals sign would be split at the wrong place when read back: a=b=x
    // would become a with the value b=x.
    EXPECT_THROW(ini.WriteString(L"A", L"a=b", L"x"), EIniFileException);
    EXPECT_THROW(ini.WriteString(L"A", L"", L"x"), EIniFileException);
}

} // namespace zub
