/*
 * Checks class references, which match objects by their runtime type, and the COM pointer's
 * reference counting and interface queries.
 */
#include <gtest/gtest.h>

#include "platform/runtime/ClassRef.h"
#include "platform/runtime/ComPtr.h"

namespace zub {

namespace {

// The virtual destructor makes the hierarchy polymorphic, so typeid on a TItem reference gives the
// type of the actual object.
struct TItem {
    virtual ~TItem() = default;
};
struct TSearchItem : TItem {};
struct TVolumeSearchItem : TSearchItem {};
struct TFillItem : TItem {};

} // namespace

TEST(ClassRefTest, TellsExactlyFromDescendsFromAndEmptyMatchesAll)
{
    const TSearchItem search;
    const TVolumeSearchItem volume;
    const TFillItem fill;
    const auto searchClass = TClassRef<TItem>::Of<TSearchItem>();
    const struct {
        const TItem* item;
        bool matches, exactly;
    } cases[] = {{&search, true, true}, {&volume, true, false}, {&fill, false, false}};
    // A volume item matches the search class by descent but not exactly, while an empty reference
    // accepts every item in both checks.
    for (const auto& [item, matches, exactly] : cases) {
        EXPECT_EQ(searchClass.Matches(*item), matches) << typeid(*item).name();
        EXPECT_EQ(searchClass.MatchesExactly(*item), exactly) << typeid(*item).name();
        EXPECT_TRUE(TClassRef<TItem>().Matches(*item));
        EXPECT_TRUE(TClassRef<TItem>().MatchesExactly(*item));
    }
    EXPECT_TRUE(searchClass == TClassRef<TItem>::Of<TSearchItem>());
    EXPECT_FALSE(searchClass == TClassRef<TItem>::Of<TVolumeSearchItem>());
    EXPECT_FALSE(searchClass == TClassRef<TItem>());
}

TEST(ComPtrTest, CountsReferencesAndAsksForInterfaces)
{
    // Declared before the pointers so that it is destroyed after them: COM must stay initialized
    // until the last one has released its object.
    TComInitialization com;
    TComPtr<IShellLinkW> link = CreateComObject<IShellLinkW>(CLSID_ShellLink);
    ASSERT_TRUE(link);
    // Release returns the remaining count, so this pair reads it without changing it.
    const auto references = [&] {
        link->AddRef();
        return link->Release();
    };
    const ULONG alone = references();
    {
        TComPtr<IShellLinkW> copy = link;
        EXPECT_EQ(references(), alone + 1);
        TComPtr<IPersistFile> file = copy.As<IPersistFile>();
        EXPECT_TRUE(file);
        // Moving hands the reference over and leaves the source empty.
        TComPtr<IShellLinkW> moved = std::move(copy);
        EXPECT_FALSE(copy); // NOLINT(bugprone-use-after-move): a moved-from pointer must be empty
        EXPECT_TRUE(moved == link);
    }
    EXPECT_EQ(references(), alone);
    // For an interface the object lacks, TryAs gives an empty pointer where As throws; As also
    // throws on an empty pointer.
    EXPECT_FALSE(link.TryAs<IStream>());
    EXPECT_THROW(link.As<IStream>(), EComError);
    EXPECT_THROW(TComPtr<IShellLinkW>().As<IPersistFile>(), EComError);
}

} // namespace zub
