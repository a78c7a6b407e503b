#pragma once
#include <QByteArray>
#include <QList>

// Reading the handset's process list for the on-device agent.
namespace agentprocess {

// The shell command that starts the installed agent.
inline constexpr char kStartCommand[] = "/data/local/tmp/qoragent";

// The reply of "ps qoragent" (after the adb server's "OKAY") names the agent.
bool Listed(const QByteArray& psReply);

// Process ids to kill: the PID column (second blank-separated word) of each
// line after the header that names the agent. A line without a number
// there, or with one of 0 or less, gives nothing: "kill -9 0" would hit the
// shell's own process group.
QList<int> ProcessIds(const QByteArray& psReply);

} // namespace agentprocess
