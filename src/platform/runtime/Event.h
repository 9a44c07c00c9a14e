// Multicast events: any number of handlers, each held by the subscriber's token and removed with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zub {

namespace event_detail {

/// What a subscription needs of its event, independent of the event's arguments.
class THandlerList {
public:
    virtual ~THandlerList() = default;
    virtual void Remove(uint64_t pId) noexcept = 0;
};

} // namespace event_detail

/// Keeps one handler subscribed while it lives. Outliving its event is fine.
class [[nodiscard]] TSubscription {
public:
    TSubscription() noexcept = default;
    TSubscription(std::weak_ptr<event_detail::THandlerList> pList, uint64_t pId) noexcept
        : fList(std::move(pList)), fId(pId)
    {
    }
    TSubscription(TSubscription&& pOther) noexcept : fList(std::move(pOther.fList)), fId(std::exchange(pOther.fId, 0))
    {
    }
    TSubscription& operator=(TSubscription&& pOther) noexcept
    {
        if (this != &pOther) {
            Reset();
            fList = std::move(pOther.fList);
            fId = std::exchange(pOther.fId, 0);
        }
        return *this;
    }
    ~TSubscription() { Reset(); }

    /// Unsubscribes now.
    void Reset() noexcept
    {
        if (const auto list = fList.lock())
            list->Remove(fId);
        fList.reset();
        fId = 0;
    }
    explicit operator bool() const noexcept { return fId != 0 && !fList.expired(); }

private:
    std::weak_ptr<event_detail::THandlerList> fList;
    uint64_t fId = 0;
};

/// An event with any number of handlers, called in the order they subscribed. A handler may unsubscribe itself or
/// others, subscribe new ones (called from the next raise on) or destroy the event while it runs. Not thread-safe:
/// an event belongs to the thread of its owner, normally the main thread.
template <class... TArgs>
class TEvent {
public:
    using THandler = std::function<void(TArgs...)>;

    TEvent() : fList(std::make_shared<TList>()) {}
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;

    TSubscription Subscribe(THandler pHandler)
    {
        const uint64_t id = ++fList->LastId;
        fList->Entries.push_back({id, std::make_shared<const THandler>(std::move(pHandler))});
        return TSubscription(fList, id);
    }

    /// Calls every handler subscribed when the raise began and still subscribed when its turn comes.
    void operator()(TArgs... pArgs) const
    {
        const std::shared_ptr<TList> list = fList; // the event may be destroyed by a handler
        const std::vector<TEntry> snapshot = list->Entries;
        for (const TEntry& entry : snapshot)
            if (list->Contains(entry.Id) && *entry.Handler)
                (*entry.Handler)(pArgs...);
    }

    bool Empty() const noexcept { return fList->Entries.empty(); }
    size_t Count() const noexcept { return fList->Entries.size(); }

private:
    struct TEntry {
        uint64_t Id;
        std::shared_ptr<const THandler> Handler;
    };
    struct TList : event_detail::THandlerList {
        std::vector<TEntry> Entries;
        uint64_t LastId = 0;
        void Remove(uint64_t pId) noexcept override
        {
            std::erase_if(Entries, [pId](const TEntry& pEntry) { return pEntry.Id == pId; });
        }
        bool Contains(uint64_t pId) const noexcept
        {
            for (const TEntry& entry : Entries)
                if (entry.Id == pId)
                    return true;
            return false;
        }
    };

    std::shared_ptr<TList> fList;
};

} // namespace zub
