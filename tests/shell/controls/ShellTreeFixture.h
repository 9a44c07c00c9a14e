// What the shell tree tests share: a tree rooted at a scratch folder of real folders, shown in a window of its own,
// the shell's notifications sent as the shell sends them, and a way to find a node by its text.
#pragma once

#include "../SelectionFixture.h"
#include "shell/controls/ShellTree.h"
#include "support/ControlHost.h"
#include "support/PumpUntil.h"

#include <shlobj.h>

#include <string>
#include <vector>

namespace zub {

/// root\{a\{a1, a2}, b, hidden (hidden)\d1\d2\d3\d4\d5} and root\file.txt.
struct TShellTreeTest : testing::Test {
    TShellTreeTest()
    {
        for (const wchar_t* folder : {L"", L"a", L"a\\a1", L"a\\a2", L"b", L"hidden", L"hidden\\d1", L"hidden\\d1\\d2",
                                      L"hidden\\d1\\d2\\d3", L"hidden\\d1\\d2\\d3\\d4", L"hidden\\d1\\d2\\d3\\d4\\d5"})
            CreateDirectoryW(Path(folder).c_str(), nullptr);
        SetFileAttributesW(Path(L"hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
        Touch(Path(L"file.txt"));
    }
    ~TShellTreeTest() override { PoolSettles(); }

    std::wstring Path(std::wstring_view pRelative) const
    {
        return pRelative.empty() ? scratch / L"root" : scratch / (L"root\\" + std::wstring(pRelative));
    }
    /// Roots the tree at root and gives it a window.
    void Show(TZubShellTree& pTree)
    {
        pTree.SetRootedAtFileSystemFolder(Path(L""));
        pTree.SetBounds(0, 0, 300, 400);
        pTree.SetParentWindow(host.Handle());
        host.Show();
        // Selections made by the test report at once; keys keep their delay.
        pTree.SetChangeDelay(0);
    }
    static TZubShellTreeNode* Child(TZubShellTreeNode* pParent, std::wstring_view pText)
    {
        for (TZubShellTreeNode* child = pParent ? pParent->FirstChild() : nullptr; child; child = child->NextSibling())
            if (child->GetText() == pText)
                return child;
        return nullptr;
    }
    static std::vector<std::wstring> Texts(TZubShellTreeNode* pParent)
    {
        std::vector<std::wstring> texts;
        for (TZubShellTreeNode* child = pParent->FirstChild(); child; child = child->NextSibling())
            texts.push_back(child->GetText());
        return texts;
    }
    /// As the shell reports a change of one path (and its new path).
    static void Notify(LONG pEvent, const std::wstring& pPath, const std::wstring& pNewPath = {})
    {
        SHChangeNotify(pEvent, SHCNF_PATHW | SHCNF_FLUSH, pPath.c_str(), pNewPath.empty() ? nullptr : pNewPath.c_str());
    }

    TFileScratch scratch;
    test::TControlHost host{400, 500};
};

} // namespace zub
