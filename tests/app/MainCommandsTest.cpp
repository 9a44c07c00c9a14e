// The main window's commands: the include options that never leave both kinds out, sorting with the first direction
// of each column, the size units, and the separator of a saved list.
#include "app/MainCommands.h"

#include "app/MainWindowFixture.h"
#include "options/MediaSettings.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/FormatSettings.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

class MainCommandsTest : public TMainWindowTest {};

TEST_F(MainCommandsTest, FilesAndFoldersAreNeverBothLeftOut)
{
    TMainForm& form = Open();
    TMainCommands& commands = form.Commands();
    commands.SetIncludeOption(false, true);
    EXPECT_TRUE(Options().IncludeFiles());
    EXPECT_TRUE(Options().IncludeFolders());
    commands.SetIncludeOption(true, false);
    EXPECT_FALSE(Options().IncludeFiles());
    EXPECT_TRUE(Options().IncludeFolders());
    commands.SetIncludeOption(false, false);
    EXPECT_TRUE(Options().IncludeFiles());
    EXPECT_FALSE(Options().IncludeFolders());
    EXPECT_TRUE(form.Controls().IncludeFilesCheckBox->Checked());
    EXPECT_FALSE(form.Controls().IncludeFoldersCheckBox->Checked());
}

TEST_F(MainCommandsTest, ANewSortColumnTakesItsFirstDirectionAndAClickOnItFlipsIt)
{
    TMainForm& form = Open();
    TMainCommands& commands = form.Commands();
    const TVirtualStringTree& list = *form.Controls().ResultTree;
    const struct {
        int column;
        TSortDirection direction;
    } clicks[] = {{2, TSortDirection::sdDescending},
                  {2, TSortDirection::sdAscending},
                  {0, TSortDirection::sdAscending},
                  {8, TSortDirection::sdDescending},
                  {6, TSortDirection::sdAscending}};
    for (const auto& [column, direction] : clicks) {
        commands.SortByColumn(column);
        EXPECT_EQ(list.SortColumn(), column);
        EXPECT_EQ(list.SortDirection(), direction) << column;
    }
    commands.SetSortDirection(1);
    EXPECT_EQ(list.SortDirection(), TSortDirection::sdDescending);
    EXPECT_EQ(list.SortColumn(), 6);
}

TEST_F(MainCommandsTest, AnUnknownSizeUnitIsRefused)
{
    TMainForm& form = Open();
    form.Commands().ChangeSizeUnit(TSizeUnit::suMega);
    EXPECT_EQ(Options().SizeUnit(), TSizeUnit::suMega);
    EXPECT_THROW(form.Commands().ChangeSizeUnit(TSizeUnit::suTera), EException);
    EXPECT_EQ(Options().SizeUnit(), TSizeUnit::suMega);
}

TEST(SaveSeparatorTest, TheFileTypeChoosesTheSeparator)
{
    TMediaOptions media;
    media.Settings(TMediaType::cmText).SetListSeparator(L"\t");
    const std::wstring decimal(1, TFormatSettings::FromLocale().DecimalSeparator);
    media.Settings(TMediaType::cmCSV).SetListSeparator(L"|");
    EXPECT_EQ(SaveSeparator(L"C:\\List.TXT", media), L"\t");
    EXPECT_EQ(SaveSeparator(L"C:\\List.csv", media), L"|");
    EXPECT_EQ(SaveSeparator(L"C:\\List.html", media), L"");
    media.Settings(TMediaType::cmCSV).SetListSeparator(decimal);
    EXPECT_EQ(SaveSeparator(L"C:\\List.csv", media), L";");
}

} // namespace
} // namespace zub
