// The column operations and the pictures of a namespace browser's folder and current object, bound to the browser:
// what a control asks of the columns and icons of the object the browser stands on.
#pragma once

#include "shell/Cairnview.h"
#include "shell/ShellColumnReader.h"
#include "shell/ShellObjectImages.h"

namespace zub {

/// The columns of the browser's folder and object. Lives no longer than the browser; its thread.
class TCairnviewColumns final : private IShellColumnSource, public TShellColumnReader {
public:
    explicit TCairnviewColumns(TCairnview& pBrowser) noexcept
        : TShellColumnReader(static_cast<IShellColumnSource&>(*this)), fBrowser(pBrowser)
    {
    }

private:
    IShellFolder* ColumnFolder() override;
    PCUITEMID_CHILD ColumnObject() override;
    std::wstring ColumnFolderPath() override { return fBrowser.Folder(); }
    std::wstring ColumnObjectName() override { return fBrowser.GetShellObjectName(true); }
    TZubShellFolder ColumnSpecialFolder() override { return fBrowser.SpecialFolder(); }

    TCairnview& fBrowser;
    /// Kept while the browser's folder is asked, so that the interface compared stays alive.
    TComPtr<IShellFolder> fFolder;
};

/// The icons, overlay and thumbnail of the browser's object. Lives no longer than the browser; its thread.
class TCairnviewPictures final : private IShellImageSource, public TShellObjectImages {
public:
    explicit TCairnviewPictures(TCairnview& pBrowser) noexcept
        : TShellObjectImages(static_cast<IShellImageSource&>(*this)), fBrowser(pBrowser)
    {
    }

private:
    TItemIdListRef ImageItemIdList() override;
    IShellFolder* ImageFolder() override;
    PCUITEMID_CHILD ImageObject() override;
    std::wstring ImageFullPath() override { return fBrowser.FullPath(); }
    void SetImageObjectName(std::wstring_view pPath) override { fBrowser.SetObjectName(pPath); }
    TComPtr<IUnknown> ImageUIObject(REFIID pInterface) override { return fBrowser.GetUIObject(pInterface); }

    TCairnview& fBrowser;
    TComPtr<IShellFolder> fFolder;
};

} // namespace zub
