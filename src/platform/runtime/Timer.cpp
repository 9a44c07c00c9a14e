#include "platform/runtime/Timer.h"

#include "platform/runtime/Exception.h"

namespace zub {

namespace {

constexpr UINT_PTR cTimerId = 1;

} // namespace

TTimer::TTimer(std::function<void()> pOnTimer, UINT pIntervalMs, bool pEnabled)
    : fInterval(pIntervalMs), fEnabled(pEnabled),
      fOnTimer(std::make_shared<const std::function<void()>>(std::move(pOnTimer)))
{
    Update();
}

TTimer::~TTimer()
{
    if (fWindow && fRunning)
        KillTimer(fWindow->Handle(), cTimerId);
}

void TTimer::SetInterval(UINT pMilliseconds)
{
    if (pMilliseconds == fInterval)
        return;
    fInterval = pMilliseconds;
    Update();
}

void TTimer::SetEnabled(bool pValue)
{
    if (pValue == fEnabled)
        return;
    fEnabled = pValue;
    Update();
}

void TTimer::SetOnTimer(std::function<void()> pHandler)
{
    fOnTimer = std::make_shared<const std::function<void()>>(std::move(pHandler));
    Update();
}

void TTimer::Update()
{
    if (fWindow && fRunning) {
        KillTimer(fWindow->Handle(), cTimerId);
        fRunning = false;
    }
    if (!fEnabled || fInterval == 0 || !*fOnTimer)
        return;
    if (!fWindow)
        fWindow =
            std::make_unique<TMessageWindow>([this](UINT pMessage, WPARAM pWParam, LPARAM) -> std::optional<LRESULT> {
                if (pMessage != WM_TIMER || pWParam != cTimerId)
                    return std::nullopt;
                if (!fRunning)
                    return 0;
                // The handler may destroy this timer: nothing of it is touched after the call.
                const std::shared_ptr<const std::function<void()>> handler = fOnTimer;
                (*handler)();
                return 0;
            });
    EOSError::Check(SetTimer(fWindow->Handle(), cTimerId, fInterval, nullptr) != 0, L"SetTimer");
    fRunning = true;
}

} // namespace zub
