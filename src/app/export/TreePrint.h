// Prints a tree as a simple report: a centred heading, a bold column-header row with the sort arrow, one line per
// node with its icon and cell texts, page breaks that repeat the column-header row, and a footer with page number
// and print time; and the two actions that start it.
#pragma once

#include "app/export/TreeActions.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zub {

class TPrinterSelection;

/// Prints pTree on the program's printer (Printer()). Coordinates are tenths of a millimetre; pFontHeight is the
/// rows' font height in them. With pSelectedOnly and more than one node selected, only selected nodes print.
/// Nothing prints when the job can't start (the error was shown). Main thread only.
void PrintTree(TVirtualStringTree& pTree, std::wstring_view pHeading, bool pSelectedOnly, std::wstring_view pSubtitle,
               int pFontHeight);

/// Raises OnBeforePrint and prints nothing itself.
class TVirtualStringTreeCustomPrintAction : public TVirtualStringTreeAction {
public:
    using TOnBeforePrintEvent =
        std::function<void(TVirtualStringTreeCustomPrintAction& pSender, TVirtualStringTree* pTarget)>;

    TVirtualStringTreeCustomPrintAction();

    /// Heading lines are separated by CR.
    const std::wstring& HeaderLine() const noexcept { return fHeader; }
    void SetHeaderLine(std::wstring pValue) { fHeader = std::move(pValue); }
    bool ShowPrintDialog() const noexcept { return fShowPrintDialog; }
    void SetShowPrintDialog(bool pValue) noexcept { fShowPrintDialog = pValue; }
    bool SelectedOnly() const noexcept { return fSelectedOnly; }
    void SetSelectedOnly(bool pValue) noexcept { fSelectedOnly = pValue; }
    TOnBeforePrintEvent OnBeforePrint;

    /// Enabled only while a printer is chosen and not printing, and the tree has a top-level node.
    void UpdateTarget(TWidget* pTarget) override;
    void ExecuteTarget(TWidget* pTarget) override;

private:
    std::wstring fHeader;
    bool fShowPrintDialog = true;
    bool fSelectedOnly = false;
};

/// Shows the printer dialog and prints.
class TVirtualStringTreePrintAction : public TVirtualStringTreeCustomPrintAction {
public:
    /// pRaise starts True; False ends the action quietly, True raises the exception again.
    using TPrinterExceptionEvent =
        std::function<void(TVirtualStringTreePrintAction& pSender, TVirtualStringTree* pTarget,
                           const std::exception& pError, bool& pRaise)>;
    /// Runs the printer dialog over the selection; tests put a scripted user in its place.
    using TDialogRunner = std::function<bool(TPrinterSelection& pSelection)>;

    TVirtualStringTreePrintAction();
    ~TVirtualStringTreePrintAction() override;

    /// In tenths of a millimetre.
    int FontHeight() const noexcept { return fFontHeight; }
    void SetFontHeight(int pValue) noexcept { fFontHeight = pValue; }
    TPrinterSelection& Dialog() noexcept { return *fDialog; }
    TPrinterExceptionEvent OnPrinterException;
    void SetDialogRunner(TDialogRunner pRunner) { fRunDialog = std::move(pRunner); }

    void ExecuteTarget(TWidget* pTarget) override;

private:
    bool RunDialog(TVirtualStringTree* pTree);

    int fFontHeight = 32;
    std::unique_ptr<TPrinterSelection> fDialog;
    TDialogRunner fRunDialog;
};

} // namespace zub
