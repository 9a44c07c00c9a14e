// Thin wrappers of the standard Windows controls: label, button, check box, edit, memo, combo box and list box.
// Their state lives in fields as well as in the window, so that a window can be made again without loss.
#pragma once

#include "platform/widgets/Widget.h"

namespace zub {

class TImageList;
class TAction;

/// A static text. Wraps or sizes itself to its text; "&" marks a mnemonic that focuses the next control.
class TLabel : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TLabel";
    explicit TLabel(std::wstring_view pCaption = {});
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    bool WordWrap() const noexcept { return fWordWrap; }
    void SetWordWrap(bool pWrap);
    /// The label takes the size of its text (wrapped at its width when WordWrap is on).
    bool AutoSize() const noexcept { return fAutoSize; }
    void SetAutoSize(bool pAutoSize);
    /// The parent's background shows through: the text is drawn on the parent's colour.
    bool Transparent() const noexcept { return fTransparent; }
    void SetTransparent(bool pTransparent);
    enum class TAlignment : std::uint8_t { Left, Center, Right };
    void SetAlignment(TAlignment pAlignment);
    /// The size the text needs, before the window exists too.
    SIZE TextExtent() const;
    void AdjustSize();
    /// A label that fits its text measures it again in the scaled font.
    void ChangeScale(int pMultiplier, int pDivisor) override;

protected:
    void CreateParams(TCreateParams& pParams) override;
    HBRUSH ControlColor(HDC pDc) override;
    void WndProc(TMessage& pMessage) override;
    void TextChanged() override { AdjustSize(); }
    void FontChanged() override;

private:
    bool fWordWrap = false;
    bool fAutoSize = true;
    bool fTransparent = false;
    TAlignment fAlignment = TAlignment::Left;
};

/// A push button: default (Enter) and cancel (Escape) buttons, a modal result for its form, images with a
/// disabled image, text alignment and image margins, an action, and sizing to its content.
class TButton : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TButton";
    explicit TButton(std::wstring_view pCaption = {}, TNotifyEvent pOnClick = {});
    ~TButton() override;
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    bool Default() const noexcept { return fDefault; }
    void SetDefault(bool pDefault);
    bool Cancel() const noexcept { return fCancel; }
    void SetCancel(bool pCancel);
    TModalResult ModalResult() const noexcept { return fModalResult; }
    void SetModalResult(TModalResult pResult) noexcept { fModalResult = pResult; }
    void SetImages(const TImageList* pImages);
    void SetImageIndex(int pIndex);
    void SetDisabledImageIndex(int pIndex);
    enum class TImageAlignment : std::uint8_t { Left, Right, Top, Bottom, Center };
    void SetImageAlignment(TImageAlignment pAlignment);
    void SetImageMargins(const TSpacing& pMargins);
    enum class TTextAlignment : std::uint8_t { Center, Left, Right };
    /// BS_LEFT / BS_RIGHT.
    void SetTextAlignment(TTextAlignment pAlignment);
    void SetAction(TAction* pAction);
    TAction* Action() const noexcept { return fAction; }
    /// The button takes the size that Windows finds for its text and image (BCM_GETIDEALSIZE).
    void SetAutoSize(bool pAutoSize);
    void Click() override;

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WndProc(TMessage& pMessage) override;
    void EnabledChanged() override;
    virtual DWORD ButtonStyle() const;

private:
    void ApplyImages();
    void AdjustSize();

    bool fDefault = false;
    bool fCancel = false;
    TModalResult fModalResult = mrNone;
    const TImageList* fImages = nullptr;
    int fImageIndex = -1;
    int fDisabledImageIndex = -1;
    TImageAlignment fImageAlignment = TImageAlignment::Left;
    TSpacing fImageMargins;
    TTextAlignment fTextAlignment = TTextAlignment::Center;
    TAction* fAction = nullptr;
    bool fAutoSize = false;
    TImageListHandle fButtonImages;
};

class TCheckBox : public TButton {
public:
    static constexpr std::wstring_view cClassName = L"TCheckBox";
    explicit TCheckBox(std::wstring_view pCaption = {});
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    bool Checked() const;
    /// Raises OnClick, as a click would.
    void SetChecked(bool pChecked);

protected:
    DWORD ButtonStyle() const override;
    void WindowCreated() override;
    void WindowDestroying() override;
    void WndProc(TMessage& pMessage) override;

private:
    bool fChecked = false;
};

/// A one-line edit. Setting its text raises OnChange, as typing does.
class TEdit : public TWidget {
public:
    static constexpr std::wstring_view cClassName = L"TEdit";
    explicit TEdit(std::wstring_view pText = {});
    std::wstring_view ClassName() const noexcept override { return cClassName; }

