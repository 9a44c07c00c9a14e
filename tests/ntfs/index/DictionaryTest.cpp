/*
 * Tests the in-memory index of a volume: files listed by parent folder, the builder that makes
 * such lists in bulk, the folders by record number, the blocks that hold the names, and a map that
 * creates its values on demand. Most tests change a dictionary and compare its lists, in order,
 * with expected names or with a model kept in standard containers. The longer ones use random
 * numbers from fixed seeds, so each run takes the same steps. Builders and dictionaries are also
 * used again after a stop, a Clear or a Compact, and the last test measures real memory use.
 */
#include "ntfs/index/AutoObjectDictionary.h"
#include "ntfs/index/FileDictionary.h"
#include "ntfs/index/FileDictionaryBuilder.h"
#include "ntfs/index/FolderDictionary.h"
#include "ntfs/index/NameBlocks.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/WinApi.h"

#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace zub {
namespace {

// The fixed values differ from each other, so a field lost or swapped while an entry is packed
// shows up when whole items are compared.
TMftItemData Item(int64_t pParent, std::u16string pName, int64_t pRecord, int64_t pSize = 0)
{
    TMftItemData item;
    item.MftHardlinkData.MftUniqueHardlinkData = {pParent, std::move(pName)};
    item.MftHardlinkData.MftCommonHardlinkData = {11, 22, 33, 0x20, pRecord};
    item.MftFileSizeData = {pSize, pSize / 2, 7};
    item.NumberOfHardlinks = 2;
    return item;
}

TMftHardlinkData Folder(int64_t pParent, std::u16string pName, int64_t pRecord)
{
    return {{pParent, std::move(pName)}, {1, 2, 3, 0x10, pRecord}};
}

// Gives an empty result both for a folder without a list and for a list without entries. Tests
// that need to tell these apart ask Find or ContainsKey.
std::vector<std::u16string> Names(const TFileDictionary& pFiles, int64_t pParent)
{
    std::vector<std::u16string> names;
    if (const auto list = pFiles.Find(pParent))
        for (const TFileItem entry : *list)
            names.emplace_back(entry.Name());
    return names;
}

TEST(FileDictionaryTest, KeepsWholeRecordsInInsertionOrder)
{
    TFileDictionary files(16);
    const TMftItemData first = Item(5, u"Zeta.txt", 100, 1 << 20);
    files.Add(first);
    files.Add(Item(5, u"alpha", 101));
    // Add doesn't look for an equal name: this entry equals the first but for case, and both are
    // kept.
    files.Add(Item(5, u"zeta.TXT", 102));
    files.Add(Item(40, u"x", 103));
    // FileCount counts entries over all folders, Count the folders that have a list.
    EXPECT_EQ(files.FileCount(), 4u);
    EXPECT_EQ(files.Count(), 2u);
    EXPECT_EQ(Names(files, 5), (std::vector<std::u16string>{u"Zeta.txt", u"alpha", u"zeta.TXT"}));
    // The parent is passed in, as it is the key of the list.
    EXPECT_EQ((*files.Find(5))[0].ToItemData(5), first) << "every field survives the packing";

    int64_t record = 0;
    EXPECT_EQ(files.GetFileIndex(5, u"ZETA.txt", record), 0) << "the first of two equal names answers";
    EXPECT_EQ(record, 100);
    // A failed search also sets the record number to -1, so the 100 from the search before doesn't
    // linger.
    EXPECT_EQ(files.GetFileIndex(5, u"nothing", record), -1);
    EXPECT_EQ(record, -1);
    EXPECT_EQ(files.GetFileIndex(6, u"alpha", record), -1) << "a folder without a list";

    // An equal name already present makes this call do nothing; only the new name below adds an
    // entry.
    files.AddOrSetValue(Item(5, u"ALPHA", 200, 99));
    EXPECT_EQ(files.FileCount(), 4u);
    EXPECT_EQ((*files.Find(5))[1].MftRecordNumber(), 101) << "the existing entry is left as it is";
    files.AddOrSetValue(Item(5, u"beta", 201));
    EXPECT_EQ(files.FileCount(), 5u);
}

TEST(FileDictionaryTest, FoldsOnlyAsciiLetters)
{
    TFileDictionary files;
    files.Add(Item(5, u"Äpfel-Straße", 100));
    // The capitals differ only in ASCII letters; the umlaut and the sharp s are the same on both
    // sides.
    EXPECT_TRUE(files.ContainsFile(5, u"Äpfel-STRAßE"));
    EXPECT_FALSE(files.ContainsFile(5, u"äpfel-straße")) << "non-ASCII letters must match exactly";
    EXPECT_FALSE(files.ContainsFile(5, u"Äpfel-Straße "));
}

TEST(FileDictionaryTest, RemovesEntriesAndListsAsAsked)
{
    TFileDictionary files;
    files.Add(Item(5, u"a", 1));
    files.Add(Item(6, u"b", 2));
    // An index of -1, as a failed GetFileIndex gives, and a folder without a list are answered
    // with false. An index past the end of an existing list throws.
    EXPECT_FALSE(files.RemoveFile(5, -1, true));
    EXPECT_FALSE(files.RemoveFile(7, 0, true));
    EXPECT_EQ(files.FileCount(), 2u);
    EXPECT_THROW(files.RemoveFile(5, 1, true), EListError);

    // The last argument says whether a list goes once its last entry is removed.
    EXPECT_TRUE(files.RemoveFile(5, 0, false));
    ASSERT_TRUE(files.Find(5)) << "the emptied list stays";
    EXPECT_TRUE(files.Find(5)->empty());
    EXPECT_TRUE(files.RemoveFile(6, u"B", true));
    EXPECT_FALSE(files.Find(6)) << "the list of its last entry goes";
    EXPECT_EQ(files.FileCount(), 0u);
    EXPECT_FALSE(files.RemoveFile(6, u"b", true));
}

TEST(FileDictionaryTest, MovesAndRenamesEntries)
{
    TFileDictionary files;
    files.Add(Item(5, u"a", 1, 10));
    files.Add(Item(5, u"b", 2));
    // The arguments are the old parent, the new parent, the old name and the new name. The old
    // name is found regardless of case.
    files.MoveFile(5, 5, u"A", u"c");
    EXPECT_EQ(Names(files, 5), (std::vector<std::u16string>{u"b", u"c"})) << "a rename moves to the end";
    files.MoveFile(5, 9, u"c", u"");
    EXPECT_EQ(Names(files, 9), std::vector<std::u16string>{u"c"}) << "an empty new name keeps the name";
    // A move between folders carries all the other fields along unchanged.
    EXPECT_EQ((*files.Find(9))[0].ToItemData(9), Item(9, u"c", 1, 10));
    files.MoveFile(5, 9, u"b", u"d");
    EXPECT_TRUE(files.Find(5));
    EXPECT_TRUE(files.Find(5)->empty()) << "the old list stays";
    // Moving a name that isn't there changes nothing, as the count and the list below show.
    files.MoveFile(5, 9, u"missing", u"e");
    EXPECT_EQ(files.FileCount(), 2u);
    EXPECT_EQ(Names(files, 9), (std::vector<std::u16string>{u"c", u"d"}));
}

TEST(FileDictionaryTest, RemovesAtAPlaceOnlyWhileItHoldsThatEntry)
{
    // Each case takes the place of "c" in a b c d, changes the dictionary as given, then removes "c" there: a stale
    // place must fall back to the name, never unlink whatever lies in its slot now.
    const struct {
        const char* change;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*apply)(TFileDictionary&);
        std::vector<std::u16string> left;
    } cases[] = {
        {"nothing", [](TFileDictionary&) {}, {u"a", u"b", u"d"}},
        {"the entry before it removed", [](TFileDictionary& p) { p.RemoveFile(5, u"b", true); }, {u"a", u"d"}},
        {"the entry itself removed and its slot reused",
         [](TFileDictionary& p) {
             // Removing and then adding puts a different entry where the place may still point;
             // "e" must survive the removal of "c".
             p.RemoveFile(5, u"c", true);
             p.Add(Item(5, u"e", 9));
         },
         {u"a", u"b", u"d", u"e"}},
        {"renamed in place", [](TFileDictionary& p) { p.RenameFile(5, u"c", u"x"); }, {u"a", u"b", u"x", u"d"}},
        {"the first entry moved to the end",
         [](TFileDictionary& p) { p.MoveFile(5, 5, u"a", u""); },
         {u"b", u"d", u"a"}},
        {"laid out anew", [](TFileDictionary& p) { p.Compact(); }, {u"a", u"b", u"d"}},
        {"its list dropped and made anew",
         [](TFileDictionary& p) {
             for (const char16_t* name : {u"a", u"b", u"c", u"d"})
                 p.RemoveFile(5, name, true);
             p.Add(Item(5, u"c", 3));
             p.Add(Item(5, u"d", 4));
         },
         {u"d"}},
        {"another list dropped", [](TFileDictionary& p) { p.RemoveFile(6, u"other", true); }, {u"a", u"b", u"d"}},
        {"so many lists made that the heads moved, and dropped again",
         [](TFileDictionary& p) {
             // 300 further lists make the storage of the list heads grow, so a place that relied
             // on an old address would now be wrong.
             for (int64_t parent = 100; parent < 400; ++parent)
                 p.Add(Item(parent, u"x", 1000 + parent));
             for (int64_t parent = 100; parent < 400; ++parent)
                 p.RemoveFile(parent, u"x", true);
         },
         {u"a", u"b", u"d"}},
    };
    for (const auto& [change, apply, left] : cases) {
        TFileDictionary files;
        files.Add(Item(6, u"other", 20));
        for (const auto& [name, record] : {std::pair{u"a", 1}, {u"b", 2}, {u"c", 3}, {u"d", 4}})
            files.Add(Item(5, name, record));
        // The name is looked up regardless of case, so "C" gives the place of "c", which is record
        // 3.
        const TFilePlace place = files.Locate(5, u"C");
        ASSERT_TRUE(place.Found());
        EXPECT_EQ(place.MftRecordNumber, 3);
        apply(files);
        // The expected answer is taken after the change: removal by a stale place must succeed
        // exactly when the name is still in the folder.
        const bool present = files.ContainsFile(5, u"c");
        EXPECT_EQ(files.RemoveFile(5, u"c", place, true), present) << change;
        EXPECT_EQ(Names(files, 5), left) << change;
        // One case drops the list of folder 6 itself; in the others it must come through
        // untouched.
        const bool otherLeft = files.ContainsKey(6);
        EXPECT_EQ(Names(files, 6), otherLeft ? std::vector<std::u16string>{u"other"} : std::vector<std::u16string>{})
            << change;
        EXPECT_EQ(files.FileCount(), left.size() + (otherLeft ? 1 : 0)) << change;
    }
    TFileDictionary files, another;
    files.Add(Item(5, u"a", 1));
    another.Add(Item(5, u"a", 1));
    another.Add(Item(5, u"b", 2));
    EXPECT_FALSE(files.Locate(5, u"b").Found());
    EXPECT_FALSE(files.Locate(7, u"a").Found());
    // The place is valid in the other dictionary, where "b" exists. This one has no "b", so
    // neither the place nor the name finds anything.
    EXPECT_TRUE(files.RemoveFile(5, u"b", another.Locate(5, u"b"), true) == false)
        << "a place of another dictionary is not taken";
    EXPECT_EQ(files.FileCount(), 1u);
    const TFilePlace inFive = files.Locate(5, u"a");
    files.Add(Item(6, u"a", 7));
    // The place belongs to folder 5 but the call names folder 6, so the name decides: the "a" of
    // folder 6 goes and that of folder 5 stays.
    EXPECT_TRUE(files.RemoveFile(6, u"a", inFive, true));
    EXPECT_TRUE(files.ContainsFile(5, u"a")) << "a place in another folder's list removes nothing there";
    EXPECT_FALSE(files.ContainsKey(6));
}

