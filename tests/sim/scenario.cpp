/*
 * Builds a Scenario from JSON: the top-level object's "handsets" array must hold one or two
 * handset objects, and each one becomes a HandsetScenario with defaults for anything left out.
 * LoadScenario reads the file and passes on its folder, which ParseScenario and ParseHandset use
 * to resolve relative dump, output and image file names. The first error stops parsing and leaves
 * a message in *error. A handset's position picks its defaults: index 0 is "master" with model
 * QX-SIM-M and agent pid 2345, index 1 is "slave" with QX-SIM-S and pid 3456.
 */
#include "scenario.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qbsim {

namespace {

// A text given inline under `key`, or read from the file named under
// `key` + "File".
bool ReadText(const QJsonObject& object, const QString& key, const QString& baseFolder,
              QByteArray* text, QString* error)
{
    // An inline value wins when both keys are present. When neither is present, *text is left as
    // it was and the call still succeeds.
    if (object.contains(key)) {
        *text = object.value(key).toString().toUtf8();
        return true;
    }
    const QString fileKey = key + QLatin1String("File");
    if (!object.contains(fileKey))
        return true;
    // Relative file names resolve against baseFolder, so a scenario can name files beside itself.
    QFile file(QDir(baseFolder).filePath(object.value(fileKey).toString()));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    *text = file.readAll();
    return true;
}

bool ParseHandset(const QJsonObject& object, int index, const QString& baseFolder,
                  HandsetScenario* handset, QString* error)
{
    handset->name = object.value(QLatin1String("name")).toString(index == 0 ? QStringLiteral("master")
                                                                            : QStringLiteral("slave"));
    const QString defaultModel = index == 0 ? QStringLiteral("QX-SIM-M") : QStringLiteral("QX-SIM-S");
    // The defaults are set first, and each entry of "properties" then overrides or adds one key.
    handset->properties = {
        {QStringLiteral("ro.product.model"), defaultModel},
        {QStringLiteral("ro.product.name"), QStringLiteral("qxsim")},
        {QStringLiteral("ro.product.device"), QStringLiteral("qxsim")},
        {QStringLiteral("ro.build.version.release"), QStringLiteral("4.2.2")},
        {QStringLiteral("ro.build.version.sdk"), QStringLiteral("17")},
    };
    const QJsonObject props = object.value(QLatin1String("properties")).toObject();
    for (auto it = props.begin(); it != props.end(); ++it)
        handset->properties[it.key()] = it.value().toString();

    for (const QJsonValue& value : object.value(QLatin1String("windows")).toArray()) {
        const QJsonObject w = value.toObject();
        SimWindow window;
        window.id = w.value(QLatin1String("id")).toString();
        window.title = w.value(QLatin1String("title")).toString();
        // A window id may not hold blanks because view server requests are split on blanks and the
        // window id is word 1.
        if (window.id.isEmpty() || window.id.contains(QLatin1Char(' '))) {
            *error = QStringLiteral("%1: a window needs an id without blanks").arg(handset->name);
            return false;
        }
        if (!ReadText(w, QStringLiteral("dump"), baseFolder, &window.dump, error))
            return false;
        handset->windows.append(window);
    }
    // The focus id is not checked against the windows. A focus that names no window makes
    // GET_FOCUS answer empty.
    handset->focusId = object.value(QLatin1String("focus")).toString();

    const QJsonObject screen = object.value(QLatin1String("screen")).toObject();
    // The depth defaults to 32 when it is absent. Only 32 and 16 are accepted, the two depths the
    // framebuffer reply supports.
    handset->screenBpp = screen.value(QLatin1String("bpp")).toInt(32);
    if (handset->screenBpp != 32 && handset->screenBpp != 16) {
        *error = QStringLiteral("%1: screen bpp must be 32 or 16").arg(handset->name);
        return false;
    }
    // Without "image", the screen stays a null image.
    if (screen.contains(QLatin1String("image"))) {
        const QString path = QDir(baseFolder).filePath(screen.value(QLatin1String("image")).toString());
        if (!handset->screen.load(path)) {
            *error = QStringLiteral("cannot load screen image %1").arg(path);
            return false;
        }
    }

    for (const QJsonValue& value : object.value(QLatin1String("shell")).toArray()) {
        const QJsonObject s = value.toObject();
        ShellAnswer answer;
        // The mere presence of a "prefix" key makes this a prefix answer, and the command text
        // then comes from "prefix" instead of "command".
        answer.prefix = s.contains(QLatin1String("prefix"));
        answer.command = s.value(answer.prefix ? QLatin1String("prefix") : QLatin1String("command")).toString();
        if (!ReadText(s, QStringLiteral("output"), baseFolder, &answer.output, error))
            return false;
        handset->shellAnswers.append(answer);
    }
    for (const QJsonValue& value : object.value(QLatin1String("packages")).toArray())
        handset->packages.append(value.toString());
    const QJsonObject files = object.value(QLatin1String("files")).toObject();
    for (auto it = files.begin(); it != files.end(); ++it)
        handset->files[it.key()] = it.value().toString().toUtf8();

    const QJsonObject agent = object.value(QLatin1String("agent")).toObject();
    handset->agentRunning = agent.value(QLatin1String("running")).toBool(true);
    handset->agentPid = agent.value(QLatin1String("pid")).toInt(index == 0 ? 2345 : 3456);
    handset->agentShellStaysOpen = agent.value(QLatin1String("shellStaysOpen")).toBool(true);
    handset->agentEndsAfterKillMs = agent.value(QLatin1String("endsAfterKillMs")).toInt(0);
    // Without "version", the agent version keeps whatever the HandsetScenario already holds.
    handset->agentVersion = agent.value(QLatin1String("version")).toString(handset->agentVersion);
    const QJsonObject answers = agent.value(QLatin1String("answers")).toObject();
    for (auto it = answers.begin(); it != answers.end(); ++it)
        handset->agentAnswers[it.key()] = it.value().toString().toUtf8();

    const QJsonObject vsr = object.value(QLatin1String("viewServer")).toObject();
    handset->viewServerRunning = vsr.value(QLatin1String("running")).toBool(true);
    return true;
}

} // namespace

bool ParseScenario(const QByteArray& json, const QString& baseFolder, Scenario* scenario, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // A document that parses but is not an object also fails here, with an empty parse error text.
    if (!document.isObject()) {
        *error = QStringLiteral("scenario is not a JSON object: %1").arg(parseError.errorString());
        return false;
    }
    const QJsonArray handsets = document.object().value(QLatin1String("handsets")).toArray();
    if (handsets.isEmpty() || handsets.size() > 2) {
        *error = QStringLiteral("scenario must list one or two handsets");
        return false;
    }
    // Cleared before parsing, so a failure partway leaves only the handsets read before it.
    scenario->handsets.clear();
    for (int i = 0; i < handsets.size(); ++i) {
        HandsetScenario handset;
        if (!ParseHandset(handsets[i].toObject(), i, baseFolder, &handset, error))
            return false;
        scenario->handsets.append(handset);
    }
    return true;
}

bool LoadScenario(const QString& path, Scenario* scenario, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read scenario %1: %2").arg(path, file.errorString());
        return false;
    }
    // The scenario file's absolute folder becomes the base for every relative file name inside it.
    return ParseScenario(file.readAll(), QFileInfo(path).absolutePath(), scenario, error);
}

} // namespace qbsim
