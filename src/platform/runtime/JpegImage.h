// A JPEG picture: decoded from a file, a stream or bytes to 32-bit pixels, shown as a bitmap, and encoded again
// from a bitmap with a chosen quality.
#pragma once

#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zub {

class TStream;

/// Data that is no JPEG picture or a damaged one, or a picture that cannot be encoded.
class EJpegError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EJPEG)
    using EException::EException;
};

/// Pixels are kept as rows from top to bottom of 32-bit values in the byte order blue, green, red, alpha (the
/// order of a 32-bit DIB), alpha always 255. A picture that was loaded and not changed since is saved byte for byte
/// as it was read.
class TJpegImage {
public:
    static constexpr int cDefaultQuality = 90;

    TJpegImage() = default;

    bool Empty() const noexcept { return fWidth == 0 || fHeight == 0; }
    int Width() const noexcept { return fWidth; }
    int Height() const noexcept { return fHeight; }
    /// Whether the picture was stored with one channel.
    bool Grayscale() const noexcept { return fGrayscale; }
    std::span<const uint32_t> Pixels() const noexcept { return fPixels; }

    /// 1 to 100; used by the next encoding.
    int CompressionQuality() const noexcept { return fQuality; }
    void SetCompressionQuality(int pQuality);

    /// EJpegError for data that cannot be decoded; the picture stays as it was then.
    void LoadFromBytes(std::span<const std::byte> pBytes);
    void LoadFromStream(TStream& pStream);
    void LoadFromFile(const std::wstring& pFileName);

    std::vector<std::byte> SaveToBytes() const;
    void SaveToStream(TStream& pStream) const;
    void SaveToFile(const std::wstring& pFileName) const;

    /// Takes the pixels of a bitmap of any format. EJpegError for a bitmap that cannot be read.
    void Assign(HBITMAP pBitmap);
    /// Takes pixels in the layout of Pixels().
    void Assign(int pWidth, int pHeight, std::span<const uint32_t> pPixels);
    /// A new 32-bit top-down DIB section with the picture; the caller owns it.
    TGdiObjectHandle CreateBitmap() const;

private:
    int fWidth = 0;
    int fHeight = 0;
    bool fGrayscale = false;
    int fQuality = cDefaultQuality;
    std::vector<uint32_t> fPixels;
    /// The bytes the picture was loaded from, while it is unchanged.
    std::vector<std::byte> fSource;
};

} // namespace zub
