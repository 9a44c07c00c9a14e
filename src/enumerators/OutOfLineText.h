// A text that most objects leave empty, held out of line: an empty one costs one pointer instead of a string's 32
// bytes, which counts in a list of a million data objects.
#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zub {

/// Copies are deep, as a string's are. An empty value holds no block.
class TOutOfLineText {
public:
    TOutOfLineText() noexcept = default;
    TOutOfLineText(const TOutOfLineText& pSource) { *this = pSource; }
    TOutOfLineText(TOutOfLineText&&) noexcept = default;
    TOutOfLineText& operator=(TOutOfLineText&&) noexcept = default;
    TOutOfLineText& operator=(const TOutOfLineText& pSource)
    {
        if (&pSource != this)
            *this = pSource.Get();
        return *this;
    }

    /// Anything a string can be made of: a string, a view, a literal.
    template <class T>
    requires(!std::same_as<std::remove_cvref_t<T>, TOutOfLineText> &&
             std::constructible_from<std::wstring, T&&>) TOutOfLineText&
    operator=(T&& pValue)
    {
        std::wstring value(std::forward<T>(pValue));
        if (value.empty())
            fText.reset();
        else if (fText)
            *fText = std::move(value);
        else
            fText = std::make_unique<std::wstring>(std::move(value));
        return *this;
    }

    bool Empty() const noexcept { return !fText; }
    void Clear() noexcept { fText.reset(); }
    /// The text; a shared empty string when there is none.
    const std::wstring& Get() const noexcept { return fText ? *fText : Nothing(); }
    operator const std::wstring&() const noexcept { return Get(); }

private:
    static const std::wstring& Nothing() noexcept
    {
        static const std::wstring nothing;
        return nothing;
    }

    std::unique_ptr<std::wstring> fText;
};

} // namespace zub
