// The sorted list of file-system paths that the program passes around, and the zero-separated block in which it
// hands them to the shell's file operation.
#pragma once

#include "platform/runtime/Exception.h"
#include "platform/runtime/StringList.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// A growable UTF-16 buffer of texts; with IncludeTrailingZeroCharacter each text is followed by a zero.
class TWideStringBuilder {
public:
    static constexpr size_t cAllocBy = 1048576;

    void Append(std::wstring_view pText);
    /// Every entry, then one empty text.
    void Append(const TStringList& pStrings);
    /// The characters written so far, every separating zero included.
    size_t Length() const noexcept { return fLength; }
    /// Length in bytes.
    size_t GetSize() const noexcept { return fLength * 2; }
    /// Always ends with a zero after the last text.
    const wchar_t* Data() const noexcept { return fString.empty() ? L"" : fString.data(); }
    bool IncludeTrailingZeroCharacter() const noexcept { return fIncludeTrailingZeroCharacter; }
    void SetIncludeTrailingZeroCharacter(bool pValue) noexcept { fIncludeTrailingZeroCharacter = pValue; }

private:
    size_t fLength = 0;
    std::vector<wchar_t> fString;
    bool fIncludeTrailingZeroCharacter = false;
};

/// Paths kept sorted by the user's locale, unique and in one form: a root with its "\", anything else without. Two
/// entries are the same path when they are equal ignoring case, ordinally; texts that the locale merely sorts
/// together (other widths, ignorable characters) stay apart. Every path that enters or leaves is reported.
/// Not thread-safe: a list belongs to the thread that uses it.
class TZubPathList : public TStringList {
public:
    using TOperation = std::function<void(const std::wstring& pPath, int pIndex)>;

    TZubPathList();
    /// Each string added as by Add.
    explicit TZubPathList(const TStringList& pCopyFrom);
    /// ";"-separated paths.
    explicit TZubPathList(std::wstring_view pInitialValue);
    TZubPathList(const TZubPathList&) = delete;
    TZubPathList& operator=(const TZubPathList&) = delete;

    /// "\\*" stays; a drive or share root gets "\"; any other path loses one trailing "\".
    virtual std::wstring NormalizePath(std::wstring_view pPath) const;
    /// True unless CheckIfExists is set and the path does not exist.
    virtual bool AcceptPath(std::wstring_view pPath) const;

    /// -1 when the path is refused; the present index for a path already listed.
    int AddObject(std::wstring_view pText, std::any pObject) override;
    void Delete(int pIndex) override;
    /// A sorted list takes no replacement: raises the list error before anything is reported.
    void Put(int pIndex, std::wstring_view pText) override;
    int CompareStrings(std::wstring_view pLeft, std::wstring_view pRight) const override;

    int IndexOfPath(std::wstring_view pPath) const;
    bool ContainsPath(std::wstring_view pPath) const { return IndexOfPath(pPath) >= 0; }
    void Remove(std::wstring_view pPath);
    void Remove(const TStringList& pStringList);
    /// Every entry followed by a zero, then the zeros that close the block; valid until the list changes.
    const wchar_t* StringPointer();
    /// Every entry lies below pPath (ASCII case ignored); True for an empty list.
    bool AllItemsSubpathOf(std::wstring_view pPath) const;

    bool CheckIfExists() const noexcept { return fCheckIfExists; }
    void SetCheckIfExists(bool pValue) noexcept { fCheckIfExists = pValue; }
    /// Once any network path was accepted; never reset.
    bool ContainsNetworkPath() const noexcept { return fContainsNetworkPath; }
    void SetOnAdd(TOperation pHandler) { fOnAdd = std::move(pHandler); }
    void SetOnRemove(TOperation pHandler) { fOnRemove = std::move(pHandler); }

    /// pPossibleSubPath begins with pSuperiorPath + "\" (locale, case ignored) and is not the same path.
    static bool IsSubPathOf(std::wstring_view pSuperiorPath, std::wstring_view pPossibleSubPath);
    /// The drive parts of all paths that have one are equal (ASCII case ignored).
    static bool ShareSameRoot(const TStringList& pPaths);
    /// Splits after the last "\", "/" or ":"; pFilePath receives the part up to and with it.
    static std::wstring SplitPath(std::wstring_view pFullPath, std::wstring& pFilePath);
    /// The pieces between occurrences of pDelimiter, empty ones left out.
    static std::vector<std::wstring> SplitPathByDelimiter(std::wstring_view pFullPath, std::wstring_view pDelimiter);

protected:
    void InsertItem(int pIndex, std::wstring_view pText, std::any pObject) override;
    void Changed() override;
    virtual void DoAdd(const std::wstring& pPath, int pIndex);
    virtual void DoRemove(const std::wstring& pPath, int pIndex);

private:
    std::unique_ptr<TWideStringBuilder> fWideStringBuilder;
    bool fCheckIfExists = false;
    bool fContainsNetworkPath = false;
    TOperation fOnAdd, fOnRemove;
};

} // namespace zub
