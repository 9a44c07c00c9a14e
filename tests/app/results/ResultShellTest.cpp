// The real shell behind the result presenter, on real files in the prefix: drag data, the copy verb and existence.
#include "app/results/ResultShell.h"

#include "foundation/files/FileFixture.h"
#include "platform/runtime/Clipboard.h"
#include "platform/runtime/ComPtr.h"
#include "shell/DataObjects.h"
#include "support/ClipboardHolder.h"
#include "support/ControlHost.h"
#include "support/DesktopLock.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zub {
namespace {

using test::TControlHost;

std::vector<std::wstring> Names(const TStringList* pList)
{
    std::vector<std::wstring> names;
    for (int i = 0; pList && i < pList->Count(); ++i) {
        std::wstring name = pList->Get(i);
        CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::wstring Upper(std::wstring pText)
{
    CharUpperBuffW(pText.data(), static_cast<DWORD>(pText.size()));
    return pText;
}

TEST(ResultShellTest, RowsReachTheShellAsTheirFiles)
{
    TFileScratch scratch;
    const std::wstring first = scratch / L"first.txt";
    const std::wstring beside = scratch / L"beside.txt";
    const std::wstring second = scratch / L"sub";
    CreateDirectoryW(second.c_str(), nullptr);
    const std::wstring inner = second + L"\\inner.txt";
    Touch(first);
    Touch(beside);
    Touch(inner);
    const std::unique_ptr<IResultShell> shell = CreateResultShell();

    EXPECT_TRUE(shell->Exists(first));
    EXPECT_TRUE(shell->Exists(second));
    EXPECT_FALSE(shell->Exists(scratch / L"none.txt"));

    const TComPtr<IDataObject> data = shell->CreateDataObject({first, inner});
    ASSERT_TRUE(data);
    EXPECT_EQ(Names(GetFileNamesFromDataObject(data.Get()).get()),
              (std::vector<std::wstring>{Upper(first), Upper(inner)}));

    // The verb runs in the rows' common folder.
    const test::TDesktopLock exclusive(test::TDesktopPart::Clipboard);
    OleSetClipboard(nullptr);
    shell->InvokeVerb(scratch.Path(), {first, beside}, L"copy");
    // The clipboard is the system's: what the verb put there may take a moment to be read back.
    std::vector<std::wstring> copied;
    for (int attempt = 0; attempt < 100 && copied.empty(); ++attempt) {
        TControlHost::Pump();
        TComPtr<IDataObject> clipboard;
        if (SUCCEEDED(OleGetClipboard(clipboard.Put())) && clipboard)
            copied = Names(GetFileNamesFromDataObject(clipboard.Get()).get());
        if (copied.empty())
            Sleep(20);
    }
    EXPECT_EQ(copied, (std::vector<std::wstring>{Upper(beside), Upper(first)}));
    OleSetClipboard(nullptr);

    // A clipboard that another program keeps open is reported, not passed over as a copy that worked.
    const test::TShortClipboardWait wait(200);
    test::TClipboardHolder holder(test::cHeldUntilReleased);
    ASSERT_TRUE(holder.Opened());
    EXPECT_THROW(shell->InvokeVerb(scratch.Path(), {first, beside}, L"copy"), EClipboardError);
    holder.Release();
}

} // namespace
} // namespace zub
