// The switches of the program family that end a start before anything else runs: the certificate installation
// and a mail handed over by an elevated copy of the program.
#pragma once

namespace zub {

/// "INSTALLCERTIFICATE" first, then the mail switches (TMapiMessage::ProcessCommandLineOptions). True when one
/// of them was given and the program is to end. Main thread, before the single-instance step, so that the copy
/// started for a mail is not handed to the running instance.
bool HandleStartUpSwitches();

} // namespace zub
