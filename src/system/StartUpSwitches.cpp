#include "system/StartUpSwitches.h"

#include "system/Certificate.h"
#include "system/MapiMessage.h"

namespace zub {

bool HandleStartUpSwitches()
{
    return TCertificate::HandleInstallSwitch() || TMapiMessage::ProcessCommandLineOptions();
}

} // namespace zub
