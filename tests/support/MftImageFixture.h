// What the tests of the volume images share: an owner that records what an image asks of it, a fill on a worker
// while the test's main thread serves it, and the image's content as paths.
#pragma once

#include "ntfs/index/MftImage.h"

#include <map>
#include <string>
#include <vector>

namespace zub::test {

/// Keeps the item counts and records the timer switches an image asks for.
class TFakeImageOwner : public IMftImageOwner {
public:
    bool TryGetCount(const std::wstring& pDriveName, int64_t& pCount) const override;
    void SetCount(const std::wstring& pDriveName, int64_t pCount) override { Counts[pDriveName] = pCount; }
    void SetImageRefreshTimerEnabled(const std::wstring&, bool pEnabled) override { TimerSwitches.push_back(pEnabled); }

    std::map<std::wstring, int64_t> Counts;
    std::vector<bool> TimerSwitches;
};

/// Fills the image on a thread of its own and serves the main-thread calls of its end until it is done.
void FillOnWorker(IMftImage& pImage, const ITerminate* pStop = nullptr);

/// Every entry of the image by path: folders with a trailing "\" and size 0, files with their size. Entries whose
/// folders do not lead to the root are listed under "?" and their record number.
std::map<std::wstring, int64_t> ImageListing(const IMftImage& pImage);
/// Every entry below pFolder (a path with trailing "\") with its record number, the path in upper case. An entry of
/// that folder whose chain is broken has no path there and so is missing.
std::map<std::wstring, int64_t> ImageRecords(const IMftImage& pImage, const std::wstring& pFolder);
/// The record of the folder pPath (with trailing "\"), or -1.
int64_t RecordOf(const IMftImage& pImage, const std::wstring& pPath);

} // namespace zub::test
