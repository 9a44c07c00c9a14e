/*
 * Wraps the process-wide printer so that callers get a bool instead of an exception. Both
 * BeginPrintJob overloads run their printer calls through ShowingPrinterErrors, which reports a
 * failure by ShowPrinterError; PrinterAvailable has a wider handler of its own. The message goes
 * to the installed dialog if there is one, else to the program's error dialog.
 */
#include "ui/PrintJob.h"

#include "foundation/dialogs/Dialog.h"
#include "platform/runtime/Exception.h"
#include "platform/widgets/Application.h"

namespace zub {

namespace {

constexpr std::wstring_view cPrinterError = L"Printer Error";

// Empty means that TDialog::ShowError is used.
TPrinterErrorDialog gDialog;

void ShowPrinterError(const std::wstring& pMessage)
{
    if (gDialog) {
        gDialog(pMessage);
        return;
    }
    // The program's error dialog, which becomes an event-log entry when no window is shown or with NOGUI.
    TDialog::ShowError(pMessage, TZubDialogType::dtError, TZubDialogButtons{TZubDialogButton::dbClose},
                       TZubDialogResult::drClose);
}

/// Runs pWork; a printer or system error becomes the error dialog and False. Other exceptions pass.
template <class TWork>
bool ShowingPrinterErrors(TWork pWork)
{
    try {
        return pWork();
    } catch (const EPrinterError& error) {
        ShowPrinterError(std::wstring(cPrinterError) + L": " + error.Message());
    } catch (const EOSError& error) {
        ShowPrinterError(std::wstring(cPrinterError) + L": " + error.Message());
    }
    return false;
}

} // namespace

bool BeginPrintJob(std::wstring_view pTitle, TPrinterOrientation pOrientation)
{
    return ShowingPrinterErrors([&] {
        TPrinter& printer = Printer();
        printer.SetTitle(pTitle.empty() ? Application().Title() : std::wstring(pTitle));
        // TPrinter refuses a different orientation while a document prints; that error ends here
        // as a dialog and False.
        if (printer.Orientation() != pOrientation)
            printer.SetOrientation(pOrientation);
        printer.BeginDoc();
        return printer.Printing();
    });
}

bool BeginPrintJob(std::wstring_view pTitle)
{
    // Stays empty when the query fails. That failure has already been shown, so no job is tried
    // and no second dialog follows.
    std::optional<TPrinterOrientation> orientation;
    ShowingPrinterErrors([&] {
        orientation = Printer().Orientation();
        return true;
    });
    return orientation && BeginPrintJob(pTitle, *orientation);
}

bool PrinterAvailable(bool pShowError)
{
    // Catches every std::exception, not just printer and system errors, so a mere query does not
    // end the caller's work.
    try {
        return Printer().PrinterIndex() >= 0;
    } catch (const std::exception& error) {
        if (pShowError)
            ShowPrinterError(std::wstring(cPrinterError) + L"\r\n" + ExceptionMessage(error));
        return false;
    }
}

TPrinterErrorDialog SetPrinterErrorDialog(TPrinterErrorDialog pDialog)
{
    return std::exchange(gDialog, std::move(pDialog));
}

} // namespace zub
