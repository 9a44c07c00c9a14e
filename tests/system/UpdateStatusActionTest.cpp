/*
 * Checks how status updates travel from TUpdateStatusAction::Trigger to the application's action
 * handler. The fixture installs a handler that copies each update into fSeen, together with
 * whether it ran on the main thread. Triggered on the main thread, an update arrives before the
 * call returns; from a worker it waits until RunPending runs on the main thread.
 */
#include "system/UpdateStatusAction.h"
#include "options/OptionsHooks.h"
#include "platform/runtime/MainThread.h"
#include "platform/widgets/Application.h"

#include <gtest/gtest.h>

#include <thread>

namespace zub {
namespace {

/// Records the status updates that reach the application, and on which thread.
class UpdateStatusActionTest : public ::testing::Test {
protected:
    struct TSeen {
        TUpdateActionLevel Level;
        std::wstring Text;
        bool OnMainThread;
    };

    UpdateStatusActionTest()
    {
        Application().SetOnActionExecute([this](TBasicAction& pAction) {
            auto* update = dynamic_cast<TUpdateStatusAction*>(&pAction);
            // Returning false reports another kind of action as not handled.
            if (!update)
                return false;
            fSeen.push_back({update->UpdateLevel(), update->StatusText(), TMainThread::IsCurrent()});
            return true;
        });
    }
    // The handler captures this, so it must be gone before fSeen is.
    ~UpdateStatusActionTest() override { Application().SetOnActionExecute(nullptr); }

    std::vector<TSeen> fSeen;
};

TEST_F(UpdateStatusActionTest, RunsAtOnceOnTheMainThread)
{
    TUpdateStatusAction::Trigger(TUpdateActionLevel::ualFull, L"Reading C:");
    ASSERT_EQ(fSeen.size(), 1u);
    EXPECT_EQ(fSeen[0].Level, TUpdateActionLevel::ualFull);
    EXPECT_EQ(fSeen[0].Text, L"Reading C:");
    EXPECT_TRUE(TUpdateStatusAction().Enabled());
}

TEST_F(UpdateStatusActionTest, AWorkerQueuesWithoutWaiting)
{
    // The worker returns while the main thread does not run queued calls: it never waits for them.
    std::thread worker([] {
        TUpdateStatusAction::Trigger(TUpdateActionLevel::ualRepaint, L"first");
        TUpdateStatusAction::Trigger(TUpdateActionLevel::ualConfigChanged, L"second");
    });
    // If Trigger waited for the main thread, this join would never end, because RunPending comes
    // only after it.
    worker.join();
    EXPECT_TRUE(fSeen.empty());
    TMainThread::RunPending();
    ASSERT_EQ(fSeen.size(), 2u);
    EXPECT_EQ(fSeen[0].Text, L"first");
    EXPECT_EQ(fSeen[1].Level, TUpdateActionLevel::ualConfigChanged);
    EXPECT_TRUE(fSeen[0].OnMainThread && fSeen[1].OnMainThread);
}

} // namespace
} // namespace zub
