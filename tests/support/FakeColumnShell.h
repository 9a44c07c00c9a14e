// A shell for the information columns' tests: the details and item strings it answers, by path and key, and the
// questions it was asked. Installs itself for its lifetime.
#pragma once

#include "enumerators/ColumnShell.h"
#include "platform/runtime/TextCase.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace zub {

class TFakeColumnShell final : public IColumnShell {
public:
    TFakeColumnShell() { SetColumnShell(this); }
    ~TFakeColumnShell() override { SetColumnShell(nullptr); }
    TFakeColumnShell(const TFakeColumnShell&) = delete;
    TFakeColumnShell& operator=(const TFakeColumnShell&) = delete;

    void SetDetail(std::wstring_view pPath, const SHCOLUMNID& pKey, TColumnValue pValue)
    {
        fDetails[Key(pPath, pKey)] = std::move(pValue);
    }
    void SetItemString(std::wstring_view pPath, const PROPERTYKEY& pKey, std::wstring pValue)
    {
        fStrings[Key(pPath, pKey)] = std::move(pValue);
    }

    TColumnValue GetDetailsEx(std::wstring_view pPath, const SHCOLUMNID& pKey, HRESULT& pResult) override
    {
        fAsked.emplace_back(pPath);
        const auto found = fDetails.find(Key(pPath, pKey));
        pResult = found == fDetails.end() ? fMissingResult : S_OK;
        return found == fDetails.end() ? TColumnValue() : found->second;
    }
    TColumnValue GetItemString(std::wstring_view pPath, const PROPERTYKEY& pKey) override
    {
        fAsked.emplace_back(pPath);
        const auto found = fStrings.find(Key(pPath, pKey));
        return found == fStrings.end() ? TColumnValue() : TColumnValue(found->second);
    }

    /// What GetDetailsEx answers for a column it does not hold (the system's own answer under Wine).
    HRESULT fMissingResult = E_NOTIMPL;
    /// The paths of every question, in order.
    std::vector<std::wstring> fAsked;

private:
    using TKey = std::tuple<std::wstring, GUID, DWORD>;
    struct TLess {
        bool operator()(const TKey& pLeft, const TKey& pRight) const
        {
            const auto& [leftPath, leftFormat, leftId] = pLeft;
            const auto& [rightPath, rightFormat, rightId] = pRight;
            if (const int order = CompareText(leftPath, rightPath); order != 0)
                return order < 0;
            if (const int order = memcmp(&leftFormat, &rightFormat, sizeof(GUID)); order != 0)
                return order < 0;
            return leftId < rightId;
        }
    };
    static TKey Key(std::wstring_view pPath, const SHCOLUMNID& pKey)
    {
        return {std::wstring(pPath), pKey.fmtid, pKey.pid};
    }

    std::map<TKey, TColumnValue, TLess> fDetails;
    std::map<TKey, std::wstring, TLess> fStrings;
};

} // namespace zub
