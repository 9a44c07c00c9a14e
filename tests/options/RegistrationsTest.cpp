// The companions of the options base: the update-check state, registrations and serializable dictionaries.
#include <gtest/gtest.h>

#include "foundation/core/Exceptions.h"
#include "options/CheckForUpdateOptions.h"
#include "options/RegisteredObjects.h"
#include "options/SerializableDictionary.h"
#include "support/MemoryOptionsStore.h"

namespace zub {

namespace {

// A small persistent object for the registration tests. Its initial values, 10 and true, are what
// ResetToDefaultValues has to bring back; Visible is marked PublicOnly to cover properties that
// are not published.
class TPanelState : public TPersistent {
    ZUB_PERSISTENT(TPanelState, TPersistent)
public:
    static const TPropertyTable& Properties()
    {
        static const TPropertyTable table{Property<&TPanelState::fHeight>(L"Height"),
                                          Property<&TPanelState::fVisible>(L"Visible").PublicOnly()};
        return table;
    }
    int fHeight = 10;
    bool fVisible = true;
};

} // namespace

TEST(CheckForUpdateOptionsTest, AFreshStateIsEmptyAndSelfAssignmentKeepsIt)
{
    TCheckForUpdateOptions options;
    EXPECT_TRUE(options.IsEmpty());
    options.SetLastAutomaticCheckForUpdate(46000);
    EXPECT_FALSE(options.IsEmpty());
    options.Assign(options);
    EXPECT_EQ(options.LastAutomaticCheckForUpdate(), 46000);
    TCheckForUpdateOptions copy;
    copy.Assign(options);
    EXPECT_EQ(copy.LastAutomaticCheckForUpdate(), 46000);
    options.Reset();
    EXPECT_TRUE(options.IsEmpty());
}

TEST(RegisteredListsTest, AnIdentifierDifferingOnlyInCaseReplacesTheEntry)
{
    TPanelState first, second;
    TRegisteredObjectList objects;
    // The list keeps plain pointers to objects on the stack, so it must not delete them, and they
    // are declared first to outlive it. Identifiers compare without case: the second Add replaces
    // the reference and the count stays 1.
    objects.Add({L"DriveList", &first, {}});
    objects.Add({L"DRIVELIST", &second, {}});
    ASSERT_EQ(objects.Count(), 1);
    EXPECT_EQ(objects.begin()->ObjectRef, &second);
    objects.Assign(objects);
    EXPECT_EQ(objects.Count(), 1);

    TRegisteredPropertyList properties;
    properties.Add(L"Panel.Height", &first, L"Height");
    first.fHeight = 99;
    properties.ResetToDefaultValues();
    EXPECT_EQ(first.fHeight, 10);
    // A try block instead of EXPECT_THROW, because the message counts too. It is searched for as a
    // substring, letter for letter, so a change to the wording has to be made here as well.
    try {
        properties.Add(L"Panel.Width", &first, L"Width");
        FAIL() << "no such property";
    } catch (const EInvalidArgumentValue& error) {
        EXPECT_NE(error.Message().find(L"Property Panel.Width not found. Please make sure that the property is "
                                       L"published or inlcuded in RTTI information."),
                  std::wstring::npos)
            << error.Message();
    }
    // The failed Add left no half-made entry; only Panel.Height is registered.
    EXPECT_EQ(properties.Count(), 1);
    // A public property is in the type information too.
    properties.Add(L"Panel.Visible", &first, L"Visible");
    first.fVisible = false;
    properties.ResetToDefaultValues();
    EXPECT_TRUE(first.fVisible);
}

// Reading clears the old pairs only once it finds stored items: "Other" disappears with the first
// read, while the empty section leaves all three pairs alone.
TEST(SerializableDictionaryTest, ReadingReplacesThePairsOnlyWhenItemsAreStored)
{
    TMemoryOptionsStore store;
    TSerializableStringIntDictionary written;
    written.AddOrSetValue(L"AskDelete", 1);
    written.AddOrSetValue(L"askdelete", 2);
    written.AddOrSetValue(L"Overwrite", 3);
    EXPECT_EQ(written.Count(), 3) << "keys are case-sensitive";
    written.WriteProperties(store, L"DoNotAskAgain");

    TSerializableStringIntDictionary read;
    read.AddOrSetValue(L"Other", 9);
    read.ReadProperties(store, L"DoNotAskAgain");
    EXPECT_EQ(read.Count(), 3);
    EXPECT_EQ(read.TryGetValue(L"askdelete"), 2);
    EXPECT_FALSE(read.ContainsKey(L"Other"));
    EXPECT_EQ(store.Depth(), 0u) << "the cursor came back";

    // The section is created without items, so the read meets an existing section that lacks
    // Item0, not a missing section. Moving back up matters because sections are looked up from the
    // cursor.
    ASSERT_TRUE(store.MoveToChildSection(L"Empty", true));
    store.MoveToParentSection();
    read.ReadProperties(store, L"Empty");
    EXPECT_EQ(read.Count(), 3) << "no Item0: the pairs stay";

    // Built by hand, since a dictionary cannot write the same key twice. Item0 holds 10 and Item1
    // holds 11 under "Same"; reading in order must overwrite instead of failing, which leaves one
    // pair with 11.
    ASSERT_TRUE(store.MoveToChildSection(L"Twice", true));
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(store.MoveToChildSection(L"Item" + std::to_wstring(i), true));
        store.WriteString(L"Key", L"Same");
        store.WriteInteger(L"Value", 10 + i);
        store.MoveToParentSection();
    }
    store.MoveToParentSection();
    read.ReadProperties(store, L"Twice");
    EXPECT_EQ(read.Count(), 1);
    EXPECT_EQ(read.TryGetValue(L"Same"), 11) << "the last pair wins";
}

} // namespace zub
