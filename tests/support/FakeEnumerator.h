// An enumerator over a fixed list of objects, for tests of what walks enumerators.
#pragma once

#include "enumerators/HierarchicalEnumerator.h"

#include <string>
#include <vector>

namespace zub {

struct TFakeObject {
    std::wstring FullPath;
    TAttributes Attributes = 0;
    std::wstring Owner;
};

/// One level of objects given by full path; children are not enumerated.
class TFakeEnumerator final : public TBaseHierarchicalEnumerator {
public:
    explicit TFakeEnumerator(std::vector<TFakeObject> pObjects) : fObjects(std::move(pObjects)) {}

    bool Next() override { return ++fIndex < fObjects.size(); }
    void Reset() override { fIndex = ~size_t{0}; }
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override { return {}; }
    std::wstring GetObjectName() override
    {
        const std::wstring& path = Current().FullPath;
        return path.substr(path.rfind(L'\\') + 1);
    }
    std::wstring GetFullPath() override { return Current().FullPath; }
    TAttributes GetAttributes() override { return Current().Attributes; }
    std::wstring GetOwner() override { return Current().Owner; }

private:
    const TFakeObject& Current() const { return fObjects.at(fIndex); }

    std::vector<TFakeObject> fObjects;
    size_t fIndex = ~size_t{0};
};

} // namespace zub
