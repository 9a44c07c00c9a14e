/*
 * Holds four replaceable callbacks through which file routines reach higher layers without
 * depending on them. Each lives in a function-local static behind an accessor that its setter and
 * its caller share. Nothing locks these objects, so installing must be over before other threads
 * make calls.
 */
#include "foundation/files/FileHooks.h"

#include "platform/runtime/WinApi.h"

namespace zub {

namespace {

constexpr std::wstring_view cConfirmDeleteTitle = L"Confirm Delete Operation";
constexpr std::wstring_view cConfirmDeleteText = L"You are trying to delete all content on drive \"%s\"!";
constexpr std::wstring_view cConfirmDeleteQuestion = L"Are you sure you want to proceed?";

TConfirmRootDeletion& Confirmation()
{
    // Built on first use, so a setter that runs during static initialisation already finds a
    // finished object.
    static TConfirmRootDeletion confirm;
    return confirm;
}

std::function<void()>& BackupPrivilegeRequest()
{
    static std::function<void()> request;
    return request;
}

std::function<void(uint32_t)>& Wait()
{
    static std::function<void(uint32_t)> wait;
    return wait;
}

TShadowCopyTest& ShadowCopyTest()
{
    static TShadowCopyTest test;
    return test;
}

} // namespace

void SetShadowCopyTest(TShadowCopyTest pTest)
{
    ShadowCopyTest() = std::move(pTest);
}

bool ContainsShadowCopy(const std::wstring& pShadowCopyRoot, const std::wstring& pPath)
{
    const TShadowCopyTest& test = ShadowCopyTest();
    return test && test(pShadowCopyRoot, pPath);
}

void SetFileRoutineWait(std::function<void(uint32_t)> pWait)
{
    Wait() = std::move(pWait);
}

void WaitInFileRoutine(uint32_t pMilliseconds)
{
    if (const std::function<void(uint32_t)>& wait = Wait())
        wait(pMilliseconds);
    else
        Sleep(pMilliseconds);
}

void SetBackupPrivilegeRequest(std::function<void()> pRequest)
{
    BackupPrivilegeRequest() = std::move(pRequest);
}

void RequestBackupPrivilege()
{
    if (const std::function<void()>& request = BackupPrivilegeRequest())
        request();
}

void SetRootDeletionConfirmation(TConfirmRootDeletion pConfirm)
{
    Confirmation() = std::move(pConfirm);
}

bool ConfirmRootDeletion(std::wstring_view pRoot)
{
    const TConfirmRootDeletion& confirm = Confirmation();
    // With nobody to ask, the answer has to be No, or a root would be emptied unasked.
    if (!confirm)
        return false;
    std::wstring text(cConfirmDeleteText);
    // The placeholder gives way to the root, so the text reads, for example, on drive "D:\".
    text.replace(text.find(L"%s"), 2, pRoot);
    return confirm(cConfirmDeleteTitle, text + L"\r\n\r\n" + std::wstring(cConfirmDeleteQuestion));
}

} // namespace zub