TEST(FileDictionaryTest, CompactKeepsEveryListAndItsOrder)
{
    std::mt19937 random(7);
    TFileDictionary files;
    // 3000 entries over 40 folders with only 50 different names, so many folders hold the same
    // name more than once.
    for (int record = 0; record < 3000; ++record)
        files.Add(Item(random() % 40, u"n" + std::u16string(1, static_cast<char16_t>(u'A' + record % 50)), record));
    for (int round = 0; round < 800; ++round) {
        const int64_t parent = random() % 40;
        // Every third round removes a first entry, and every other one of these also drops an
        // emptied list. The other rounds move or rename, partly into folders 40 to 44, which had
        // no files so far.
        if (round % 3 == 0)
            files.RemoveFile(parent, 0, round % 2 == 0);
        else
            files.MoveFile(parent, random() % 45, u"nB", round % 2 == 0 ? u"moved" : u"");
    }
    // Only folders with entries get into this map, so lists left empty don't take part in the
    // comparison.
    std::map<int64_t, std::vector<TMftItemData>> before;
    for (const auto& [parent, list] : files)
        for (const TFileItem entry : list)
            before[parent].push_back(entry.ToItemData(parent));
    const uint64_t count = files.FileCount();

    files.Compact();
    std::map<int64_t, std::vector<TMftItemData>> after;
    for (const auto& [parent, list] : files)
        for (const TFileItem entry : list)
            after[parent].push_back(entry.ToItemData(parent));
    EXPECT_EQ(after, before);
    EXPECT_EQ(files.FileCount(), count);
    files.Add(Item(3, u"late", 9999));
    // A new entry goes to the end, so its index is the number of entries the folder had before.
    EXPECT_EQ(files.GetFileIndex(3, u"LATE"), static_cast<int>(before[3].size()));
}

