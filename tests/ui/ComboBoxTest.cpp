#include "ui/ComboBox.h"

#include "platform/widgets/Form.h"

#include "support/ControlHost.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

struct TComboFixture {
    TComboFixture()
    {
        form.SetBounds(0, 0, 300, 200);
        form.Show();
        combo.SetParent(&form);
        combo.HandleNeeded();
        COMBOBOXINFO info{sizeof(info)};
        GetComboBoxInfo(combo.Handle(), &info);
        edit = info.hwndItem;
    }
    /// Types pText into the edit field as the keyboard would, one WM_CHAR at a time.
    void Type(std::wstring_view pText)
    {
        for (const wchar_t character : pText)
            SendMessageW(edit, WM_CHAR, character, 1);
    }
    TForm form;
    TZubComboBox combo;
    HWND edit = nullptr;
};

TEST(ComboBoxTest, TypingIsFilteredAndReplaced)
{
    TComboFixture box;
    ASSERT_TRUE(box.edit);
    box.combo.SetValidChars(L"0123456789,.");
    box.Type(L"1a2");
    EXPECT_EQ(box.combo.Text(), L"12");
    box.Type(L"\b");
    EXPECT_EQ(box.combo.Text(), L"1");

    box.combo.CharacterReplacementMap().Add(L",=.");
    box.Type(L"5,2");
    EXPECT_EQ(box.combo.Text(), L"15.2");
    // A selection is replaced by the mapped text.
    SendMessageW(box.edit, EM_SETSEL, 0, 2);
    box.Type(L",");
    EXPECT_EQ(box.combo.Text(), L"..2");

    // The platform's own key-press handling follows with what is left: nothing for a dropped character.
    std::wstring seen;
    box.combo.SetOnKeyPress([&](TWidget&, wchar_t& pKey) { seen += pKey; });
    box.Type(L"x7,");
    EXPECT_EQ(seen, (std::wstring{L'\0', L'7', L'\0'}));
}

TEST(ComboBoxTest, TransformStringFollowsTheSameRules)
{
    TZubComboBox combo;
    EXPECT_EQ(combo.TransformString(L"any text"), L"any text");
    combo.SetValidChars(L"ab");
    combo.CharacterReplacementMap().Add(L"a=xy");
    EXPECT_EQ(combo.TransformString(L"abc"), L"xyb");
    EXPECT_TRUE(combo.IsValidChar(L'\b'));
    EXPECT_TRUE(combo.IsValidChar(26));
    EXPECT_FALSE(combo.IsValidChar(L'A'));
}

TEST(ComboBoxTest, WheelChangesTheSelectionOnlyWhenScrollable)
{
    TComboFixture box;
    for (const wchar_t* item : {L"first", L"second", L"third"})
        box.combo.AddItem(item);
    for (const bool scrollable : {false, true}) {
        box.combo.SetScrollable(scrollable);
        box.combo.SetItemIndex(1);
        SetFocus(box.edit);
        // One notch towards the user, sent where the wheel goes: to the focused edit field and to the box.
        SendMessageW(box.edit, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
        SendMessageW(box.combo.Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
        test::TControlHost::Pump();
        if (scrollable)
            EXPECT_NE(box.combo.ItemIndex(), 1);
        else {
            EXPECT_EQ(box.combo.ItemIndex(), 1);
            EXPECT_EQ(box.combo.Text(), L"second");
        }
    }
}

} // namespace
} // namespace zub
