// A small real tree in the prefix's temporary folder for the browser's tests, and the clipboard's file names.
#pragma once

#include "ShellFixture.h"

#include "shell/Cairnview.h"
#include "shell/DataObjects.h"
#include "support/DesktopLock.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace zub {

/// u\a.txt, u\b.txt, u\s\c.txt below a fresh scratch folder.
class TBrowserTree : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateDirectoryW(U().c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((U() + L"\\s").c_str(), nullptr));
        Touch(A(), L"alpha");
        Touch(B(), L"bravo!");
        Touch(C(), L"c");
    }

    std::wstring U() const { return fScratch / L"u"; }
    std::wstring A() const { return U() + L"\\a.txt"; }
    std::wstring B() const { return U() + L"\\b.txt"; }
    std::wstring C() const { return U() + L"\\s\\c.txt"; }

    static bool Exists(const std::wstring& pPath)
    {
        return GetFileAttributesW(pPath.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    /// A quiet browser: the shell gets no owner window for dialogs.
    static std::unique_ptr<TCairnview> Browser()
    {
        auto browser = std::make_unique<TCairnview>();
        browser->SetShowErrorMessages(false);
        browser->SetAsyncContextMenuOperations(false);
        return browser;
    }

    static void Select(TCairnview& pBrowser, std::initializer_list<std::wstring> pLines)
    {
        pBrowser.MultiObjects().Clear();
        for (const std::wstring& line : pLines)
            pBrowser.MultiObjects().Add(line);
    }

    /// Also takes the system's clipboard for the rest of the test.
    void EmptyClipboard()
    {
        if (!fClipboardLock)
            fClipboardLock.emplace(test::TDesktopPart::Clipboard);
        OleSetClipboard(nullptr);
        if (OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            CloseClipboard();
        }
    }

    /// The clipboard's CF_HDROP names, upper-cased and sorted.
    static std::vector<std::wstring> ClipboardFiles()
    {
        TComPtr<IDataObject> data;
        if (FAILED(OleGetClipboard(data.Put())) || !data)
            return {};
        return Folded(GetFileNamesFromDataObject(data.Get()).get());
    }

    static std::vector<std::wstring> Folded(const TStringList* pList)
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

    static std::vector<std::wstring> Folded(std::initializer_list<std::wstring> pNames)
    {
        TStringList list;
        for (const std::wstring& name : pNames)
            list.Add(name);
        return Folded(&list);
    }

    TFileScratch fScratch;
    std::optional<test::TDesktopLock> fClipboardLock;
};

} // namespace zub
