#pragma once
#include "iface/devassign.h"
#include "sim/simsupport.h"
#include "support/tempprogramfolder.h"

namespace simsupport {

// A program folder whose master and slave are the simulated handsets, with
// the agent files the program pushes to a handset it links.
inline void LinkToSimulatedHandsets(TempProgramFolder& home)
{
    DeviceAssignment a;
    a.nCount = 2;
    qstrcpy(a.szMasterSerial, SimulatedHandsets::kMasterSerial);
    qstrcpy(a.szSlaveSerial, SimulatedHandsets::kSlaveSerial);
    home.write("DeviceInfo.cfg", a.ToBytes());
    home.write("qoragent", "#!/system/bin/sh\n# agent from the program folder\n");
    home.write("qoragent.jar", "jar for level 16");
    home.write("qoragent_17.jar", "jar for level 17");
}

} // namespace simsupport
