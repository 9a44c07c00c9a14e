// A list of equally sized images (32-bit with alpha, or masked) over a Windows image list: drawn normal or
// greyed, loaded from PNG resources, or a shared system list that is not ours to destroy.
#pragma once

#include "platform/runtime/Handle.h"

#include <span>
#include <string_view>

namespace zub {

class TImageList {
public:
    /// An empty list of pWidth x pHeight images with 32-bit colour.
    explicit TImageList(int pWidth = 16, int pHeight = 16, int pColorDepth = 32);
    TImageList(const TImageList&) = delete;
    TImageList& operator=(const TImageList&) = delete;
    virtual ~TImageList();

    /// Wraps a list that someone else owns (the shell's system image list); it is never destroyed here.
    void SetShared(HIMAGELIST pList);
    HIMAGELIST Handle() const noexcept { return fShared ? fShared : fOwned.Get(); }
    bool Shared() const noexcept { return fShared != nullptr; }
    int Width() const noexcept { return fWidth; }
    int Height() const noexcept { return fHeight; }
    int ColorDepth() const noexcept { return fColorDepth; }
    /// Empties the list and makes it again with a new image size.
    void SetSize(int pWidth, int pHeight);
    /// Empties the list and makes it again with pColorDepth bits per pixel (32 with alpha, else masked).
    void SetColorDepth(int pColorDepth);
    int Count() const;
    void Clear();

    /// Each returns the index of the added image.
    int Add(HBITMAP pImage, HBITMAP pMask = nullptr);
    int AddIcon(HICON pIcon);
    /// A PNG image (with alpha) from its bytes, scaled to the list's size when it differs.
    int AddPng(std::span<const std::byte> pPng);
    /// A PNG stored as a raw-data resource (RT_RCDATA) of the program under pName.
    int AddPngResource(std::wstring_view pName, HMODULE pModule = nullptr);
    void Replace(int pIndex, HICON pIcon);
    void Delete(int pIndex);

    /// Draws an image; a disabled one of a 32-bit list is drawn greyed from its own colours.
    virtual void Draw(HDC pDc, int pX, int pY, int pIndex, bool pEnabled = true, UINT pStyle = ILD_NORMAL) const;
    /// A new icon of the image, owned by the caller.
    TIconHandle Icon(int pIndex) const;

protected:
    /// Draws the image greyed from its own colours, which needs a 32-bit list; pBackground and pForeground are the
    /// image list's colours (CLR_NONE draws transparently, CLR_DEFAULT in the list's own colour).
    void DrawGreyed(HDC pDc, int pX, int pY, int pIndex, UINT pStyle, COLORREF pBackground = CLR_NONE,
                    COLORREF pForeground = CLR_DEFAULT) const;

private:
    void Create();

    int fWidth;
    int fHeight;
    int fColorDepth;
    TImageListHandle fOwned;
    HIMAGELIST fShared = nullptr;
};

} // namespace zub
