/*
 * Asks Windows for the accessible name and role of real control windows, the way assistive
 * software does. The test names some controls before their windows exist and one afterwards, then
 * compares each answer with that of an unnamed twin or with the control's own earlier answer.
 */
#include "platform/runtime/ComPtr.h"
#include "platform/widgets/Containers.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/StdControls.h"
#include "platform/widgets/VirtualStringTree.h"

#include <gtest/gtest.h>

#include <oleacc.h>

namespace zub {
namespace {

/// What a screen reader gets for a window's client area: its name and role.
struct TAccessibleView {
    std::wstring Name;
    long Role = 0;
};

// A failed lookup is recorded but does not stop the function, which then returns an empty name and
// role 0.
TAccessibleView ViewOf(HWND pWindow)
{
    TComPtr<IAccessible> object;
    EXPECT_HRESULT_SUCCEEDED(
        AccessibleObjectFromWindow(pWindow, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), object.PutVoid()));
    TAccessibleView view;
    if (!object)
        return view;
    // CHILDID_SELF asks about the object itself and not one of its children.
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    // The call can succeed and still deliver no name, so the pointer is checked too. The string
    // belongs to the caller, and SysFreeString accepts null.
    if (SUCCEEDED(object->get_accName(self, &name)) && name)
        view.Name = name;
    SysFreeString(name);
    VARIANT role{};
    if (SUCCEEDED(object->get_accRole(self, &role)) && role.vt == VT_I4)
        view.Role = role.lVal;
    return view;
}

} // namespace

TEST(AccessibleNameTest, ScreenReadersHearTheGivenNameAndTheSystemsRole)
{
    TForm form;
    auto& named = form.Add<TPanel>();
    auto& plain = form.Add<TPanel>();
    auto& tree = form.Add<TVirtualStringTree>();
    auto& plainTree = form.Add<TVirtualStringTree>();
    auto& button = form.Add<TButton>(L"...");
    // Both trees get the same content, so that the name stays the only difference between them.
    for (TWidget* control : std::initializer_list<TWidget*>{&tree, &plainTree}) {
        auto& columns = static_cast<TVirtualStringTree*>(control)->Model();
        columns.AddChild({});
    }
    named.SetAccessibleName(L"Search results");
    tree.SetAccessibleName(L"Found files");
    form.HandleNeeded();
    // A name given after the window exists counts as well.
    button.SetAccessibleName(L"Browse for a folder");

    const struct {
        TWidget* control;
        TWidget* unnamed;
        const wchar_t* name;
    } cases[] = {
        {&named, &plain, L"Search results"},
        {&tree, &plainTree, L"Found files"},
        {&button, nullptr, L"Browse for a folder"},
    };
    for (const auto& [control, unnamed, name] : cases) {
        const TAccessibleView view = ViewOf(control->Handle());
        EXPECT_EQ(view.Name, name);
        if (unnamed) {
            EXPECT_EQ(view.Role, ViewOf(unnamed->Handle()).Role) << name << ": only the name differs";
        }
    }
    // Taking the name away gives the system's own answer back, with the same role.
    const long namedRole = ViewOf(button.Handle()).Role;
    button.SetAccessibleName({});
    EXPECT_EQ(ViewOf(button.Handle()).Name, L"...");
    EXPECT_EQ(ViewOf(button.Handle()).Role, namedRole);
}

} // namespace zub
