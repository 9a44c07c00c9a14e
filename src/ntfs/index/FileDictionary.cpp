/*
 * Keeps each folder's files as a singly linked chain of slot numbers through shared blocks, with
 * the chain's ends, count and stamp held in a record map. Adding stores the name, takes a slot and
 * appends it; look-ups walk the chain by name, and removal puts the slot on a free chain for
 * reuse. A list that is changed but kept gets a new stamp, which turns places taken by Locate
 * stale. Compact renumbers the slots so that every chain becomes an unbroken run. Heads may move
 * when one is added or erased, so no head pointer may be kept across those calls.
 */
#include "ntfs/index/FileDictionary.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/TextCase.h"

#include <atomic>
#include <new>

namespace zub {

// Steps from the first entry at every call, so a loop over indexes costs quadratic time; use the
// iterators to visit the whole list.
TFileItem TFileListView::operator[](size_t pIndex) const
{
    // Past the last entry the iterator holds cNone, which is no slot that could be read.
    if (pIndex >= fCount)
        throw EListError(L"Argument out of range");
    auto position = begin();
    for (size_t step = 0; step < pIndex; ++step)
        ++position;
    return *position;
}

TFileDictionary::TFileDictionary(int pCapacity)
{
    // Only list heads get room here; entry blocks come with the first entries. A negative capacity
    // must not reach the cast, which would turn it into a huge size.
    if (pCapacity > 0)
        fLists.Reserve(static_cast<size_t>(pCapacity));
}

// Reuses the slot released last, before it takes a fresh one. The slot still holds old data, so
// the caller has to overwrite it.
uint32_t TFileDictionary::Allocate()
{
    if (fFreeSlots != TFileEntry::cNone) {
        const uint32_t index = fFreeSlots;
        fFreeSlots = Entry(index).fNext;
        return index;
    }
    // The number cNone ends every chain and therefore can never be handed out as a slot.
    if (fUsed == TFileEntry::cNone)
        throw std::bad_alloc();
    // A new block is due exactly when fUsed reaches a block boundary: with 2048 slots used and one
    // block, 2048 >> 11 is 1, equal to the block count. The count rises only after the block
    // exists, so a failed allocation changes nothing. Growing the vector moves the block pointers,
    // not the entries.
    if ((fUsed >> cBlockBits) == fBlocks.size())
        fBlocks.push_back(std::make_unique<TFileEntry[]>(cBlockSize));
    return fUsed++;
}

// The entry must already be out of its list: its fNext becomes the link of the free chain, so a
// caller that walks on has to read fNext beforehand.
void TFileDictionary::Release(uint32_t pIndex) noexcept
{
    TFileEntry& entry = Entry(pIndex);
    fNames.Release(entry.fName, entry.fNameLength);
    entry.fNext = fFreeSlots;
    fFreeSlots = pIndex;
}

uint64_t TFileDictionary::NewSerial() noexcept
{
    // One counter serves all dictionaries, so a place from one never matches another. It is raised
    // before use, so the first serial is 1 and 0 stays free to mean no place.
    static std::atomic<uint64_t> serials = 0;
    return ++serials;
}

void TFileDictionary::Append(TListHead& pHead, uint32_t pIndex) noexcept
{
    // The new slot need not follow the list's last one, so the list can't count as a run any
    // longer.
    EndLaidOut(pHead);
    // The slot may carry a link from the free chain or from a former list; it has to end here.
    Entry(pIndex).fNext = TFileEntry::cNone;
    if (pHead.Last == TFileEntry::cNone)
        pHead.First = pIndex;
    else
        Entry(pHead.Last).fNext = pIndex;
    pHead.Last = pIndex;
    ++pHead.Count;
    Touch(pHead);
}

void TFileDictionary::UnlinkAfter(TListHead& pHead, uint32_t pPrevious, uint32_t pIndex) noexcept
{
    EndLaidOut(pHead);
    const uint32_t next = Entry(pIndex).fNext;
    if (pPrevious == TFileEntry::cNone)
        pHead.First = next;
    else
        Entry(pPrevious).fNext = next;
    // When the only entry goes, next and pPrevious are both cNone, which leaves First and Last in
    // the state of an empty list.
    if (pHead.Last == pIndex)
        pHead.Last = pPrevious;
    --pHead.Count;
    Touch(pHead);
}

uint32_t TFileDictionary::Unlink(TListHead& pHead, int pFileIndex)
{
    // The cast makes a negative index huge, so one comparison covers both ends. It comes before
    // any change, so the list is untouched when this throws.
    if (static_cast<uint32_t>(pFileIndex) >= pHead.Count)
        throw EListError(L"Argument out of range");
    uint32_t previous = TFileEntry::cNone;
    uint32_t current = pHead.First;
    for (int step = 0; step < pFileIndex; ++step) {
        previous = current;
        current = Entry(current).fNext;
    }
    UnlinkAfter(pHead, previous, current);
    return current;
}

// The outputs are written only on a match; a caller that reads them after a miss must have set
// them itself. With duplicate names the earliest entry in the list wins.
bool TFileDictionary::Search(const TListHead& pHead, std::u16string_view pName, uint32_t& pSlot, uint32_t& pPrevious,
                             int& pPosition) const
{
    // Names equal ignoring ASCII case have the same length: the entry's length is compared before its name is read.
    const std::wstring_view name = AsWideText(pName);
    uint32_t previous = TFileEntry::cNone;
    int position = 0;
    for (uint32_t index = pHead.First; index != TFileEntry::cNone; index = Entry(index).fNext, ++position) {
        const TFileEntry& entry = Entry(index);
        if (entry.fNameLength == name.size() && SameText(AsWideText(entry.Name(fNames)), name)) {
            pSlot = index;
            pPrevious = previous;
            pPosition = position;
            return true;
        }
        previous = index;
    }
    return false;
}

void TFileDictionary::Add(const TMftItemData& pMftItemData)
{
    const uint32_t name = fNames.Store(pMftItemData.Name());
    // This reference stays good through Allocate and Append, as neither adds or drops a head.
    TListHead& head = HeadFor(pMftItemData.ParentMftRecordNumber());
    const uint32_t index = Allocate();
    // Overwrites the whole entry, link included, so Append has to come after it.
    Entry(index) = TFileEntry(pMftItemData, name);
    Append(head, index);
    ++fFileCount;
}

void TFileDictionary::AddOrSetValue(const TMftItemData& pMftItemData)
{
    if (!ContainsFile(pMftItemData.ParentMftRecordNumber(), pMftItemData.Name()))
        Add(pMftItemData);
}

uint32_t TFileDictionary::FindSlot(int64_t pParentMftRecordNumber, std::u16string_view pName) const
{
    const TListHead* head = Head(pParentMftRecordNumber);
    // Search leaves this alone on a miss, so cNone is then the answer.
    uint32_t slot = TFileEntry::cNone;
    uint32_t previous;
    int position;
    if (head)
        Search(*head, pName, slot, previous, position);
    return slot;
}

TFilePlace TFileDictionary::Locate(int64_t pParentMftRecordNumber, std::u16string_view pName) const
{
    TFilePlace place;
    TListHead* const head = Head(pParentMftRecordNumber);
    int position;
    // Dictionary is set only on a match, so a miss returns a place whose Found is false.
    if (head && Search(*head, pName, place.Slot, place.Previous, position)) {
        place.Dictionary = fSerial;
        place.Head = head;
        place.HeadsMoved = fLists.Moves();
        place.Parent = pParentMftRecordNumber;
        place.Stamp = head->Stamp;
        place.MftRecordNumber = Entry(place.Slot).MftRecordNumber();
    }
    return place;
}

void TFileDictionary::PrefetchEntries(int64_t pParentMftRecordNumber) const noexcept
{
    // An empty list has cNone as First, which the comparison with fUsed also turns away.
    const TListHead* head = Head(pParentMftRecordNumber);
    if (!head || head->First >= fUsed)
        return;
    // A list's entries mostly follow its first one; one added since its layout, often the one sought, lies apart.
    const auto* first = reinterpret_cast<const char*>(&Entry(head->First));
    // Four lines are 256 bytes, about three and a half entries of 72 bytes. A prefetch doesn't
    // fault, so the range may run past the end of a block.
    for (size_t line = 0; line < 4; ++line)
        __builtin_prefetch(first + line * 64);
    if (head->Last < fUsed)
        __builtin_prefetch(&Entry(head->Last));
}

void TFileDictionary::PrefetchPlace(const TFilePlace& pPlace, bool pDeep) const noexcept
{
    if (pPlace.Dictionary != fSerial || pPlace.Slot >= fUsed)
        return;
    // The deep pass reads the entry itself to learn where its name lies. It pays only after an
    // earlier shallow call has had time to bring the entry in.
    if (pDeep) {
        const TFileEntry& entry = Entry(pPlace.Slot);
        if (entry.fNameLength != 0)
            __builtin_prefetch(entry.Name(fNames).data());
        return;
    }
    if (pPlace.Head != nullptr && pPlace.HeadsMoved == fLists.Moves())
        __builtin_prefetch(pPlace.Head);
    __builtin_prefetch(&Entry(pPlace.Slot));
    // The comparison also skips cNone, the predecessor of a list's first entry.
    if (pPlace.Previous < fUsed)
        __builtin_prefetch(&Entry(pPlace.Previous));
}

void TFileDictionary::SetName(TListHead& pHead, TFileEntry& pEntry, std::u16string_view pName)
{
    // This comparison is exact, so a change of case alone still stores a new name. An identical
    // name returns early and leaves the list laid out.
    if (pEntry.Name(fNames) == pName)
        return;
    const uint32_t name = fNames.Store(pName);
    EndLaidOut(pHead);
    fNames.Release(pEntry.fName, pEntry.fNameLength);
    pEntry.fName = name;
    pEntry.fNameLength = static_cast<uint16_t>(pName.size());
}

void TFileDictionary::AddOrReplace(const TMftItemData& pMftItemData)
{
    TListHead* head = Head(pMftItemData.ParentMftRecordNumber());
    uint32_t index = TFileEntry::cNone;
    uint32_t previous;
    int position;
    if (!head || !Search(*head, pMftItemData.Name(), index, previous, position)) {
        Add(pMftItemData);
        return;
    }
    // Needed even when the name stays the same: the record number may change, and a place taken
    // before holds the old one.
    Touch(*head);
    TFileEntry& entry = Entry(index);
    // The search ignores ASCII case, so the entry found as "readme" takes the new spelling
    // "README" here. The replacement below is then built on the name's new position.
    SetName(*head, entry, pMftItemData.Name());
    const TFileEntry replaced(pMftItemData, entry.fName);
    // The assignment overwrites the link as well; without this copy the rest of the list would be
    // cut off.
    const uint32_t next = entry.fNext;
    entry = replaced;
    entry.fNext = next;
}

// Doesn't look whether pNewName is already in the list; of two equal names, look-ups find the
// earlier one.
bool TFileDictionary::RenameFile(int64_t pParentMftRecordNumber, std::u16string_view pOldName,
                                 std::u16string_view pNewName)
{
    TListHead* head = Head(pParentMftRecordNumber);
    uint32_t index = TFileEntry::cNone;
    uint32_t previous;
    int position;
    if (!head || !Search(*head, pOldName, index, previous, position))
        return false;
    SetName(*head, Entry(index), pNewName);
    Touch(*head);
    return true;
}

int TFileDictionary::GetFileIndex(int64_t pParentMftRecordNumber, std::u16string_view pName) const
{
    int64_t mftRecordNumber;
    return GetFileIndex(pParentMftRecordNumber, pName, mftRecordNumber);
}

int TFileDictionary::GetFileIndex(int64_t pParentMftRecordNumber, std::u16string_view pName,
                                  int64_t& pMftRecordNumber) const
{
    pMftRecordNumber = -1;
    const TListHead* head = Head(pParentMftRecordNumber);
    uint32_t slot;
    uint32_t previous;
    int position;
    if (!head || !Search(*head, pName, slot, previous, position))
        return -1;
    pMftRecordNumber = Entry(slot).MftRecordNumber();
    return position;
}

bool TFileDictionary::RemoveFile(int64_t pParentMftRecordNumber, int pFileIndex, bool pRemoveEmptyFileLists)
{
    TListHead* head = Head(pParentMftRecordNumber);
    if (!head || pFileIndex < 0)
        return false;
    // Unlink throws for an index past the list, before the release and the count below are
    // reached.
    Release(Unlink(*head, pFileIndex));
    // The count is read before the head is erased; afterwards the pointer may refer to another
    // folder's head.
    if (pRemoveEmptyFileLists && head->Count == 0)
        EraseHead(pParentMftRecordNumber);
    --fFileCount;
    return true;
}

bool TFileDictionary::RemoveFile(int64_t pParentMftRecordNumber, std::u16string_view pFileName,
                                 bool pRemoveEmptyFileLists)
{
    return RemoveFile(pParentMftRecordNumber, pFileName, TFilePlace{}, pRemoveEmptyFileLists);
}

bool TFileDictionary::RemoveFile(int64_t pParentMftRecordNumber, std::u16string_view pFileName,
                                 const TFilePlace& pPlace, bool pRemoveEmptyFileLists)
{
    // The place's list head, while no head has moved since it was taken, spares the look-up of the folder's list: on
    // a large volume that look-up is a fetch from memory that no cache holds.
    const bool samePlace = pPlace.Found() && pPlace.Dictionary == fSerial;
    // The stored pointer may be followed only if no head has moved and the folder is the same.
    // Otherwise the head is looked up again, and the place can still serve, because the stamp is
    // compared with the head found either way.
    TListHead* const found = samePlace && pPlace.Head != nullptr && pPlace.HeadsMoved == fLists.Moves() &&
                                     pPlace.Parent == pParentMftRecordNumber
                                 ? pPlace.Head
                                 : Head(pParentMftRecordNumber);
    if (!found)
        return false;
    TListHead& head = *found;
    uint32_t slot = TFileEntry::cNone;
    uint32_t previous = TFileEntry::cNone;
    int position;
    // A place from an unchanged list still holds the entry it found; the name and record are checked all the same.
    const bool placed = samePlace && pPlace.Stamp == head.Stamp && pPlace.Slot < fUsed &&
                        Entry(pPlace.Slot).MftRecordNumber() == pPlace.MftRecordNumber &&
                        Entry(pPlace.Slot).fNameLength == pFileName.size() &&
                        SameText(AsWideText(Entry(pPlace.Slot).Name(fNames)), AsWideText(pFileName));
    // An equal stamp means the chain is unchanged, so the stored predecessor is still right and no
    // walk is needed. Stamps come from one counter for the whole dictionary, so different lists
    // don't share one.
    if (placed) {
        slot = pPlace.Slot;
        previous = pPlace.Previous;
    } else if (!Search(head, pFileName, slot, previous, position))
        return false;
    UnlinkAfter(head, previous, slot);
    Release(slot);
    if (pRemoveEmptyFileLists && head.Count == 0)
        EraseHead(pParentMftRecordNumber);
    --fFileCount;
    return true;
}

// Relinks the same slot instead of copying the entry, so FileCount stays as it is. When nothing is
// found, no list is made for the new parent.
void TFileDictionary::MoveFile(int64_t pOldParentMftRecordNumber, int64_t pNewParentMftRecordNumber,
                               std::u16string_view pName, std::u16string_view pNewName)
{
    // Room for the new list first, so that making it moves no head, the old one included.
    fLists.Reserve(fLists.Size() + 1);
    TListHead* const oldHead = Head(pOldParentMftRecordNumber);
    uint32_t index;
    uint32_t previous;
    int position;
    if (!oldHead || !Search(*oldHead, pName, index, previous, position))
        return;
    // Store the new name first: should that fail, the entry has not moved.
    const uint32_t newName = pNewName.empty() ? 0 : fNames.Store(pNewName);
    // With both parents equal this is the same head as oldHead. The entry is then unlinked and
    // appended to its own list, which simply puts it last: 4, 7, 9 becomes 4, 9, 7 when 7 is
    // moved.
    TListHead& newHead = HeadFor(pNewParentMftRecordNumber);
    // The old list's node stays where it is while another is added.
    UnlinkAfter(*oldHead, previous, index);
    TFileEntry& entry = Entry(index);
    if (!pNewName.empty()) {
        fNames.Release(entry.fName, entry.fNameLength);
        entry.fName = newName;
        entry.fNameLength = static_cast<uint16_t>(pNewName.size());
    }
    Append(newHead, index);
}

// The view copies the first slot and the count, so it doesn't follow later changes to the head. A
// folder with an empty list gives an empty view, not nullopt.
std::optional<TFileListView> TFileDictionary::Find(int64_t pParentMftRecordNumber) const
{
    const TListHead* head = Head(pParentMftRecordNumber);
    if (!head)
        return std::nullopt;
    return TFileListView(*this, head->First, head->Count);
}

bool TFileDictionary::Remove(int64_t pParentMftRecordNumber)
{
    TListHead* const head = Head(pParentMftRecordNumber);
    if (!head)
        return false;
    // Also an empty list, which releases no entry, is no longer laid out.
    EndLaidOut(*head);
    for (uint32_t index = head->First; index != TFileEntry::cNone;) {
        // Release reuses fNext for the free chain, so the successor has to be read first.
        const uint32_t next = Entry(index).fNext;
        Release(index);
        index = next;
    }
    fFileCount -= head->Count;
    EraseHead(pParentMftRecordNumber);
    return true;
}

void TFileDictionary::Clear() noexcept
{
    fLists.Clear();
    fLaidOutLists = {};
    fLaidOutCount = 0;
    fBlocks.clear();
    fUsed = 0;
    fFreeSlots = TFileEntry::cNone;
    fNames.Clear();
    fFileCount = 0;
    // Slots are handed out from 0 again, so old places could point at unrelated entries; the new
    // serial rules them out.
    Renumber();
}

// Works in three steps: number the live entries in list order, swap them into those slots, then
// copy the names in slot order. Every slot number may change, so all earlier places and views
// become invalid.
void TFileDictionary::Compact()
{
    // Each live entry's place in the new order: the lists one after the other, each in its own order.
    std::vector<uint32_t> destination(fUsed, TFileEntry::cNone);
    uint32_t next = 0;
    for (auto [parent, head] : fLists) {
        const uint32_t first = next;
        for (uint32_t index = head.First; index != TFileEntry::cNone; index = Entry(index).fNext)
            destination[index] = next++;
        head.First = head.Count == 0 ? TFileEntry::cNone : first;
        head.Last = head.Count == 0 ? TFileEntry::cNone : next - 1;
    }
    // Every swap puts one entry in its place; a freed slot ends its cycle.
    for (uint32_t index = 0; index < fUsed; ++index)
        while (destination[index] != TFileEntry::cNone && destination[index] != index) {
            const uint32_t target = destination[index];
            std::swap(Entry(index), Entry(target));
            std::swap(destination[index], destination[target]);
        }
    destination = {};
    // The swaps carried the old links along, so they are rewritten from the runs: First 3 and Last
    // 5 give 3 to 4, 4 to 5 and 5 to cNone.
    for (const auto [parent, head] : fLists)
        for (uint32_t index = head.First; index != TFileEntry::cNone && index <= head.Last; ++index)
            Entry(index).fNext = index == head.Last ? TFileEntry::cNone : index + 1;
    fUsed = next;
    fFreeSlots = TFileEntry::cNone;
    // Rounds up to whole blocks: 2049 entries keep two, none keep none. Allocate relies on this
    // match between fUsed and the number of blocks.
    fBlocks.resize((size_t{fUsed} + cBlockSize - 1) >> cBlockBits);
    // The names follow in the same order, so that a pass over the lists reads them one after the other instead of
    // wherever the fill met them.
    TNameBlocks names;
    for (uint32_t index = 0; index < fUsed; ++index) {
        TFileEntry& entry = Entry(index);
        entry.fName = names.Store(entry.Name(fNames));
    }
    // Must run while the entries already refer to the new names, and so takes them from there
    // rather than from fNames.
    NoteLaidOut(names);
    fNames = std::move(names);
    Renumber();
}

void TFileDictionary::NoteLaidOut(const TNameBlocks& pNames)
{
    std::vector<TLaidOutList> lists;
    lists.reserve(fLists.Size());
    for (auto [parent, head] : fLists) {
        // The index is taken before the push, so it equals the position the list is about to get.
        head.LaidOut = static_cast<uint32_t>(lists.size());
        TLaidOutList list{parent, head.First, head.Count, {}};
        if (head.Count != 0) {
            const TFileEntry& first = Entry(head.First);
            const TFileEntry& last = Entry(head.Last);
            // The ends must lie in order within one block for a single view to span them. With the
            // first name at 100 and the last at 130, 5 characters long, the view covers 35
            // characters from 100.
            if (first.fNameLength != 0 && last.fNameLength != 0 && last.fName >= first.fName &&
                (first.fName >> pNames.BlockBits()) == (last.fName >> pNames.BlockBits()))
                list.Names =
                    AsWideText({first.Name(pNames).data(), last.fName - first.fName + size_t{last.fNameLength}});
        }
        lists.push_back(list);
    }
    fLaidOutLists = std::move(lists);
    fLaidOutCount = fLaidOutLists.size();
}

const TFileDictionary::TLaidOutList* TFileDictionary::LaidOut(int64_t pParentMftRecordNumber) const noexcept
{
    const TListHead* head = Head(pParentMftRecordNumber);
    return head ? LaidOutAt(*head) : nullptr;
}

size_t TFileDictionary::AllocatedBytes() const noexcept
{
    // Counts blocks in full, so a single entry already adds 144 KiB, and released slots stay in
    // the sum until Compact or Clear drops their blocks.
    return fNames.AllocatedBytes() + fLists.AllocatedBytes() + fBlocks.size() * cBlockSize * sizeof(TFileEntry) +
           fLaidOutLists.capacity() * sizeof(TLaidOutList);
}

// Unlike RemoveFile, answers an index past the list with false instead of throwing.
bool TFileDictionary::SetFileAttributes(int64_t pParentMftRecordNumber, int pFileIndex, TAttributes pAttributes)
{
    TListHead* const head = Head(pParentMftRecordNumber);
    if (!head || pFileIndex < 0 || static_cast<uint32_t>(pFileIndex) >= head->Count)
        return false;
    uint32_t current = head->First;
    for (int step = 0; step < pFileIndex; ++step)
        current = Entry(current).fNext;
    Entry(current).fAttributes = pAttributes;
    // The entry keeps its slot and name, so the list stays laid out; only places taken before turn
    // stale.
    Touch(*head);
    return true;
}

} // namespace zub
