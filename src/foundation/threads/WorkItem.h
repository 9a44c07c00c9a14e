// One piece of work that a worker of the pool runs, with the tags and the class filter by which its owner finds and
// cancels it again.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

namespace zub {

/// Pointer-sized tags; 0 means "no tag" in every filter.
using TWorkItemTag = intptr_t;

class IWorkItem {
public:
    virtual ~IWorkItem() = default;
    /// The method the pool runs synchronised with the main thread after DoWork; empty when there is none.
    virtual std::function<void()> GetOnWorkDone() = 0;
    virtual TWorkItemTag GetTag() const = 0;
    virtual TWorkItemTag GetGroupTag() const = 0;
    /// Runs on a worker thread.
    virtual void DoWork() = 0;
    /// Asks the work to stop; called from any thread.
    virtual void Terminate() = 0;
    virtual void SetPause(bool pValue) = 0;
    /// The class of the implementing object.
    virtual std::type_index ClassType() const { return typeid(*this); }
};

using TWorkItemRef = std::shared_ptr<IWorkItem>;

/// A class filter for work items: "any" by default, or one class, matched with or without its descendants.
class TWorkItemClass {
public:
    TWorkItemClass() = default;

    template <class T>
    static TWorkItemClass Of()
    {
        return TWorkItemClass(typeid(T),
                              [](const IWorkItem& pItem) { return dynamic_cast<const T*>(&pItem) != nullptr; });
    }

    bool IsAny() const noexcept { return !fIsOrDescends; }
    /// The item's class is this class or descends from it; always true for "any".
    bool Matches(const IWorkItem& pItem) const { return !fIsOrDescends || fIsOrDescends(pItem); }
    /// The item's class is exactly this class; always true for "any".
    bool MatchesExactly(const IWorkItem& pItem) const { return !fIsOrDescends || pItem.ClassType() == *fType; }

private:
    TWorkItemClass(const std::type_info& pType, std::function<bool(const IWorkItem&)> pIsOrDescends)
        : fType(&pType), fIsOrDescends(std::move(pIsOrDescends))
    {
    }
    const std::type_info* fType = nullptr;
    std::function<bool(const IWorkItem&)> fIsOrDescends;
};

/// The filters of a look-up or cancellation: 0 tags and the "any" class match every item.
struct TWorkItemFilter {
    TWorkItemTag Tag = 0;
    TWorkItemTag GroupTag = 0;
    TWorkItemClass Class;

    bool IsEmpty() const noexcept { return Tag == 0 && GroupTag == 0 && Class.IsAny(); }
    /// Queued items: the class filter also takes descendants.
    bool Matches(const IWorkItem& pItem) const;
    /// Running items: the class must be exactly the filter's.
    bool MatchesExactly(const IWorkItem& pItem) const;
};

/// The base of every work item: tags, a terminate flag that the work polls, a pause flag and a main-thread
/// completion handler.
class TBasicWorkItem : public IWorkItem {
public:
    TBasicWorkItem() = default;
    TBasicWorkItem(const TBasicWorkItem&) = delete;
    TBasicWorkItem& operator=(const TBasicWorkItem&) = delete;

    std::function<void()> GetOnWorkDone() override { return fOnWorkDone; }
    TWorkItemTag GetTag() const override { return fTag; }
    TWorkItemTag GetGroupTag() const override { return fGroupTag; }
    void Terminate() override { fTerminated = true; }
    void SetPause(bool pValue) override { fPaused = pValue; }

    TWorkItemTag Tag() const noexcept { return fTag; }
    void SetTag(TWorkItemTag pValue) noexcept { fTag = pValue; }
    TWorkItemTag GroupTag() const noexcept { return fGroupTag; }
    void SetGroupTag(TWorkItemTag pValue) noexcept { fGroupTag = pValue; }
    bool Paused() const noexcept { return fPaused; }

    /// Waits in 100 ms steps while the item is paused and not terminated, then tells whether it is terminated.
    /// For the worker only: on the main thread the wait would freeze the window while the worker waits there.
    bool Terminated() const;
    /// Whether termination was asked, without waiting; what completion handlers on the main thread read.
    bool TerminateRequested() const noexcept { return fTerminated; }

    /// The main-thread completion handler, called with the item. Setting it makes it the work-done method;
    /// clearing it clears the work-done method too.
    using TOnTerminate = std::function<void(TBasicWorkItem&)>;
    const TOnTerminate& OnTerminate() const noexcept { return fOnTerminate; }
    void SetOnTerminate(TOnTerminate pHandler);

protected:
    /// Descendants may set their own work-done method.
    void SetOnWorkDone(std::function<void()> pMethod) { fOnWorkDone = std::move(pMethod); }

private:
    std::atomic<bool> fPaused = false;
    std::function<void()> fOnWorkDone;
    TOnTerminate fOnTerminate;
    TWorkItemTag fTag = 0;
    TWorkItemTag fGroupTag = 0;
    std::atomic<bool> fTerminated = false;
};

} // namespace zub
