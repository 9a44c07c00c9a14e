// Collects the lines of the message channel while it lives, for tests of what a routine reports.
#pragma once

#include "foundation/messages/MessageManager.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zub {

struct TCapturedMessages : IMessageHandler {
    TCategories fNone;
    std::vector<std::pair<TMessageLevel, std::wstring>> fLines;
    const TCategories& GetCategories() const override { return fNone; }
    TMessageLevel GetMessageLevel() const override { return TMessageLevel::mlDebug; }
    void SetCategories(const TCategories&) override {}
    void SetMessageLevel(TMessageLevel) override {}
    void Write(const std::wstring& pMessage, const std::wstring&, TMessageLevel pLevel, const std::wstring&) override
    {
        fLines.emplace_back(pLevel, pMessage);
    }
};

/// Registers a TCapturedMessages with the message channel for its lifetime.
struct TCapture {
    TCapture() { TMessageManager::Enregister(fHandler); }
    ~TCapture() { TMessageManager::Deregister(fHandler); }
    TCapture(const TCapture&) = delete;
    TCapture& operator=(const TCapture&) = delete;
    std::shared_ptr<TCapturedMessages> fHandler = std::make_shared<TCapturedMessages>();
};

} // namespace zub
