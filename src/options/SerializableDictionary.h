// A dictionary that stores itself as numbered "Item" sections, and its text-to-integer form behind the
// do-not-ask-again answers of the dialogs.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"
#include "options/SectionScope.h"
#include "platform/runtime/Persistent.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zub {

/// Pairs keep the order in which their keys first came; keys compare exactly (case-sensitive for texts). The
/// stored layout: the class name as object type and one section "Item" + n per pair, n from 0 in that order.
/// Main thread only.
template <class TKey, class TValueType>
class TSerializableDictionary : public IZubSerializable {
public:
    using TPair = std::pair<TKey, TValueType>;

    ~TSerializableDictionary() override = default;

    int Count() const noexcept { return static_cast<int>(fPairs.size()); }
    bool ContainsKey(const TKey& pKey) const { return Find(pKey) != fPairs.end(); }
    std::optional<TValueType> TryGetValue(const TKey& pKey) const
    {
        const auto pair = Find(pKey);
        return pair == fPairs.end() ? std::nullopt : std::optional<TValueType>(pair->second);
    }
    /// Adds the pair, or overwrites the value of a key that is present.
    void AddOrSetValue(const TKey& pKey, TValueType pValue)
    {
        if (auto pair = Find(pKey); pair != fPairs.end())
            pair->second = std::move(pValue);
        else
            fPairs.emplace_back(pKey, std::move(pValue));
    }
    void Remove(const TKey& pKey)
    {
        if (auto pair = Find(pKey); pair != fPairs.end())
            fPairs.erase(pair);
    }
    void Clear() noexcept { fPairs.clear(); }
    auto begin() const { return fPairs.begin(); }
    auto end() const { return fPairs.end(); }

    /// Becomes a copy of pValue; assigning a dictionary to itself changes nothing.
    void Assign(const TSerializableDictionary& pValue)
    {
        if (&pValue != this)
            fPairs = pValue.fPairs;
    }
    /// Adds or overwrites every pair of pValue.
    void AddRange(const TSerializableDictionary& pValue)
    {
        if (&pValue == this)
            return;
        for (const auto& [key, value] : pValue.fPairs)
            AddOrSetValue(key, value);
    }

    void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix) override
    {
        const TSectionScope section(pWriter, pPrefix, true);
        pWriter.EraseCurrentSection();
        pWriter.WriteObjectType(StoredClassName());
        for (size_t i = 0; i < fPairs.size(); ++i) {
            const TSectionScope item(pWriter, ItemName(i), true);
            WritePair(pWriter, fPairs[i]);
        }
    }
    /// Without a section "Item0" the dictionary keeps its content. A key stored twice: the last pair wins.
    void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix) override
    {
        const TSectionScope section(pReader, pPrefix, false);
        if (!section || !pReader.SectionExists(ItemName(0)))
            return;
        Clear();
        for (size_t i = 0; pReader.SectionExists(ItemName(i)); ++i) {
            const TSectionScope item(pReader, ItemName(i), false);
            TPair pair = ReadPair(pReader);
            AddOrSetValue(pair.first, std::move(pair.second));
        }
    }

protected:
    /// The class name as it is stored.
    virtual std::wstring_view StoredClassName() const = 0;
    virtual TPair ReadPair(IOptionsReaderWriter& pReader) = 0;
    virtual void WritePair(IOptionsReaderWriter& pWriter, const TPair& pPair) = 0;

private:
    static std::wstring ItemName(size_t pIndex) { return L"Item" + std::to_wstring(pIndex); }
    auto Find(const TKey& pKey) const
    {
        return std::find_if(fPairs.begin(), fPairs.end(), [&](const TPair& pPair) { return pPair.first == pKey; });
    }
    auto Find(const TKey& pKey)
    {
        return std::find_if(fPairs.begin(), fPairs.end(), [&](const TPair& pPair) { return pPair.first == pKey; });
    }

    std::vector<TPair> fPairs;
};

/// Text keys (case-sensitive) and integer values, each item holding the values "Key" and "Value": a 64-bit value is
/// stored as one, any other as a 32-bit integer.
template <class TValueType>
class TSerializableTextKeyDictionary : public TSerializableDictionary<std::wstring, TValueType> {
    using TBase = TSerializableDictionary<std::wstring, TValueType>;

protected:
    typename TBase::TPair ReadPair(IOptionsReaderWriter& pReader) override
    {
        std::wstring key = pReader.ReadString(L"Key", {});
        if constexpr (sizeof(TValueType) == sizeof(int64_t))
            return {std::move(key), pReader.ReadInt64(L"Value", 0)};
        else
            return {std::move(key), static_cast<TValueType>(pReader.ReadInteger(L"Value", 0))};
    }
    void WritePair(IOptionsReaderWriter& pWriter, const typename TBase::TPair& pPair) override
    {
        pWriter.WriteString(L"Key", pPair.first);
        if constexpr (sizeof(TValueType) == sizeof(int64_t))
            pWriter.WriteInt64(L"Value", pPair.second);
        else
            pWriter.WriteInteger(L"Value", pPair.second);
    }
};

/// Text keys (case-sensitive) and 32-bit values.
class TSerializableStringIntDictionary : public TPersistent, public TSerializableTextKeyDictionary<int32_t> {
    ZUB_PERSISTENT(TSerializableStringIntDictionary, TPersistent)
public:
    void Assign(const TPersistent& pSource) override;

protected:
    std::wstring_view StoredClassName() const override { return cClassName; }
};

} // namespace zub
