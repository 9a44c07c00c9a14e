#include <gtest/gtest.h>

#include "TempFolder.h"
#include "platform/runtime/JpegImage.h"
#include "platform/runtime/Stream.h"

namespace zub {

namespace {

constexpr int cWidth = 64;
constexpr int cHeight = 48;

/// Smooth gradients with a white and a black block: colours that a good encoder keeps close.
std::vector<uint32_t> TestPicture()
{
    std::vector<uint32_t> pixels(static_cast<size_t>(cWidth) * cHeight);
    for (int y = 0; y < cHeight; ++y)
        for (int x = 0; x < cWidth; ++x) {
            uint32_t red = x * 4, green = y * 5, blue = 128;
            if (x < 16 && y < 16)
                red = green = blue = 255;
            if (x >= 48 && y >= 32)
                red = green = blue = 0;
            pixels[y * cWidth + x] = 0xFF000000u | (red << 16) | (green << 8) | blue;
        }
    return pixels;
}

/// The largest and the mean difference of one channel between two pictures of the same size.
std::pair<int, double> Differences(std::span<const uint32_t> pLeft, std::span<const uint32_t> pRight)
{
    int largest = 0;
    double sum = 0;
    for (size_t i = 0; i < pLeft.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int difference =
                std::abs(static_cast<int>((pLeft[i] >> shift) & 0xFF) - static_cast<int>((pRight[i] >> shift) & 0xFF));
            largest = std::max(largest, difference);
            sum += difference;
        }
    return {largest, sum / static_cast<double>(pLeft.size() * 4)};
}

} // namespace

TEST(JpegImageTest, EncodesAndDecodesPixels)
{
    const std::vector<uint32_t> original = TestPicture();
    TJpegImage picture;
    picture.Assign(cWidth, cHeight, original);
    picture.SetCompressionQuality(95);
    const TTempFolder folder;
    picture.SaveToFile(folder / L"picture.jpg");

    TJpegImage loaded;
    loaded.LoadFromFile(folder / L"picture.jpg");
    ASSERT_EQ(loaded.Width(), cWidth);
    ASSERT_EQ(loaded.Height(), cHeight);
    EXPECT_FALSE(loaded.Grayscale());
    // Sharp edges blur a little where colour is sampled at half resolution; the rest stays close.
    const auto [largest, mean] = Differences(loaded.Pixels(), original);
    EXPECT_LE(largest, 40);
    EXPECT_LT(mean, 2.0);
    EXPECT_EQ(loaded.Pixels()[cWidth + 1], 0xFFFFFFFFu); // alpha stays opaque, white stays white

    // Lower quality: smaller, and still the same picture.
    picture.SetCompressionQuality(10);
    EXPECT_LT(picture.SaveToBytes().size(), loaded.SaveToBytes().size());

    // An unchanged picture is saved exactly as it was read.
    TMemoryStream file;
    file.LoadFromFile(folder / L"picture.jpg");
    EXPECT_EQ(loaded.SaveToBytes(), file.Bytes());
}

TEST(JpegImageTest, GoesToAndComesFromBitmaps)
{
    TJpegImage picture;
    picture.Assign(cWidth, cHeight, TestPicture());
    const TGdiObjectHandle bitmap = picture.CreateBitmap();
    BITMAP header{};
    ASSERT_TRUE(GetObjectW(bitmap.Get(), sizeof(header), &header));
    EXPECT_EQ(header.bmWidth, cWidth);
    EXPECT_EQ(header.bmBitsPixel, 32);

    TJpegImage copy;
    copy.Assign(static_cast<HBITMAP>(bitmap.Get()));
    EXPECT_EQ(std::vector<uint32_t>(copy.Pixels().begin(), copy.Pixels().end()), TestPicture());

    // A 24-bit bitmap drawn by GDI comes in as well.
    TMemoryDcHandle dc(CreateCompatibleDC(nullptr));
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), 5, 3, 1, 24, BI_RGB};
    void* bits = nullptr;
    TGdiObjectHandle small(CreateDIBSection(dc.Get(), &format, DIB_RGB_COLORS, &bits, nullptr, 0));
    ASSERT_TRUE(small);
    std::memset(bits, 0x40, size_t{16} * 3); // rows are padded to 4 bytes
    copy.Assign(static_cast<HBITMAP>(small.Get()));
    EXPECT_EQ(copy.Width(), 5);
    EXPECT_EQ(copy.Pixels()[0], 0xFF404040u);
    EXPECT_THROW(copy.Assign(static_cast<HBITMAP>(nullptr)), EJpegError);
}

TEST(JpegImageTest, RefusesDamagedDataAndKeepsThePicture)
{
    TJpegImage picture;
    picture.Assign(cWidth, cHeight, TestPicture());
    std::vector<std::byte> bytes = picture.SaveToBytes();

    TJpegImage target;
    target.Assign(2, 1, std::vector<uint32_t>{1, 2});
    const std::vector<std::byte> notJpeg(100, std::byte{0x42});
    EXPECT_THROW(target.LoadFromBytes(notJpeg), EJpegError);
    EXPECT_THROW(target.LoadFromBytes({}), EJpegError);
    std::vector<std::byte> broken = bytes;
    broken.resize(20); // the header ends early
    EXPECT_THROW(target.LoadFromBytes(broken), EJpegError);
    EXPECT_EQ(target.Width(), 2);
    EXPECT_EQ(target.Pixels()[1], 0xFF000002u);

    // Damage inside the picture data decodes with warnings only: the picture is there, if wrong.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 40; ++i)
        bytes[i] = std::byte{0xA5};
    target.LoadFromBytes(bytes);
    EXPECT_EQ(target.Width(), cWidth);

    EXPECT_THROW(TJpegImage().SaveToBytes(), EJpegError);
    EXPECT_THROW(picture.SetCompressionQuality(0), EJpegError);
    EXPECT_THROW(picture.SetCompressionQuality(101), EJpegError);
}

} // namespace zub