    bool ReadOnly() const noexcept { return fReadOnly; }
    void SetReadOnly(bool pReadOnly);
    void SetMaxLength(int pLength);
    void SetTextHint(std::wstring pHint);
    void SelectAll();
    /// A balloon under the edit (EM_SHOWBALLOONTIP); pIcon is a TTI_ value.
    void ShowBalloonTip(std::wstring_view pTitle, std::wstring_view pText, int pIcon = TTI_NONE);
    void HideBalloonTip();

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WndProc(TMessage& pMessage) override;
    void TextChanged() override;
    virtual DWORD EditStyle() const;

private:
    bool fReadOnly = false;
    int fMaxLength = 0;
    std::wstring fTextHint;
};

class TMemo : public TEdit {
public:
    static constexpr std::wstring_view cClassName = L"TMemo";
    using TEdit::TEdit;
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    void SetWordWrap(bool pWrap);

protected:
    DWORD EditStyle() const override;

private:
    bool fWordWrap = true;
};

/// Items with a number each (an enumeration value, an index into something). Setting ItemIndex raises no event;
/// the user's choice raises OnChange.
class TItemsControl : public TWidget {
public:
    int AddItem(std::wstring pText, std::intptr_t pData = 0);
    void InsertItem(int pIndex, std::wstring pText, std::intptr_t pData = 0);
    void DeleteItem(int pIndex);
    void ClearItems();
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    const std::wstring& ItemText(int pIndex) const;
    std::intptr_t ItemData(int pIndex) const;
    int IndexOfData(std::intptr_t pData) const;
    int IndexOf(std::wstring_view pText) const;
    int ItemIndex() const;
    void SetItemIndex(int pIndex);

protected:
    struct TItem {
        std::wstring Text;
        std::intptr_t Data;
    };
    void WindowCreated() override;
    void WindowDestroying() override;
    void CheckIndex(int pIndex) const;
    virtual UINT AddMessage() const = 0;
    virtual UINT InsertMessage() const = 0;
    virtual UINT DeleteMessage() const = 0;
    virtual UINT ResetMessage() const = 0;
    virtual UINT GetIndexMessage() const = 0;
    virtual UINT SetIndexMessage() const = 0;
    void SelectionChangedByUser();

    std::vector<TItem> fItems;
    int fItemIndex = -1;
};

class TComboBox : public TItemsControl {
public:
    static constexpr std::wstring_view cClassName = L"TComboBox";
    enum class TStyle : std::uint8_t { DropDown, DropDownList };
    explicit TComboBox(TStyle pStyle = TStyle::DropDownList);
    std::wstring_view ClassName() const noexcept override { return cClassName; }
    TStyle Style() const noexcept { return fStyle; }
    void SetDropDownCount(int pCount);
    /// Typing completes from the items (editable combo boxes).
    void SetAutoComplete(bool pAutoComplete) noexcept { fAutoComplete = pAutoComplete; }
    bool DroppedDown() const;
    void SetDroppedDown(bool pDropped);

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WindowCreated() override;
    void WndProc(TMessage& pMessage) override;
    UINT AddMessage() const override { return CB_ADDSTRING; }
    UINT InsertMessage() const override { return CB_INSERTSTRING; }
    UINT DeleteMessage() const override { return CB_DELETESTRING; }
    UINT ResetMessage() const override { return CB_RESETCONTENT; }
    UINT GetIndexMessage() const override { return CB_GETCURSEL; }
    UINT SetIndexMessage() const override { return CB_SETCURSEL; }

private:
    void CompleteTyping();

    TStyle fStyle;
    int fDropDownCount = 8;
    bool fAutoComplete = true;
    bool fCompleting = false;
};

class TListBox : public TItemsControl {
public:
    static constexpr std::wstring_view cClassName = L"TListBox";
    TListBox();
    std::wstring_view ClassName() const noexcept override { return cClassName; }

protected:
    void CreateParams(TCreateParams& pParams) override;
    void WndProc(TMessage& pMessage) override;
    UINT AddMessage() const override { return LB_ADDSTRING; }
    UINT InsertMessage() const override { return LB_INSERTSTRING; }
    UINT DeleteMessage() const override { return LB_DELETESTRING; }
    UINT ResetMessage() const override { return LB_RESETCONTENT; }
    UINT GetIndexMessage() const override { return LB_GETCURSEL; }
    UINT SetIndexMessage() const override { return LB_SETCURSEL; }
};

} // namespace zub
