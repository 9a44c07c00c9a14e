/*
 * Checks that a device mode chosen in a print dialog reaches the device context the printer
 * creates, and that a malformed one is refused. DialogMode builds the bytes, SetDeviceMode takes
 * them, and BeginDoc passes them to the fake source, which collects the modes it is handed in
 * fModes. The settings belong to the printer they name: they survive several documents but not a
 * change to another printer.
 */
#include "ui/Printer.h"

#include "platform/runtime/Exception.h"

#include "support/FakePrinterDcSource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace zub {
namespace {

/// A device mode for pPrinter as a print dialog hands it out, with pExtra bytes of the driver's own behind it.
std::vector<std::byte> DialogMode(const std::wstring& pPrinter, short pOrientation, short pCopies, size_t pExtra = 16)
{
    DEVMODEW mode{};
    // The structure starts zeroed and the last character is left alone, so even a cut name stays
    // terminated.
    pPrinter.copy(mode.dmDeviceName, std::size(mode.dmDeviceName) - 1);
    mode.dmSize = sizeof(mode);
    mode.dmDriverExtra = static_cast<WORD>(pExtra);
    mode.dmFields = DM_ORIENTATION | DM_COPIES | DM_DUPLEX | DM_PAPERSIZE;
    mode.dmOrientation = pOrientation;
    mode.dmCopies = pCopies;
    mode.dmDuplex = DMDUP_VERTICAL;
    mode.dmPaperSize = DMPAPER_LETTER;
    // The driver's bytes follow the structure and are filled with a value other than zero;
    // dmDriverExtra has to state the same length, or the block would not match its own sizes.
    std::vector<std::byte> bytes(sizeof(mode) + pExtra, std::byte{0x5A});
    std::memcpy(bytes.data(), &mode, sizeof(mode));
    return bytes;
}

TEST(PrinterTest, TheDialogsSettingsReachTheDeviceContextOfThePrinterTheyWereChosenFor)
{
    TFakePrinterDcSource source;
    TPrinter printer(source);
    printer.SetPrinterIndex(0);
    ASSERT_EQ(printer.PrinterName(), L"Archive");
    printer.SetDeviceMode(DialogMode(L"Archive", DMORIENT_LANDSCAPE, 3));
    EXPECT_EQ(printer.Orientation(), TPrinterOrientation::poLandscape) << "the dialog's orientation holds";

    printer.BeginDoc();
    ASSERT_EQ(source.fModes.size(), 1u);
    const DEVMODEW& handed = source.fModes[0];
    EXPECT_EQ(std::wstring(handed.dmDeviceName), L"Archive");
    EXPECT_EQ(handed.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(handed.dmCopies, 3);
    EXPECT_EQ(handed.dmDuplex, DMDUP_VERTICAL);
    EXPECT_EQ(handed.dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(handed.dmDriverExtra, 16);
    // The refused call must not disturb the settings, since the second document still gets its 3
    // copies.
    EXPECT_THROW(printer.SetDeviceMode({}), EPrinterError) << "not while printing";
    printer.EndDoc();

    // An orientation set after the dialog wins over the dialog's.
    printer.SetOrientation(TPrinterOrientation::poPortrait);
    printer.BeginDoc();
    ASSERT_EQ(source.fModes.size(), 2u);
    EXPECT_EQ(source.fModes[1].dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(source.fModes[1].dmCopies, 3);
    printer.EndDoc();

    // Another printer does not take settings made for this one.
    printer.SetPrinterIndex(1);
    EXPECT_TRUE(printer.DeviceMode().empty());
    printer.BeginDoc();
    printer.EndDoc();
    // The third document was begun without a device mode, so the source still holds the two from
    // before.
    EXPECT_EQ(source.fModes.size(), 2u);
}

TEST(PrinterTest, ADamagedDeviceModeIsRefusedAndTheOneBeforeKept)
{
    TFakePrinterDcSource source;
    TPrinter printer(source);
    printer.SetDeviceMode(DialogMode(L"Office", DMORIENT_PORTRAIT, 2));
    auto cut = DialogMode(L"Office", DMORIENT_LANDSCAPE, 1);
    // The header promises sizeof(DEVMODEW) + 16 bytes and the buffer now holds one fewer. The
    // other case, 8 bytes, is too short even for the fixed part.
    cut.resize(cut.size() - 1);
    const std::vector<std::byte> damaged[] = {cut, std::vector<std::byte>(8)};
    for (const auto& mode : damaged)
        EXPECT_THROW(printer.SetDeviceMode(mode), EPrinterError) << mode.size() << " bytes";
    // The cut block asked for landscape; portrait shows that nothing of it was taken over before
    // the refusal.
    EXPECT_EQ(printer.Orientation(), TPrinterOrientation::poPortrait);

    // The default printer, not chosen by index, takes settings that name it.
    printer.BeginDoc();
    printer.EndDoc();
    ASSERT_EQ(source.fModes.size(), 1u);
    EXPECT_EQ(source.fModes[0].dmCopies, 2);
}

} // namespace
} // namespace zub
