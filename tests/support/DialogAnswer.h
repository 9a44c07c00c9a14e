// Presses a button of a dialog box of this process from a thread of its own, as a user answering it would: for
// boxes that a call shows and waits on, on whichever thread the call runs (the shell's confirmations).
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace zub {

class TDialogAnswer {
public:
    /// Looks for ten seconds for a visible dialog box that holds the button pButton (IDNO, say); once one shows,
    /// runs pBeforeAnswer on the answering thread and presses the button.
    explicit TDialogAnswer(int pButton, std::function<void()> pBeforeAnswer = {});
    /// Stops looking.
    ~TDialogAnswer();
    TDialogAnswer(const TDialogAnswer&) = delete;
    TDialogAnswer& operator=(const TDialogAnswer&) = delete;

    bool Answered() const noexcept { return fAnswered; }

private:
    std::atomic<bool> fStop = false;
    std::atomic<bool> fAnswered = false;
    std::thread fThread;
};

} // namespace zub