TEST(FileDictionaryTest, DroppingAnEmptyListEndsOnlyItsLayout)
{
    TFileDictionary files;
    files.Add(Item(1, u"a", 10));
    files.Add(Item(2, u"b", 11));
    // Empties the list but keeps it, so Compact lays it out along with the other.
    files.RemoveFile(2, 0, false);
    files.Compact();
    ASSERT_EQ(files.LaidOutCount(), 2u);

    // Dropping the folder must take away its layout alone: folder 1 keeps its own and is still
    // found.
    EXPECT_TRUE(files.Remove(2));
    EXPECT_EQ(files.LaidOut(2), nullptr) << "a dropped folder is still laid out";
    ASSERT_NE(files.LaidOut(1), nullptr);
    EXPECT_EQ(files.LaidOutCount(), 1u);
    EXPECT_EQ(files.Count(), 1u);
}

/// Every list with its entries in order, whatever order the lists come in.
std::map<int64_t, std::vector<TMftItemData>> Lists(const TFileDictionary& pFiles)
{
    std::map<int64_t, std::vector<TMftItemData>> lists;
    // A folder is entered with its first entry, so an empty list leaves no trace in the result.
    for (const auto& [parent, list] : pFiles)
        for (const TFileItem entry : list)
            lists[parent].push_back(entry.ToItemData(parent));
    return lists;
}

