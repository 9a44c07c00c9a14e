// The controls whose window messages are being handled right now, innermost last; lets a control know that it
// must not be freed at once, and lets the window procedure know that its control was freed meanwhile.
#pragma once

#include <functional>
#include <vector>

namespace zub {

class TWidget;

class TDispatchStack {
public:
    /// Pushes pWidget for the lifetime of the frame. Main thread only.
    class TFrame {
    public:
        explicit TFrame(TWidget* pWidget);
        TFrame(const TFrame&) = delete;
        TFrame& operator=(const TFrame&) = delete;
        ~TFrame();
        /// False once the control was destroyed during the frame.
        bool Alive() const noexcept { return fWidget != nullptr; }

    private:
        friend class TDispatchStack;
        TWidget* fWidget;
    };

    /// Marks every frame of pWidget as dead.
    static void Forget(const TWidget* pWidget) noexcept;
    static bool Contains(const std::function<bool(const TWidget&)>& pTest);
    static size_t Depth() noexcept;

private:
    static std::vector<TFrame*>& Frames() noexcept;
};

} // namespace zub
