/*
 * Checks a filter that wraps another enumerator and passes only entries whose chosen column
 * matches an include pattern and no exclude pattern, and a plain wrapper that forwards to the
 * enumerator inside it. The entries live in memory: TFakeEnumerator gives a flat list and
 * TFakeTree adds child folders. Names pulls entries until Next returns false, so a second full
 * pass over the same enumerator follows a Reset. The last test reaches the filter through the
 * factory, from a path with wildcards.
 */
#include "enumerators/FilterEnumerator.h"
#include "enumerators/HierarchicalEnumeratorFactory.h"
#include "foundation/core/Exceptions.h"
#include "support/FakeEnumerator.h"

#include <gtest/gtest.h>

#include <map>

namespace zub {
namespace {

using TTree = std::map<std::wstring, std::vector<TFakeObject>>;

/// The objects of one folder of a tree; a folder's children are the tree's entry under its full path.
class TFakeTree final : public TBaseHierarchicalEnumerator {
public:
    // The level is looked up through fTree, since pTree has been moved from. This relies on fTree
    // being declared before fLevel, because members are initialised in that order. A folder that
    // is not in the tree makes at() throw.
    TFakeTree(std::shared_ptr<const TTree> pTree, const std::wstring& pFolder)
        : fTree(std::move(pTree)), fLevel(fTree->at(pFolder))
    {
    }
    bool Next() override { return fLevel.Next(); }
    void Reset() override { fLevel.Reset(); }
    IHierarchicalEnumeratorRef GetChildHierachicalEnumerator() override
    {
        // Only a path with an entry of its own in the tree has a child; files and unlisted folders
        // give null. A folder listed with no objects still gives an enumerator, one that ends at
        // once. Parent and child share the tree.
        return fTree->contains(GetFullPath()) ? std::make_shared<TFakeTree>(fTree, GetFullPath()) : nullptr;
    }
    std::wstring GetObjectName() override { return fLevel.GetObjectName(); }
    std::wstring GetFullPath() override { return fLevel.GetFullPath(); }
    TAttributes GetAttributes() override { return fLevel.GetAttributes(); }
    std::wstring GetOwner() override { return fLevel.GetOwner(); }

private:
    std::shared_ptr<const TTree> fTree;
    TFakeEnumerator fLevel;
};

// Starts from the current position, so on an enumerator already in use it returns only the entries
// that remain.
std::vector<std::wstring> Names(IHierarchicalEnumerator& pEnumerator)
{
    std::vector<std::wstring> names;
    while (pEnumerator.Next())
        names.push_back(pEnumerator.GetObjectName());
    return names;
}

IHierarchicalEnumeratorRef Folder(const std::vector<std::wstring>& pNames)
{
    std::vector<TFakeObject> objects;
    // A name without a dot becomes a folder (0x10) and one with a dot a file (0x20), so Sub is the
    // folder in these lists.
    for (auto& name : pNames)
        objects.push_back({L"C:\\F\\" + name, name.find(L'.') == std::wstring::npos ? TAttributes{0x10} : 0x20});
    return std::make_shared<TFakeEnumerator>(std::move(objects));
}

TEST(FilterEnumeratorTest, PassesTheIncludedNamesThatNoExcludeMatches)
{
    // An empty include text passes everything, and an exclude wins over an include: *.txt without
    // a* leaves b.txt. Semicolon and comma both separate patterns. The result keeps the order of
    // the source, not that of the patterns.
    const struct {
        const wchar_t *include, *exclude;
        std::vector<std::wstring> expected;
    } cases[] = {
        {L"*.txt", L"", {L"a.txt", L"b.txt"}},
        {L"*.txt", L"a*", {L"b.txt"}},
        {L"", L"", {L"a.txt", L"b.txt", L"c.log", L"Sub"}},
        {L"", L"*.txt;Sub", {L"c.log"}},
        {L"*.log, *.txt", L"b.*", {L"a.txt", L"c.log"}},
        {L"nothing*", L"", {}},
    };
    for (const auto& [include, exclude, expected] : cases) {
        TFileFilterEnumerator filter(Folder({L"a.txt", L"b.txt", L"c.log", L"Sub"}), include, exclude);
        EXPECT_EQ(Names(filter), expected) << include << " / " << exclude;
    }
}

TEST(FilterEnumeratorTest, MatchesTheChosenColumnAndRefusesOthers)
{
    // Only streams.txt carries 0x8000, which the attribute text shows as Z, so the pattern *Z*
    // picks that entry alone.
    const std::vector<TFakeObject> objects = {
        {L"C:\\F\\plain.txt", 0x20, L"alice"},
        {L"C:\\F\\streams.txt", 0x20 | 0x8000, L"bob"},
        {L"C:\\F\\notes.md", 0x20, L"alice"},
    };
    const struct {
        TViewType viewType;
        const wchar_t* include;
        std::vector<std::wstring> expected;
    } cases[] = {
        {TViewType::vt_Attributes, L"*Z*", {L"streams.txt"}},
        {TViewType::vt_Owner, L"alice", {L"plain.txt", L"notes.md"}},
        {TViewType::vt_Extension, L".md", {L"notes.md"}},
        {TViewType::vt_FullPath, L"C:\\F\\s*", {L"streams.txt"}},
        {TViewType::vt_PathWithoutName, L"C:\\F", {L"plain.txt", L"streams.txt", L"notes.md"}},
    };
    for (const auto& [viewType, include, expected] : cases) {
        auto patterns = std::make_unique<TPatterns>(L"IncludeFilter", true);
        patterns->AssignFromString(include);
        TFileFilterEnumerator filter(std::make_shared<TFakeEnumerator>(objects), std::move(patterns), nullptr,
                                     viewType);
        EXPECT_EQ(Names(filter), expected) << include;
    }

    // A missing include set differs from an empty include text: the first passes nothing, the
    // second everything. A missing exclude set excludes nothing.
    TFileFilterEnumerator none(std::make_shared<TFakeEnumerator>(objects), nullptr, nullptr, TViewType::vt_Name);
    EXPECT_FALSE(none.Next()) << "without an include set nothing passes";
    auto all = std::make_unique<TPatterns>(L"IncludeFilter", true);
    TFileFilterEnumerator bySize(std::make_shared<TFakeEnumerator>(objects), std::move(all), nullptr,
                                 TViewType::vt_Size);
    // A column the filter cannot match on is refused when the first entry is tested, not when the
    // filter is made.
    EXPECT_THROW(bySize.Next(), EUnknownEnumException);
}

TEST(FilterEnumeratorTest, FiltersOneLevelAndEndsAtOnceOnAnEmptyFolder)
{
    auto tree = std::make_shared<TTree>(TTree{
        {L"C:\\F", {{L"C:\\F\\Sub", 0x10}, {L"C:\\F\\a.txt", 0x20}, {L"C:\\F\\b.log", 0x20}}},
        {L"C:\\F\\Sub", {{L"C:\\F\\Sub\\c.log", 0x20}, {L"C:\\F\\Sub\\d.txt", 0x20}}},
        {L"C:\\Empty", {}},
    });
    // Folders are filtered like files, so Sub has to be named among the includes to be reached.
    TFileFilterEnumerator filter(std::make_shared<TFakeTree>(tree, L"C:\\F"), L"*.txt;Sub", L"");
    ASSERT_TRUE(filter.Next());
    ASSERT_EQ(filter.GetObjectName(), L"Sub");
    // The child comes back unfiltered: c.log appears although it matches neither pattern.
    const auto child = filter.GetChildHierachicalEnumerator();
    ASSERT_TRUE(child);
    EXPECT_EQ(Names(*child), (std::vector<std::wstring>{L"c.log", L"d.txt"})) << "the child lists every entry";
    // Only a.txt is left, which shows that listing the child did not move the parent from its
    // place after Sub.
    EXPECT_EQ(Names(filter), (std::vector<std::wstring>{L"a.txt"}));

    filter.Reset();
    EXPECT_EQ(Names(filter), (std::vector<std::wstring>{L"Sub", L"a.txt"}));

    TFileFilterEnumerator empty(std::make_shared<TFakeTree>(tree, L"C:\\Empty"), L"", L"");
    EXPECT_FALSE(empty.Next());
}

TEST(FilterEnumeratorTest, SkipsAHundredThousandRejectedObjectsWithoutRecursion)
{
    // A Next that called itself for each rejected entry would need a hundred thousand nested calls
    // before it reached the last one, enough to threaten the stack. Skipping therefore has to be a
    // loop.
    std::vector<TFakeObject> objects;
    for (int i = 0; i < 100000; ++i)
        objects.push_back({L"C:\\F\\skip" + std::to_wstring(i) + L".tmp", 0x20});
    objects.push_back({L"C:\\F\\keep.txt", 0x20});
    TFileFilterEnumerator filter(std::make_shared<TFakeEnumerator>(std::move(objects)), L"*.txt", L"");
    EXPECT_EQ(Names(filter), (std::vector<std::wstring>{L"keep.txt"}));
}

TEST(FilterEnumeratorTest, TheNestedWrapperForwardsAndWrapsItsChildren)
{
    // Sub is a folder (0x10) that is also hidden (0x2), which the two attribute checks below read
    // through the wrapper.
    auto tree = std::make_shared<TTree>(TTree{
        {L"C:\\F", {{L"C:\\F\\Sub", 0x10 | 0x2, L"carol"}, {L"C:\\F\\a.txt", 0x20}}},
        {L"C:\\F\\Sub", {{L"C:\\F\\Sub\\c.log", 0x20}}},
    });
    TBaseNestedHierarchicalEnumerator nested(std::make_shared<TFakeTree>(tree, L"C:\\F"));
    std::vector<std::wstring> paths;
    for (auto paths_ = nested.GetEnumerator(); const auto& path : paths_)
        paths.push_back(path);
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"C:\\F\\Sub", L"C:\\F\\a.txt"}));

    // The loop above used up the wrapper itself, so it must go back to the start before single
    // entries can be checked.
    nested.Reset();
    ASSERT_TRUE(nested.Next());
    EXPECT_TRUE(nested.IsFolder());
    EXPECT_TRUE(nested.IsHidden());
    EXPECT_EQ(nested.GetOwner(), L"carol");
    EXPECT_EQ(nested.GetEnumeratedPath(), L"C:\\F");
    EXPECT_EQ(nested.GetImageIndex(), -1) << "the wrapped enumerator has no icons";
    const auto child = nested.GetChildHierachicalEnumerator();
    // The child is wrapped in the same type, so the forwarding also holds on the levels below.
    ASSERT_TRUE(std::dynamic_pointer_cast<TBaseNestedHierarchicalEnumerator>(child));
    EXPECT_EQ(Names(*child), (std::vector<std::wstring>{L"c.log"}));
    ASSERT_TRUE(nested.Next());
    // a.txt has no child, and the wrapper hands on the null instead of wrapping it; its
    // constructor refuses a null enumerator.
    EXPECT_FALSE(nested.GetChildHierachicalEnumerator());
    EXPECT_THROW(TBaseNestedHierarchicalEnumerator(nullptr), EArgumentNilException);
}

TEST(FilterEnumeratorTest, TheFactoryFiltersALastPartWithWildcards)
{
    // The registrations are shared by the whole process, so the test clears them before it starts
    // and again at its end.
    THierarchicalEnumeratorFactory::Clear();
    // The default ignores the path it is given and returns all three names, so any narrowing must
    // come from the filter.
    THierarchicalEnumeratorFactory::SetDefaultEnumerator([](std::wstring_view, THierarchicalEnumeratorOptions) {
        return Folder({L"a.txt", L"b.log", L"Sub"});
    });
    // A default enumerator alone does not make a wildcard path acceptable; the same call works
    // once the filter is registered.
    EXPECT_THROW(THierarchicalEnumeratorFactory::CreateForPath(L"C:\\F\\*.txt", {}), EInvalidArgumentValue);
    RegisterFilterEnumerator();
    const auto filtered = THierarchicalEnumeratorFactory::CreateForPath(L"C:\\F\\*.txt", {});
    EXPECT_EQ(Names(*filtered), (std::vector<std::wstring>{L"a.txt"}));
    THierarchicalEnumeratorFactory::Clear();
}

} // namespace
} // namespace zub
