/*
 * Supplies the confirmation dialog as the callback of the file routines, or takes it away again.
 */
#include "foundation/dialogs/RootDeletionConfirmation.h"

#include "foundation/dialogs/Dialog.h"
#include "foundation/files/FileHooks.h"

namespace zub {

namespace {

// Only drYes permits the deletion, so a dialog that ends with another result refuses it.
bool AskRootDeletion(std::wstring_view pTitle, std::wstring_view pText)
{
    return TDialog::Show(std::wstring(pTitle), std::wstring(pText), TZubDialogType::dtConfirmation,
                         {TZubDialogButton::dbYes, TZubDialogButton::dbNo},
                         TZubDialogResult::drNo) == TZubDialogResult::drYes;
}

} // namespace

void InstallRootDeletionConfirmation(bool pInstall)
{
    SetRootDeletionConfirmation(pInstall ? TConfirmRootDeletion(AskRootDeletion) : TConfirmRootDeletion());
}

} // namespace zub
