#include "support/DialogAnswer.h"

#include "support/TopWindows.h"

namespace zub {

TDialogAnswer::TDialogAnswer(int pButton, std::function<void()> pBeforeAnswer)
    : fThread([this, pButton, before = std::move(pBeforeAnswer)] {
          for (int i = 0; i < 400 && !fStop; ++i) {
              if (const HWND box = DialogWith(GetCurrentProcessId(), pButton)) {
                  if (before)
                      before();
                  PostMessageW(box, WM_COMMAND, static_cast<WPARAM>(pButton), 0);
                  fAnswered = true;
                  return;
              }
              Sleep(25);
          }
      })
{
}

TDialogAnswer::~TDialogAnswer()
{
    fStop = true;
    fThread.join();
}

} // namespace zub
