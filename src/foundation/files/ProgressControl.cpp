#include "foundation/files/ProgressControl.h"

namespace zub {

namespace {

TWinProgressDialogFactory& Factory()
{
    static TWinProgressDialogFactory factory;
    return factory;
}

} // namespace

void SetWinProgressDialogFactory(TWinProgressDialogFactory pFactory)
{
    Factory() = std::move(pFactory);
}

std::shared_ptr<IZubProgressControl> CreateWinProgressDialog(HWND pParent, bool pAutoCalcFooter, TCommonAVI pAnimation)
{
    return Factory() ? Factory()(pParent, pAutoCalcFooter, pAnimation) : nullptr;
}

} // namespace zub