TEST(FileDictionaryBuilderTest, BuildsTheListsThatAddingOneByOneBuilds)
{
    // Past one entry block and several buckets, with runs of one folder, empty names and a parent of -1.
    std::mt19937 random(11);
    TFileDictionary added;
    TFileDictionaryBuilder builder(16);
    std::u16string name;
    for (int record = 0; record < 150'000; ++record) {
        // Every seventh record goes to folder 5, a few to -1, and the rest are scattered over 3000
        // folders from 1000 on.
        const int64_t parent = record % 7 == 0 ? 5 : record % 1000 == 1 ? -1 : 1000 + random() % 3000;
        name.assign(record % 5000 == 3 ? 0 : 1 + random() % 40, static_cast<char16_t>(u'a' + record % 26));
        // Each name ends in an unpaired surrogate, 0xD800 to 0xD802, so units that are not valid
        // text have to be kept as they are.
        name += static_cast<char16_t>(0xD800 + record % 3);
        const TMftItemData item = Item(parent, name, record, record);
        added.Add(item);
        builder.Add(item);
    }
    EXPECT_EQ(builder.Count(), 150'000u);
    const auto built = builder.Finish();
    ASSERT_TRUE(built);
    // Finish hands over the entries and leaves the builder empty.
    EXPECT_EQ(builder.Count(), 0u);
    EXPECT_EQ(built->FileCount(), added.FileCount());
    EXPECT_EQ(built->Count(), added.Count());
    // Compared as sorted maps, because the two dictionaries may give their lists in a different
    // order; the order within each list still counts.
    EXPECT_EQ(Lists(*built), Lists(added));

    // The names follow each other in the order a pass over the lists reads them, but where a block ends.
    size_t jumps = 0;
    const char16_t* expected = nullptr;
    for (const auto& [parent, list] : *built)
        for (const TFileItem entry : list)
            if (!entry.Name().empty()) {
                // A jump is a name that doesn't start exactly where the one before it ended.
                jumps += expected != nullptr && entry.Name().data() != expected;
                expected = entry.Name().data() + entry.Name().size();
            }
    // Fewer jumps than blocks: a jump is allowed only where one block ends and the next begins.
    EXPECT_LT(jumps, built->Names().AllocatedBytes() / (built->Names().BlockLength() * sizeof(char16_t)));
    // A built dictionary can be changed like any other. One entry goes and one comes, so the count
    // ends where it started.
    EXPECT_TRUE(built->RemoveFile(5, 0, true));
    built->Add(Item(5, u"late", 1));
    EXPECT_EQ(Names(*built, 5).back(), u"late");
    EXPECT_EQ(built->FileCount(), added.FileCount());
}

// A folder's list is found through a table beside the map: lists made, emptied and dropped, and made again, in a
// built dictionary and by every kind of change, must be found exactly while the map holds them, with their order.
TEST(FileDictionaryTest, ListLookUpsFollowListsMadeDroppedAndMadeAgain)
{
    std::mt19937 random(3);
    TFileDictionaryBuilder builder(4);
    // Holds a key exactly while the dictionary should hold that list, including lists that are
    // empty.
    std::map<int64_t, std::vector<std::u16string>> model;
    // Neighbouring folders, and folders whose record numbers share their low bits.
    std::vector<int64_t> parents;
    for (int64_t parent = 0; parent < 300; ++parent)
        parents.push_back(parent < 200 ? parent : (parent - 199) << 20);
    for (int record = 0; record < 2000; ++record) {
        const int64_t parent = parents[random() % parents.size()];
        // The record number is also stored as a character, so no name occurs twice and a removal
        // by name has just one candidate.
        const std::u16string name = u"f" + std::u16string(1, static_cast<char16_t>(u'a' + record % 26)) +
                                    static_cast<char16_t>(u'0' + record % 10) + static_cast<char16_t>(record);
        builder.Add(Item(parent, name, record));
        model[parent].push_back(name);
    }
    const auto files = builder.Finish();
    ASSERT_TRUE(files);
    // Goes through all the parents, also those without a list, so a look-up that finds a dropped
    // list is caught as well.
    const auto expectSame = [&](const char* pAfter) {
        ASSERT_EQ(files->Count(), model.size()) << pAfter;
        for (const int64_t parent : parents) {
            const auto expected = model.find(parent);
            ASSERT_EQ(files->ContainsKey(parent), expected != model.end()) << pAfter << ", folder " << parent;
            ASSERT_EQ(Names(*files, parent), expected == model.end() ? std::vector<std::u16string>{} : expected->second)
                << pAfter << ", folder " << parent;
        }
    };
    expectSame("the build");

    // Each step makes the same change to the dictionary and to the model. The kind depends on the
    // folder: one without a list can only get an entry, the others may also lose, move or drop
    // theirs.
    for (int step = 0; step < 4000; ++step) {
        const int64_t parent = parents[random() % parents.size()];
        const auto list = model.find(parent);
        const std::u16string name =
            u"n" + std::u16string(1, static_cast<char16_t>(u'a' + step % 26)) + static_cast<char16_t>(0x100 + step);
        // A list that a move emptied stays, and can only grow or go.
        const unsigned kind = list == model.end()    ? 0
                              : list->second.empty() ? (random() % 2 == 0 ? 0 : 3)
                                                     : random() % 4;
        switch (kind) {
        case 0:
            files->Add(Item(parent, name, 10'000 + step));
            model[parent].push_back(name);
            break;
        case 1: {
            // Removal at the place a look-up gave, dropping the list once empty.
            const std::u16string old = list->second[random() % list->second.size()];
            const TFilePlace place = files->Locate(parent, old);
            ASSERT_TRUE(place.Found());
            ASSERT_TRUE(files->RemoveFile(parent, old, place, true));
            // Erases exactly one name from the model, as the names are unique.
            std::erase(list->second, old);
            if (list->second.empty())
                model.erase(list);
            break;
        }
        case 2: {
            // The target may be the same folder, which makes this a rename that goes to the end of
            // the list, or one without a list, which then gets one.
            const int64_t target = parents[random() % parents.size()];
            const std::u16string old = list->second.front();
            files->MoveFile(parent, target, old, name);
            // The emptied vector stays in the model because MoveFile keeps the emptied list.
            list->second.erase(list->second.begin());
            model[target].push_back(name);
            break;
        }
        default:
            // Drops the whole list, whether or not it still has entries.
            EXPECT_TRUE(files->Remove(parent));
            model.erase(list);
            break;
        }
        // Comparing all 300 folders is slow work, so it is done only at every 101st step.
        if (step % 101 == 0)
            expectSame("a step");
    }
    expectSame("the changes");
    files->Compact();
    expectSame("Compact");
    files->Clear();
    model.clear();
    expectSame("Clear");
    // A cleared dictionary must take entries again, and find them.
    files->Add(Item(7, u"after", 1));
    EXPECT_EQ(Names(*files, 7), std::vector<std::u16string>{u"after"});
}

TEST(FileDictionaryBuilderTest, AStoppedBuildGivesNothingAndAnEmptyBuildAnEmptyDictionary)
{
    TFileDictionaryBuilder builder;
    for (int record = 0; record < 70'000; ++record)
        builder.Add(Item(record % 10, u"name", record));
    // The callback is the stop request: true ends the build, and null comes back in place of a
    // dictionary.
    EXPECT_EQ(builder.Finish([] { return true; }), nullptr);
    EXPECT_EQ(builder.Count(), 0u);
    // Stopped at every stage: while the entries go to their buckets (in one part, and in two on two threads, the
    // calling thread asking after each of its blocks of 2,048 entries), between that and the layout, and while
    // several threads lay out the buckets. An answer that takes long (as on a busy machine) lets the other threads
    // take every bucket that is left: the stop that follows still counts.
    const struct {
        // The number of entries, how many times the callback lets the build go on, and how long
        // the last of these answers takes.
        int entries, answersBeforeStop, slowAnswerMs;
    } stops[] = {{3'000, 1, 0},    {3'000, 2, 0},    {3'000, 3, 0},     {70'000, 1, 0},    {70'000, 10, 0},
                 {70'000, 17, 0},  {70'000, 18, 0},  {70'000, 19, 0},   {70'000, 19, 300}, {150'000, 5, 0},
                 {150'000, 36, 0}, {150'000, 38, 0}, {150'000, 38, 300}};
    for (const auto& [entries, answersBeforeStop, slowAnswerMs] : stops) {
        for (int record = 0; record < entries; ++record)
            builder.Add(Item(record % 10, u"name", record));
        // The counter belongs to this one callback, so each case starts at zero. With a limit of
        // 2, calls 1 and 2 let the build go on and call 3 stops it; later calls keep saying stop.
        EXPECT_EQ(builder.Finish([calls = 0, limit = answersBeforeStop, slow = slowAnswerMs]() mutable {
            if (++calls == limit)
                Sleep(slow);
            return calls > limit;
        }),
                  nullptr)
            << entries << " entries, stopped after " << answersBeforeStop << " answers, the last in " << slowAnswerMs
            << " ms";
        // A stopped build also gives up its entries; otherwise the next case would start with
        // those of this one.
        EXPECT_EQ(builder.Count(), 0u);
    }
    // The same builder, after all those stops and with nothing added, still makes a dictionary, an
    // empty one.
    const auto empty = builder.Finish();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->FileCount(), 0u);
    EXPECT_EQ(empty->begin(), empty->end());
}

TEST(FolderDictionaryTest, StoresOneNameRecordPerFolder)
{
    TFolderDictionary folders(4);
    folders.Add(Folder(0, u"C:", 5));
    folders.Add(Folder(5, u"Windows", 30));
    // A folder has one name record, so adding a second for the same number throws.
    EXPECT_THROW(folders.Add(Folder(5, u"Second name", 30)), EListError);
    // Here an existing entry is replaced, unlike in TFileDictionary, where AddOrSetValue leaves it
    // alone.
    folders.AddOrSetValue(Folder(5, u"Second name", 30));
    TMftHardlinkData value;
    ASSERT_TRUE(folders.TryGetValue(30, value));
    EXPECT_EQ(value, Folder(5, u"Second name", 30));
    EXPECT_EQ(folders.Count(), 2u);
    EXPECT_FALSE(folders.TryGetValue(31, value));
    EXPECT_EQ(folders.Find(5)->Name(), u"C:");
}

TEST(FolderDictionaryTest, RemovingAFolderDropsItsFilesFromTheCount)
{
    TFolderDictionary folders;
    TFileDictionary files;
    folders.Add(Folder(5, u"dir", 30));
    for (int index = 0; index < 3; ++index)
        files.Add(Item(30, u"f" + std::u16string(1, static_cast<char16_t>(u'0' + index)), 100 + index));
    files.Add(Item(5, u"top", 200));
    // Passing the file dictionary drops the folder's file list along with it: three of the four
    // files go.
    EXPECT_TRUE(folders.RemoveFolder(30, &files));
    EXPECT_FALSE(files.Find(30));
    EXPECT_EQ(files.FileCount(), 1u) << "the dropped files are counted no more";
    EXPECT_FALSE(folders.RemoveFolder(30, &files));
    files.Add(Item(31, u"orphan", 300));
    // Folder 31 has files but no name record, so there is nothing to remove. Without a file
    // dictionary its orphaned file is left alone and still counts.
    EXPECT_FALSE(folders.RemoveFolder(31, nullptr));
    EXPECT_EQ(files.FileCount(), 2u);
}

TEST(NameBlocksTest, EveryStoredNameLiesWholeInOneTextAndZerosFollowTheNamesOfAFullBlock)
{
    // Blocks of 256 characters, so that names of up to 40 fill many and leave rests of every length.
    TNameBlocks names(8);
    std::mt19937 random(3);
    std::vector<std::pair<uint32_t, size_t>> stored;
    for (int i = 0; i < 3000; ++i) {
        const std::u16string name(1 + random() % 40, static_cast<char16_t>(u'a' + i % 26));
        stored.emplace_back(names.Store(name), name.size());
        // Every seventh name is given back at once, so later names can take up released room. Its
        // handle stays in the list, and the checks below still look at where it lies.
        if (i % 7 == 0)
            names.Release(stored.back().first, stored.back().second);
    }
    std::vector<std::u16string_view> texts;
    names.ForEachText([&](std::u16string_view pText) { texts.push_back(pText); });
    // Makes sure that the names really filled many blocks, so that the checks below cover many
    // block ends.
    ASSERT_GT(texts.size(), 100u);
    // Where the last name of each text ends.
    std::vector<const char16_t*> ends(texts.size());
    for (const auto& [handle, length] : stored) {
        const std::u16string_view name = names.View(handle, length);
        // Finds the text that contains the name from its first to its last character; a name split
        // over two blocks would be found in none.
        const auto text = std::find_if(texts.begin(), texts.end(), [&](std::u16string_view pText) {
            return name.data() >= pText.data() && name.data() + name.size() <= pText.data() + pText.size();
        });
        ASSERT_NE(text, texts.end());
        const auto end = &ends[static_cast<size_t>(text - texts.begin())];
        *end = std::max(*end, name.data() + name.size());
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        // Whatever follows the last name in a text must be zero, so a scan over the text meets no
        // leftover characters there.
        EXPECT_TRUE(std::all_of(ends[i], texts[i].data() + texts[i].size(), [](char16_t c) { return c == 0; }))
            << "block " << i;
        // Only the last text may be shorter than a block, as it is still being filled.
        if (i + 1 < texts.size()) {
            EXPECT_EQ(texts[i].size(), names.BlockLength());
        }
    }
}

TEST(AutoObjectDictionaryTest, MakesAnEmptyValueForAnAbsentKey)
{
    TSubFolderDictionary subFolders;
    // Find doesn't create anything, while the index operator in the next line makes an empty value
    // for the key.
    EXPECT_EQ(subFolders.Find(5), nullptr);
    EXPECT_TRUE(subFolders[5].empty());
    subFolders[5].push_back(30);
    subFolders.GetItem(5).push_back(31);
    EXPECT_EQ(subFolders.GetItem(5), (std::vector<int64_t>{30, 31}));
    // Repeated access works on the same value and adds no further keys.
    EXPECT_EQ(subFolders.Count(), 1u);
}

/// The memory the process has committed (its private bytes).
size_t CommittedBytes()
{
    // The call takes the shorter basic structure, hence the cast; the size passed with it shows
    // that the extended one is meant.
    PROCESS_MEMORY_COUNTERS_EX counters{};
    ::GetProcessMemoryInfo(::GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                           sizeof(counters));
    // For a process, this field is its commit charge in bytes.
    return counters.PagefileUsage;
}

TEST(FileDictionaryTest, AMillionEntriesStayWithinTheirMemoryBudget)
{
    // Taken before the dictionaries exist, so the difference later on is what they hold.
    const size_t before = CommittedBytes();
    // Names of 20 characters on average, 8% folders, scattered as a table read in record order scatters them.
    constexpr int entries = 1'000'000;
    // 8% of a million is 80,000 folders, which leaves 920,000 files.
    constexpr int folderCount = entries * 8 / 100;
    std::mt19937 random(42);
    std::uniform_int_distribution<int> length(8, 32);
    std::uniform_int_distribution<int> folderOf(0, folderCount - 1);
    TFileDictionary files(folderCount);
    TFolderDictionary folders(folderCount);
    std::u16string name;
    for (int record = 0; record < entries; ++record) {
        name.assign(static_cast<size_t>(length(random)), u'a' + static_cast<char16_t>(record % 26));
        // Parents are drawn from 1000 to 80999, the same numbers that the folders get as records,
        // so every file lies in a folder that exists.
        const int64_t parent = 1000 + folderOf(random);
        if (record < folderCount)
            folders.Add(Folder(parent, name, 1000 + record));
        else
            files.Add(Item(parent, name, 1000 + record));
    }
    // Lays the lists out anew before the measurement, so the budget applies to the compacted
    // state.
    files.Compact();
    const double perEntry = static_cast<double>(CommittedBytes() - before) / entries;
    // The budget covers the name too, which takes 40 bytes on average at 20 characters of two
    // bytes.
    EXPECT_LE(perEntry, 128.0);
    // The dictionaries' own figure may be at most a tenth above the measured memory; a lower
    // figure isn't caught here.
    EXPECT_LE(static_cast<double>(files.AllocatedBytes() + folders.AllocatedBytes()) / entries, perEntry * 1.1)
        << "the dictionaries' own account of their memory is near the truth";
    EXPECT_EQ(files.FileCount(), static_cast<uint64_t>(entries - folderCount));
}

} // namespace
} // namespace zub
