#pragma once
// The tables of valid scripts for the page build (data/pagebuildscripts.txt,
// and data/pagebuildscripts-blind.txt and data/pagebuildscripts-forms.txt
// written apart from the page build) and what the engine does running each
// of them by itself: what SendToLog gets and which commands are called, each
// with the line the engine gives its call.
#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QList>
#include <QString>
#include <QStringList>

namespace pagebuildscripts {

struct Script {
    QString name;
    QString text;          // lines end with "\n"
    QList<int> recordLines; // the line each record must carry, in order
};

// A table, read from its file; empty when it cannot be read.
inline QList<Script> Load(const QString& path = QStringLiteral(PAGE_BUILD_SCRIPTS))
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Script> scripts;
    Script* current = nullptr;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(QLatin1String("#### "))) {
            scripts.append({line.mid(5).trimmed(), {}, {}});
            current = &scripts.last();
        } else if (current && line.startsWith(QLatin1String(">>>"))) {
            for (const QString& number : line.mid(3).split(u' ', Qt::SkipEmptyParts))
                current->recordLines.append(number.toInt());
            current = nullptr;
        } else if (current) {
            current->text += QString(line).replace(QLatin1String("<NUL>"), QString(QChar(0))) + u'\n';
        }
    }
    return scripts;
}

struct DirectRun {
    QStringList logged; // "text | colour" for each SendToLog, or one "ERROR: ..."
    QStringList calls;  // "Command@line" for SendToLog and every M or S command
};

// Runs the script as the engine runs it by itself, then its main, with
// SendToLog, alert and handsets M and S that only note their calls.
inline DirectRun RunDirectly(const QString& script)
{
    QJSEngine engine;
    engine.evaluate(QStringLiteral(R"JS(
var qbLogged = [], qbCalls = [];
function qbNote(name) {
    var frames = new Error().stack.split("\n");
    for (var i = 0; i < frames.length; ++i) {
        var found = /@(?:file:)?script:(\d+)$/.exec(frames[i]);
        if (found)
            return qbCalls.push(name + "@" + found[1]);
    }
    qbCalls.push(name + "@0");
}
function SendToLog(text, colour) { qbNote("SendToLog"); qbLogged.push(String(text) + " | " + String(colour)); }
function alert(text) { qbLogged.push("alert " + text); }
function QbHandset() {}
["Touch", "IsObjectByText"].forEach(function (name) {
    QbHandset.prototype[name] = function () { qbNote(name); return 1; };
});
var M = new QbHandset(), S = new QbHandset();
)JS"), QStringLiteral("stub"));
    QJSValue result = engine.evaluate(script, QStringLiteral("script"), 1);
    if (!result.isError())
        result = engine.evaluate(QStringLiteral("main()"), QStringLiteral("onload"), 1);
    if (result.isError())
        return {{QStringLiteral("ERROR: ") + result.toString()}, {}};
    return {engine.evaluate(QStringLiteral("qbLogged")).toVariant().toStringList(),
            engine.evaluate(QStringLiteral("qbCalls")).toVariant().toStringList()};
}

} // namespace pagebuildscripts
