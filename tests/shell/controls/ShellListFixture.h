// What the shell list tests share: a shell list shown in a window over a scratch folder of real files.
#pragma once

#include "ControlsFixture.h"
#include "foundation/files/PathChecks.h"
#include "foundation/text/PathTests.h"
#include "shell/controls/ShellList.h"
#include "support/PumpUntil.h"

#include <string>
#include <vector>

namespace zub {

/// scratch\{file10.txt, file2.txt, b.log, hidden.txt (hidden), folder\{inner.txt}}.
struct TShellListTest : testing::Test {
    // Runs before each test body, so a test starts with the files on disk but the list not yet
    // pointed at them.
    TShellListTest()
    {
        for (const wchar_t* name : {L"file10.txt", L"file2.txt", L"b.log", L"hidden.txt"})
            TFileListTest::Touch(Path(name), "abc");
        // Hidden only after it exists, as the attribute is set on a file already on disk.
        SetFileAttributesW(Path(L"hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN);
        CreateDirectoryW(Path(L"folder").c_str(), nullptr);
        TFileListTest::Touch(Path(L"folder\\inner.txt"), "x");
        SetShellControlMessage([this](std::wstring_view pText, bool) { messages.emplace_back(pText); });
    }
    // The hook holds this fixture's address, so it is emptied before messages goes away.
    ~TShellListTest() override { SetShellControlMessage({}); }

    std::wstring Path(std::wstring_view pName) const { return scratch / pName; }
    // The same folder as scratch.Path(), spelled with a trailing delimiter.
    std::wstring Folder() const { return TPath::IncludeTrailingPathDelimiter(scratch.Path()); }
    std::vector<std::wstring> Captions() const
    {
        std::vector<std::wstring> captions;
        for (int i = 0; i < list.ItemCount(); ++i)
            captions.push_back(list.ListItem(i).GetCaption());
        return captions;
    }
    // Gives the list's own row, or nullptr without a match; the pointer is good only until the
    // list drops that row.
    TZubShellListItem* Row(std::wstring_view pCaption) const
    {
        for (int i = 0; i < list.ItemCount(); ++i)
            if (list.ListItem(i).GetCaption() == pCaption)
                return &list.ListItem(i);
        return nullptr;
    }
    // Replaces the selection instead of adding to it; captions without a row are skipped silently.
    void Select(std::initializer_list<std::wstring_view> pCaptions)
    {
        list.SetSelected(nullptr);
        for (std::wstring_view caption : pCaptions)
            if (TZubShellListItem* row = Row(caption))
                row->SetSelected(true);
    }

    // Declared before shown, so the window and its list are destroyed before the folder.
    TFileScratch scratch;
    std::vector<std::wstring> messages;
    TShown<TZubShellList> shown;
    TZubShellList& list = shown.list;
};

} // namespace zub
