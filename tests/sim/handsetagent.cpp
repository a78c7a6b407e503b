// The on-device agent's answers: one request line, one reply that holds
// "SUCCESS" when the command was carried out.
#include "handsetstate.h"

namespace qbsim {

namespace {

// True only when words has exactly from + count entries and each one from index from on parses as
// a base-10 int, negatives included; "touch click 1 2" has 4 words, so AllIntegers(words, 2, 3)
// fails.
bool AllIntegers(const QStringList& words, int from, int count)
{
    if (words.size() != from + count)
        return false;
    for (int i = from; i < words.size(); ++i) {
        bool ok = false;
        words[i].toInt(&ok);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace


QByteArray HandsetState::AgentAnswer(const QByteArray& line)
{
    // This check runs before the scenario's answers, so a failing agent never returns a scripted
    // SUCCESS either.
    if (m_agentFailing)
        return "FAIL agent out of order\n";
    const QString text = QString::fromUtf8(line);
    // Scenario answers come first: an exact match, then the longest key followed by a space that
    // starts the request, so key "power" answers "power issleep" but not "powerless".
    if (m_scenario.agentAnswers.contains(text))
        return m_scenario.agentAnswers.value(text);
    QString longest;
    for (auto it = m_scenario.agentAnswers.begin(); it != m_scenario.agentAnswers.end(); ++it)
        if (text.startsWith(it.key() + QLatin1Char(' ')) && it.key().size() > longest.size())
            longest = it.key();
    if (!longest.isEmpty())
        return m_scenario.agentAnswers.value(longest);

    // SkipEmptyParts makes runs of spaces act as one separator for the verb checks, while the
    // exact comparisons below still use the raw text.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    const QString sub = words.value(1);
    const QByteArray ok = "SUCCESS\n";
    const QByteArray bad = "FAIL bad arguments\n";
    if (text == QLatin1String("version"))
        return m_scenario.agentVersion.toUtf8() + '\n' + ok;
    if (text == QLatin1String("getpid"))
        return QByteArray::number(m_agentPid) + '\n' + ok;
    if (text == QLatin1String("display info")) {
        // Without a screen image the agent reports 720x1280.
        const int width = m_scenario.screen.isNull() ? 720 : m_scenario.screen.width();
        const int height = m_scenario.screen.isNull() ? 1280 : m_scenario.screen.height();
        return QStringLiteral("width=%1,height=%2\n").arg(width).arg(height).toUtf8() + ok;
    }
    if (text == QLatin1String("exit")) {
        // The agent stops before the reply is returned, so AgentRunning is already false when the
        // caller sees SUCCESS.
        StopAgent();
        return ok;
    }
    if (verb == QLatin1String("touch")) {
        // Click needs 3 integers, down and up 2, move 5; a missing or extra word fails as bad
        // arguments.
        const bool valid = (sub == QLatin1String("click") && AllIntegers(words, 2, 3))
                           || ((sub == QLatin1String("down") || sub == QLatin1String("up")) && AllIntegers(words, 2, 2))
                           || (sub == QLatin1String("move") && AllIntegers(words, 2, 5));
        return valid ? ok : bad;
    }
    if (verb == QLatin1String("key"))
        return (sub == QLatin1String("down") || sub == QLatin1String("up")) && AllIntegers(words, 2, 1) ? ok : bad;
    if (verb == QLatin1String("type") || verb == QLatin1String("rotate"))
        return words.size() >= 2 ? ok : bad;
    if (verb == QLatin1String("monitor"))
        return sub == QLatin1String("start") || sub == QLatin1String("stop") ? ok : bad;
    if (text == QLatin1String("power issleep"))
        return "FALSE\n" + ok;
    if (text == QLatin1String("power wake"))
        return ok;
    if (text == QLatin1String("telephoney line1number"))
        return "line1number=01012345678\r\n" + ok;
    if (text == QLatin1String("radio status mobile") || text == QLatin1String("wifi status"))
        return "CONNECTED\n" + ok;
    if (verb == QLatin1String("files") && words.size() == 2) {
        QStringList names;
        // The reply carries only the number of entries, not their names.
        if (!m_files.List(words[1], &names))
            return "FAIL no such folder\n";
        return QByteArray::number(names.size()) + '\n' + ok;
    }
    return "FAIL unknown command\n";
}

} // namespace qbsim
