// The class functions that make, run and free an open dialog in one call.
#include "ui/dialogs/CheckBoxOpenDialog.h"
#include "ui/dialogs/CheckBoxOpenDialogOld.h"

namespace zub {

namespace {

struct TShowRequest {
    const std::wstring& Title;
    TFileFilters Filters;
    std::wstring CheckBox1;
    bool* CheckState1 = nullptr;
    std::wstring CheckBox2;
    bool* CheckState2 = nullptr;
    const std::wstring& InitialDir;
    TOpenOptions Options;
};

/// The shell's dialog; pOptions has no effect on it.
bool Run(const TShowRequest& pRequest, std::vector<std::wstring>& pFiles)
{
    TZUBCheckBoxOpenDialog dialog;
    dialog.SetTitle(pRequest.Title);
    dialog.SetFileFilters(pRequest.Filters);
    if (!pRequest.InitialDir.empty())
        dialog.SetDefaultFolder(pRequest.InitialDir);
    dialog.InitCheckBoxes(pRequest.CheckBox1, pRequest.CheckState1 && *pRequest.CheckState1, pRequest.CheckBox2,
                          pRequest.CheckState2 && *pRequest.CheckState2);
    if (!dialog.Execute())
        return false;
    pFiles = dialog.Files();
    if (pRequest.CheckState1)
        *pRequest.CheckState1 = dialog.Checked1();
    if (pRequest.CheckState2)
        *pRequest.CheckState2 = dialog.Checked2();
    return true;
}

bool RunClassic(const TShowRequest& pRequest, std::vector<std::wstring>& pFiles)
{
    TZUBCheckBoxOpenDialog_OLD dialog;
    dialog.SetTitle(pRequest.Title);
    dialog.SetFilter(TFileFilterUtils::GetFilterString(pRequest.Filters, true));
    if (!pRequest.Filters.IsEmpty())
        dialog.SetDefaultExt(TFileFilterUtils::GetDefaultExt(pRequest.Filters));
    dialog.SetOptions(pRequest.Options);
    if (!pRequest.InitialDir.empty())
        dialog.SetInitialDir(pRequest.InitialDir);
    dialog.InitCheckBoxes(pRequest.CheckBox1, pRequest.CheckState1 && *pRequest.CheckState1, pRequest.CheckBox2,
                          pRequest.CheckState2 && *pRequest.CheckState2);
    if (!dialog.Execute())
        return false;
    pFiles = dialog.Files();
    if (pRequest.CheckState1)
        *pRequest.CheckState1 = dialog.Checked1();
    if (pRequest.CheckState2)
        *pRequest.CheckState2 = dialog.Checked2();
    return true;
}

template <auto pRun>
bool IntoPaths(const TShowRequest& pRequest, TZubPathList& pPaths)
{
    std::vector<std::wstring> files;
    if (!pRun(pRequest, files))
        return false;
    pPaths.Clear();
    for (const std::wstring& file : files)
        pPaths.Add(file);
    return true;
}

template <auto pRun>
std::wstring FirstPath(const TShowRequest& pRequest)
{
    std::vector<std::wstring> files;
    return pRun(pRequest, files) && !files.empty() ? files.front() : std::wstring();
}

} // namespace

std::wstring TZUBCheckBoxOpenDialog::ShowDialog(const std::wstring& pTitle, TFileFilters pFilters,
                                                const std::wstring& pInitialDir, TOpenOptions pOptions)
{
    return FirstPath<Run>({pTitle, pFilters, {}, nullptr, {}, nullptr, pInitialDir, pOptions});
}

std::wstring TZUBCheckBoxOpenDialog::ShowDialog(const std::wstring& pTitle, TFileFilters pFilters,
                                                const std::wstring& pCheckBox, bool& pCheckState,
                                                const std::wstring& pInitialDir, TOpenOptions pOptions)
{
    return FirstPath<Run>({pTitle, pFilters, pCheckBox, &pCheckState, {}, nullptr, pInitialDir, pOptions});
}

std::wstring TZUBCheckBoxOpenDialog::ShowDialog(const std::wstring& pTitle, TFileFilters pFilters,
                                                const std::wstring& pCheckBox1, bool& pCheckState1,
                                                const std::wstring& pCheckBox2, bool& pCheckState2,
                                                const std::wstring& pInitialDir, TOpenOptions pOptions)
{
    return FirstPath<Run>(
        {pTitle, pFilters, pCheckBox1, &pCheckState1, pCheckBox2, &pCheckState2, pInitialDir, pOptions});
}

bool TZUBCheckBoxOpenDialog::ShowDialog(const std::wstring& pTitle, TFileFilters pFilters, TZubPathList& pPaths,
                                        const std::wstring& pInitialDir, TOpenOptions pOptions)
{
    return IntoPaths<Run>({pTitle, pFilters, {}, nullptr, {}, nullptr, pInitialDir, pOptions}, pPaths);
}

bool TZUBCheckBoxOpenDialog::ShowDialog(const std::wstring& pTitle, TFileFilters pFilters,
                                        const std::wstring& pCheckBox, bool& pCheckState, TZubPathList& pPaths,
                                        const std::wstring& pInitialDir, TOpenOptions pOptions)
{
    return IntoPaths<Run>({pTitle, pFilters, pCheckBox, &pCheckState, {}, nullptr, pInitialDir, pOptions}, pPaths);
}

bool TZUBCheckBoxOpenDialog::ShowDialog(const std::wstring& pTitle, TFileFilters pFilters,
                                        const std::wstring& pCheckBox1, bool& pCheckState1,
                                        const std::wstring& pCheckBox2, bool& pCheckState2, TZubPathList& pPaths,
                                        const std::wstring& pInitialDir, TOpenOptions pOptions)
{
    return IntoPaths<Run>(
        {pTitle, pFilters, pCheckBox1, &pCheckState1, pCheckBox2, &pCheckState2, pInitialDir, pOptions}, pPaths);
}

std::wstring TZUBCheckBoxOpenDialog_OLD::ShowDialog(const std::wstring& pTitle, TFileFilters pFilters,
                                                    const std::wstring& pInitialDir, TOpenOptions pOptions)
{
    return FirstPath<RunClassic>({pTitle, pFilters, {}, nullptr, {}, nullptr, pInitialDir, pOptions});
}

std::wstring TZUBCheckBoxOpenDialog_OLD::ShowDialog(const std::wstring& pTitle, TFileFilters pFilters,
                                                    const std::wstring& pCheckBox, bool& pCheckState,
                                                    const std::wstring& pInitialDir, TOpenOptions pOptions)
{
    return FirstPath<RunClassic>({pTitle, pFilters, pCheckBox, &pCheckState, {}, nullptr, pInitialDir, pOptions});
}

std::wstring TZUBCheckBoxOpenDialog_OLD::ShowDialog(const std::wstring& pTitle, TFileFilters pFilters,
                                                    const std::wstring& pCheckBox1, bool& pCheckState1,
                                                    const std::wstring& pCheckBox2, bool& pCheckState2,
                                                    const std::wstring& pInitialDir, TOpenOptions pOptions)
{
    return FirstPath<RunClassic>(
        {pTitle, pFilters, pCheckBox1, &pCheckState1, pCheckBox2, &pCheckState2, pInitialDir, pOptions});
}

bool TZUBCheckBoxOpenDialog_OLD::ShowDialog(const std::wstring& pTitle, TFileFilters pFilters, TZubPathList& pPaths,
                                            const std::wstring& pInitialDir, TOpenOptions pOptions)
{
    return IntoPaths<RunClassic>({pTitle, pFilters, {}, nullptr, {}, nullptr, pInitialDir, pOptions}, pPaths);
}

bool TZUBCheckBoxOpenDialog_OLD::ShowDialog(const std::wstring& pTitle, TFileFilters pFilters,
                                            const std::wstring& pCheckBox, bool& pCheckState, TZubPathList& pPaths,
                                            const std::wstring& pInitialDir, TOpenOptions pOptions)
{
    return IntoPaths<RunClassic>({pTitle, pFilters, pCheckBox, &pCheckState, {}, nullptr, pInitialDir, pOptions},
                                 pPaths);
}

bool TZUBCheckBoxOpenDialog_OLD::ShowDialog(const std::wstring& pTitle, TFileFilters pFilters,
                                            const std::wstring& pCheckBox1, bool& pCheckState1,
                                            const std::wstring& pCheckBox2, bool& pCheckState2,
                                            TZubPathList& pPaths, const std::wstring& pInitialDir,
                                            TOpenOptions pOptions)
{
    return IntoPaths<RunClassic>(
        {pTitle, pFilters, pCheckBox1, &pCheckState1, pCheckBox2, &pCheckState2, pInitialDir, pOptions}, pPaths);
}

} // namespace zub
