// The class functions of the open dialogs that make, run and free a dialog in one call, shared by the shell's
// dialog and the classic one: each dialog class says how it runs one request.
#pragma once

#include "foundation/dialogs/Dialog.h"
#include "foundation/files/PathList.h"

namespace zub {

/// What one call asks: missing check boxes have empty captions and no state.
struct TOpenDialogRequest {
    const std::wstring& Title;
    TFileFilters Filters;
    std::wstring CheckBox1;
    bool* CheckState1 = nullptr;
    std::wstring CheckBox2;
    bool* CheckState2 = nullptr;
    const std::wstring& InitialDir;
    TOpenOptions Options;
};

/// TDialogClass has static bool RunRequest(const TOpenDialogRequest&, std::vector<std::wstring>& pFiles), which
/// writes the check states back on success. The string forms give the first path, '' when cancelled.
template <class TDialogClass>
class TOpenDialogFunctions {
public:
    static std::wstring ShowDialog(const std::wstring& pTitle, TFileFilters pFilters, const std::wstring& pInitialDir,
                                   TOpenOptions pOptions)
    {
        return FirstPath({pTitle, pFilters, {}, nullptr, {}, nullptr, pInitialDir, pOptions});
    }
    static std::wstring ShowDialog(const std::wstring& pTitle, TFileFilters pFilters, const std::wstring& pCheckBox,
                                   bool& pCheckState, const std::wstring& pInitialDir, TOpenOptions pOptions)
    {
        return FirstPath({pTitle, pFilters, pCheckBox, &pCheckState, {}, nullptr, pInitialDir, pOptions});
    }
    static std::wstring ShowDialog(const std::wstring& pTitle, TFileFilters pFilters, const std::wstring& pCheckBox1,
                                   bool& pCheckState1, const std::wstring& pCheckBox2, bool& pCheckState2,
                                   const std::wstring& pInitialDir, TOpenOptions pOptions)
    {
        return FirstPath(
            {pTitle, pFilters, pCheckBox1, &pCheckState1, pCheckBox2, &pCheckState2, pInitialDir, pOptions});
    }
    /// pPaths is cleared and filled on success.
    static bool ShowDialog(const std::wstring& pTitle, TFileFilters pFilters, TZubPathList& pPaths,
                           const std::wstring& pInitialDir, TOpenOptions pOptions)
    {
        return IntoPaths({pTitle, pFilters, {}, nullptr, {}, nullptr, pInitialDir, pOptions}, pPaths);
    }
    static bool ShowDialog(const std::wstring& pTitle, TFileFilters pFilters, const std::wstring& pCheckBox,
                           bool& pCheckState, TZubPathList& pPaths, const std::wstring& pInitialDir,
                           TOpenOptions pOptions)
    {
        return IntoPaths({pTitle, pFilters, pCheckBox, &pCheckState, {}, nullptr, pInitialDir, pOptions}, pPaths);
    }
    static bool ShowDialog(const std::wstring& pTitle, TFileFilters pFilters, const std::wstring& pCheckBox1,
                           bool& pCheckState1, const std::wstring& pCheckBox2, bool& pCheckState2, TZubPathList& pPaths,
                           const std::wstring& pInitialDir, TOpenOptions pOptions)
    {
        return IntoPaths(
            {pTitle, pFilters, pCheckBox1, &pCheckState1, pCheckBox2, &pCheckState2, pInitialDir, pOptions}, pPaths);
    }

private:
    static std::wstring FirstPath(const TOpenDialogRequest& pRequest)
    {
        std::vector<std::wstring> files;
        return TDialogClass::RunRequest(pRequest, files) && !files.empty() ? files.front() : std::wstring();
    }
    static bool IntoPaths(const TOpenDialogRequest& pRequest, TZubPathList& pPaths)
    {
        std::vector<std::wstring> files;
        if (!TDialogClass::RunRequest(pRequest, files))
            return false;
        pPaths.Clear();
        for (const std::wstring& file : files)
            pPaths.Add(file);
        return true;
    }
};

} // namespace zub
