/*
 * Decodes JPEG data to 32-bit pixels with libjpeg, encodes them again, and exchanges them with GDI
 * bitmaps. The stream and file loaders end in LoadFromBytes, and the savers start from
 * SaveToBytes. fSource keeps the bytes that fPixels was decoded from, and while it is not empty
 * saving returns it without encoding. Whatever changes the pixels or the wanted quality must
 * therefore clear or replace fSource. Library errors arrive as EJpegError through the handlers
 * that Errors installs.
 */
#include "platform/runtime/JpegImage.h"

#include "platform/runtime/PixelBitmap.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/Utf.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace zub {

namespace {

constexpr std::wstring_view cInvalidQuality = L"The JPEG quality must lie between 1 and 100.";
constexpr std::wstring_view cEmptyPicture = L"The picture is empty.";
constexpr std::wstring_view cUnreadableBitmap = L"The bitmap cannot be read.";
constexpr std::wstring_view cTooLarge = L"The picture is too large.";

// Pictures beyond this many pixels are refused rather than allocated (about 1 GB of pixels).
constexpr uint64_t cMaxPixels = 1ull << 28;

/// The library reports fatal errors here; the exception unwinds through its frames, which carry unwind tables
/// on x64, and the caller's guard then destroys the library's state.
[[noreturn]] void ErrorExit(j_common_ptr pInfo)
{
    char text[JMSG_LENGTH_MAX] = {};
    (*pInfo->err->format_message)(pInfo, text);
    // The library expects error_exit not to return, because the code that called it cannot carry
    // on; the throw is what keeps that rule.
    throw EJpegError(FromAnsi(text));
}

/// Warnings about damaged but decodable data are not shown anywhere.
void OutputMessage(j_common_ptr) {}

jpeg_error_mgr* Errors(jpeg_error_mgr& pErrors)
{
    // jpeg_std_error fills in every handler, so the two replacements must come after it.
    jpeg_std_error(&pErrors);
    pErrors.error_exit = ErrorExit;
    pErrors.output_message = OutputMessage;
    return &pErrors;
}

// Each channel must be at most 255, or it would spill into its neighbour. Red 255, green 128, blue
// 0 gives 0xFFFF8000, which lies in memory as 00 80 FF FF.
uint32_t Pixel(unsigned pRed, unsigned pGreen, unsigned pBlue) noexcept
{
    return 0xFF000000u | (pRed << 16) | (pGreen << 8) | pBlue;
}

} // namespace

void TJpegImage::SetCompressionQuality(int pQuality)
{
    if (pQuality < 1 || pQuality > 100)
        throw EJpegError(std::wstring(cInvalidQuality));
    // A new quality drops the loaded bytes so that the next save encodes; setting the current
    // value again keeps them.
    if (pQuality != fQuality)
        fSource.clear();
    fQuality = pQuality;
}

void TJpegImage::LoadFromBytes(std::span<const std::byte> pBytes)
{
    // The decoder reads straight from this copy, so it must live until decoding ends; it then
    // becomes fSource. Members are touched only after jpeg_finish_decompress, which is why a
    // failed load changes nothing.
    std::vector<std::byte> source(pBytes.begin(), pBytes.end());
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = Errors(errors);
    jpeg_create_decompress(&info);
    const TScopeGuard destroy([&] { jpeg_destroy_decompress(&info); });

    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(source.data()),
                 static_cast<unsigned long>(source.size()));
    jpeg_read_header(&info, TRUE);
    // The library turns YCCK into CMYK but does not turn CMYK into RGB, so both kinds are fetched
    // as CMYK and converted below. The output format must be chosen between reading the header and
    // starting to decompress.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    // The output size is set by jpeg_start_decompress, and the pixel vector is allocated only
    // after this test. 16384 x 16384 is exactly the limit and passes; one more column is refused.
    if (static_cast<uint64_t>(info.output_width) * info.output_height > cMaxPixels)
        throw EJpegError(std::wstring(cTooLarge));

    const size_t width = info.output_width;
    std::vector<uint32_t> pixels(width * info.output_height);
    std::vector<unsigned char> cmykRow(cmyk ? width * 4 : 0);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the target row is worked out before the
        // call. BGRA rows are decoded straight into the pixels.
        uint32_t* target = pixels.data() + static_cast<size_t>(info.output_scanline) * width;
        JSAMPROW row = cmyk ? cmykRow.data() : reinterpret_cast<JSAMPROW>(target);
        jpeg_read_scanlines(&info, &row, 1);
        if (!cmyk)
            continue;
        // Adobe's pictures store CMYK inverted: each value is 255 minus the ink.
        for (size_t x = 0; x < width; ++x) {
            const unsigned char* ink = &cmykRow[x * 4];
            const unsigned k = ink[3];
            // With inverted values the product gives the colour directly: a stored 200 with k =
            // 128 gives 200 * 128 / 255 = 100, and k = 0 gives black.
            target[x] = Pixel(ink[0] * k / 255, ink[1] * k / 255, ink[2] * k / 255);
        }
    }
    jpeg_finish_decompress(&info);

    fWidth = static_cast<int>(info.output_width);
    fHeight = static_cast<int>(info.output_height);
    // The pixels are BGRA even for a grey file; this flag makes a later encoding write one channel
    // again.
    fGrayscale = info.jpeg_color_space == JCS_GRAYSCALE;
    fPixels = std::move(pixels);
    fSource = std::move(source);
}

