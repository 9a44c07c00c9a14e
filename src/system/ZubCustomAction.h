// The base of the maker's actions: they serve any target, and do their work after the inherited execution.
#pragma once

#include "platform/widgets/Action.h"

namespace zub {

class TZubCustomAction : public TAction {
public:
    using TAction::TAction;

    virtual bool HandlesTarget(void* /*pTarget*/) const { return true; }
    /// The action's own work for pTarget.
    virtual void ExecuteTarget(void* pTarget) = 0;
    /// A disabled action does nothing; otherwise the inherited execution (a handler or the forms), then
    /// ExecuteTarget for the target.
    bool Execute() override
    {
        if (!Enabled())
            return false;
        TAction::Execute();
        ExecuteTarget(Target());
        return true;
    }
};

} // namespace zub
