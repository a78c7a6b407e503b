/*
 * Finds the on-device agent in a handset's ps output: Listed looks for its name anywhere in the
 * reply, and ProcessIds reads the second word of every line after the first that names the agent.
 */
#include "iface/agentprocess.h"

namespace agentprocess {

namespace {
constexpr char kAgentName[] = "qoragent";
} // namespace

bool Listed(const QByteArray& psReply) { return psReply.contains(kAgentName); }

QList<int> ProcessIds(const QByteArray& psReply)
{
    QList<int> ids;
    const QList<QByteArray> lines = psReply.split('\n');
    // Starting at index 1 skips the header line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines[i].contains(kAgentName))
            continue;
        const QList<QByteArray> words = lines[i].simplified().split(' ');
        bool ok = false;
        const int pid = words.value(1).toInt(&ok);
        if (ok && pid > 0)
            ids.append(pid);
    }
    return ids;
}

} // namespace agentprocess