void TJpegImage::LoadFromStream(TStream& pStream)
{
    const std::vector<std::byte> bytes = pStream.ReadToEnd();
    LoadFromBytes(bytes);
}

void TJpegImage::LoadFromFile(const std::wstring& pFileName)
{
    TFileStream file(pFileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

std::vector<std::byte> TJpegImage::SaveToBytes() const
{
    if (!fSource.empty())
        return fSource;
    if (Empty())
        throw EJpegError(std::wstring(cEmptyPicture));

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = Errors(errors);
    jpeg_create_compress(&info);
    // Null and 0 make jpeg_mem_dest allocate the output with malloc, hence std::free. The final
    // pointer and size are valid only after jpeg_finish_compress.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const TScopeGuard destroy([&] {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    });
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(fWidth);
    info.image_height = static_cast<JDIMENSION>(fHeight);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRA;
    // The defaults depend on in_color_space and overwrite quality and file colour space, so the
    // input format is set before this call and the other two after it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, fQuality, TRUE);
    if (fGrayscale)
        jpeg_set_colorspace(&info, JCS_GRAYSCALE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto row = reinterpret_cast<JSAMPROW>(
            const_cast<uint32_t*>(fPixels.data() + static_cast<size_t>(info.next_scanline) * fWidth));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    const auto* bytes = reinterpret_cast<const std::byte*>(buffer);
    // The result is copied before the guard frees the buffer.
    return {bytes, bytes + size};
}

void TJpegImage::SaveToStream(TStream& pStream) const
{
    pStream.WriteBuffer(SaveToBytes());
}

void TJpegImage::SaveToFile(const std::wstring& pFileName) const
{
    // Encoded first, so that a picture that cannot be encoded leaves an existing file alone.
    const std::vector<std::byte> bytes = SaveToBytes();
    TFileStream file(pFileName, fmCreate);
    file.WriteBuffer(bytes);
}

void TJpegImage::Assign(int pWidth, int pHeight, std::span<const uint32_t> pPixels)
{
    // Negative sizes are refused before the casts would turn them into huge ones. A 3 x 2 picture
    // needs exactly 6 values; 0 x 0 with no values passes and leaves the picture empty.
    if (pWidth < 0 || pHeight < 0 || pPixels.size() != static_cast<size_t>(pWidth) * static_cast<size_t>(pHeight))
        throw EJpegError(std::wstring(cUnreadableBitmap));
    fWidth = pWidth;
    fHeight = pHeight;
    fGrayscale = false;
    fPixels.resize(pPixels.size());
    // GDI often leaves the alpha byte 0, so it is forced to 255 here for both overloads.
    std::transform(pPixels.begin(), pPixels.end(), fPixels.begin(), [](uint32_t p) { return p | 0xFF000000u; });
    fSource.clear();
}

void TJpegImage::Assign(HBITMAP pBitmap)
{
    BITMAP header{};
    if (!pBitmap || !GetObjectW(pBitmap, sizeof(header), &header) || header.bmWidth <= 0 || header.bmHeight == 0)
        throw EJpegError(std::wstring(cUnreadableBitmap));
    const int width = header.bmWidth;
    const int height = std::abs(header.bmHeight);
    BITMAPINFO format = TopDownBitmapInfo(width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    TMemoryDcHandle dc(CreateCompatibleDC(nullptr));
    // GetDIBits converts to the requested format and returns the number of rows copied, so
    // anything but the full height is a failure. The bitmap must not be selected into a device
    // context meanwhile.
    if (!dc ||
        GetDIBits(dc.Get(), pBitmap, 0, static_cast<UINT>(height), pixels.data(), &format, DIB_RGB_COLORS) != height)
        throw EJpegError(std::wstring(cUnreadableBitmap));
    Assign(width, height, pixels);
}

TGdiObjectHandle TJpegImage::CreateBitmap() const
{
    if (Empty())
        throw EJpegError(std::wstring(cEmptyPicture));
    TPixelBitmap bitmap = MakePixelBitmap(fWidth, fHeight);
    if (!bitmap.Pixels)
        EOSError::RaiseLast(L"CreateDIBSection");
    // Rows of 32-bit pixels need no padding, so one copy covers the whole picture.
    std::memcpy(bitmap.Pixels, fPixels.data(), fPixels.size() * sizeof(uint32_t));
    GdiFlush();
    return std::move(bitmap.Bitmap);
}

} // namespace zub
