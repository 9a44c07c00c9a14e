// Stands in a child section of an options store for the lifetime of the scope, and puts the cursor back exactly
// where it was when the scope ends, also when an exception passes.
#pragma once

#include "foundation/core/OptionsReaderWriter.h"

namespace zub {

class TSectionScope {
public:
    /// An empty name stands for the current section. A name holding "\" is a path (stores that accept one step
    /// through each part), so leaving takes one step up per part.
    TSectionScope(IOptionsReaderWriter& pStore, std::wstring_view pName, bool pCreate) : fStore(pStore)
    {
        if (pName.empty()) {
            fInside = true;
            return;
        }
        fInside = pStore.MoveToChildSection(pName, pCreate);
        if (fInside)
            fLevels = Levels(pName);
    }
    TSectionScope(const TSectionScope&) = delete;
    TSectionScope& operator=(const TSectionScope&) = delete;
    ~TSectionScope()
    {
        for (int i = 0; i < fLevels; ++i)
            fStore.MoveToParentSection();
    }

    /// Whether the cursor stands in the section.
    explicit operator bool() const noexcept { return fInside; }

private:
    static int Levels(std::wstring_view pName) noexcept
    {
        int levels = 0;
        bool inPart = false;
        for (const wchar_t c : pName) {
            if (c == L'\\')
                inPart = false;
            else if (!inPart) {
                inPart = true;
                ++levels;
            }
        }
        return levels == 0 ? 1 : levels;
    }

    IOptionsReaderWriter& fStore;
    bool fInside = false;
    int fLevels = 0;
};

} // namespace zub
