#include "ntfs/index/MixedFileSystemEnumerator.h"

#include "enumerators/HierarchicalEnumeratorFactory.h"
#include "foundation/drives/Drive.h"
#include "foundation/process/Privileges.h"
#include "foundation/text/Path.h"
#include "ntfs/index/HierarchicalMftEnumerator.h"
#include "ntfs/volume/BaseMftEnumerator.h"

namespace zub {

namespace {

constexpr DWORD cFillWaitMs = 50;

bool Has(const THierarchicalEnumeratorOptions& pOptions, THierarchicalEnumeratorFlag pFlag) noexcept
{
    return pOptions.Flags.Contains(pFlag);
}

} // namespace

TMixedFileSystemEnumerator::TMixedFileSystemEnumerator(std::wstring_view pPath, THierarchicalEnumeratorOptions pOptions,
                                                       bool pFillStorage)
    : TFileSystemEnumerator(pPath, pOptions), fDrive(TPath::IncludeTrailingPathDelimiter(TPath::GetDrive(pPath)))
{
    TPrivilege::GetBackupPrivilege();
    if (!pFillStorage)
        return;
    TMftStorage::Pool();
    TerminateWorkItems(fDrive);
    auto storage = TMftStorage::Create(fDrive, pOptions.Flags);
    fMftStorage = storage;
    storage->Fill(true);
}

TMixedFileSystemEnumerator::TMixedFileSystemEnumerator(TChildKey, TMixedFileSystemEnumerator& pParent)
    : TFileSystemEnumerator(pParent.GetFullPath() + L"\\", pParent.Options()), fDrive(pParent.fDrive),
      fMftStorage(pParent.fMftStorage)
{
    InheritWalk(pParent);
}

IHierarchicalEnumeratorRef TMixedFileSystemEnumerator::CreateForPath(std::wstring_view pPath,
                                                                     THierarchicalEnumeratorOptions pOptions)
{
    if (Has(pOptions, THierarchicalEnumeratorFlag::heoNoRecursive) ||
        Has(pOptions, THierarchicalEnumeratorFlag::heoLegacy) ||
        !Has(pOptions, THierarchicalEnumeratorFlag::heoUseBackupPrivilege) || !IsDriveRoot(pPath, true) ||
        !IsNtfsDrive(pPath) || !IsMftAccessible(pPath) || !TMft::HasSufficientMemory(pPath))
        return nullptr;
    return std::make_shared<TMixedFileSystemEnumerator>(pPath, pOptions, true);
}

void TMixedFileSystemEnumerator::TerminateWorkItems(std::wstring_view pDrive)
{
    if (pDrive.empty() || !TMftStorage::HasPool())
        return;
    TMftStorage::Pool().TerminateWorkItems(static_cast<TWorkItemTag>(pDrive.front()), 0,
                                           TWorkItemClass::Of<TMftStorageWorkItem>());
}

TStorageState TMixedFileSystemEnumerator::StorageState()
{
    if (!fMftStorage)
        return TStorageState::ssNone;
    TStorageState state = fMftStorage->GetState();
    if (state != TStorageState::ssEmpty && state != TStorageState::ssFilling)
        return state;
    // A fill removed from the queue never runs: without this the walk would wait at every step to its end.
    if (const auto* storage = dynamic_cast<const TMftStorage*>(fMftStorage.get()); storage && !storage->FillPending()) {
        state = fMftStorage->GetState();
        if (state == TStorageState::ssEmpty || state == TStorageState::ssFilling) {
            fMftStorage->SetState(TStorageState::ssFailed);
            state = TStorageState::ssFailed;
        }
    }
    return state;
}

bool TMixedFileSystemEnumerator::Next()
{
    const TStorageState state = StorageState();
    if (state == TStorageState::ssEmpty || state == TStorageState::ssFilling)
        Sleep(cFillWaitMs);
    return TFileSystemEnumerator::Next();
}

IHierarchicalEnumeratorRef TMixedFileSystemEnumerator::GetChildHierachicalEnumerator()
{
    if (!IsFolder())
        return nullptr;
    switch (StorageState()) {
    case TStorageState::ssEmpty:
    case TStorageState::ssFilling:
        if (!IsLink())
            return std::make_shared<TMixedFileSystemEnumerator>(TChildKey{}, *this);
        return CanEnterFolder() ? CreateChild(*this) : nullptr;
    case TStorageState::ssFilled:
        if (!IsLink() || !FollowLinks()) {
            THierarchicalEnumeratorOptions options = Options();
            options.Flags.Exclude(THierarchicalEnumeratorFlag::heoNoCaching);
            return THierarchicalMftEnumerator::CreateForFolder(fMftStorage, GetFullPath(), WalkRootPath(), options);
        }
        return CanEnterFolder() ? CreateChild(*this) : nullptr;
    case TStorageState::ssFailed:
        return TFileSystemEnumerator::GetChildHierachicalEnumerator();
    case TStorageState::ssNone:
        break;
    }
    return nullptr;
}

void RegisterMixedFileSystemEnumerator()
{
    THierarchicalEnumeratorFactory::RegisterEnumerator(
        {std::wstring(TMixedFileSystemEnumerator::cClassName), nullptr, TMixedFileSystemEnumerator::CreateForPath},
        true);
}

} // namespace zub
