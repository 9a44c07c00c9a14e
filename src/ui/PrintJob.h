// Starting a print job and testing for a printer with one error dialog instead of an exception.
#pragma once

#include "ui/Printer.h"

#include <functional>
#include <string>
#include <string_view>

namespace zub {

/// Sets the job title (the application's title when pTitle is ''), the orientation when it differs, and begins the
/// document; True when the printer is printing. A printer or system error shows "Printer Error: " and its message
/// and gives False. Main thread only, as the three below.
bool BeginPrintJob(std::wstring_view pTitle, TPrinterOrientation pOrientation);
/// The same in the printer's current orientation.
bool BeginPrintJob(std::wstring_view pTitle);
/// True when a printer is selected. A failing query gives False, after "Printer Error", a line break and the message
/// when pShowError is set.
bool PrinterAvailable(bool pShowError);

/// Shows a printer error modally with the close button only.
using TPrinterErrorDialog = std::function<void(const std::wstring& pMessage)>;
/// Installs the dialog; an empty one restores TDialog::ShowError. Returns the previous one. Meant for tests.
TPrinterErrorDialog SetPrinterErrorDialog(TPrinterErrorDialog pDialog);

} // namespace zub
