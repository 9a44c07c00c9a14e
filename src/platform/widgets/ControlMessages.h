// The common controls' message macros (ListView_..., Header_..., TreeView_...) send through SNDMSG, which names
// SendMessage; WinApi.h removes that macro, so they are pointed at the W function here.
#pragma once

#include "platform/runtime/WinApi.h"

#undef SNDMSG
#define SNDMSG ::SendMessageW
