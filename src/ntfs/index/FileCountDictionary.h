// The item count of every drive root, kept with the program's options so that a fill's progress can be estimated
// before it has finished.
#pragma once

#include "options/SerializableDictionary.h"

#include <cstdint>
#include <string>

namespace zub {

/// Drive root as the image names it ("C:\") to item count; keys compare exactly. Stored as the object type
/// "TFileCountDictionary" and one section "Item" + n per pair holding "Key" and "Value". Main thread only.
class TFileCountDictionary : public TPersistent, public TSerializableTextKeyDictionary<int64_t> {
    ZUB_PERSISTENT(TFileCountDictionary, TPersistent)
public:
    void Assign(const TPersistent& pSource) override;

protected:
    std::wstring_view StoredClassName() const override { return cClassName; }
};

} // namespace zub
