#pragma once
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What a test tells the simulated handsets: read from a JSON file with
// Qt's JSON reader. Relative file names in it are taken from the scenario
// file's folder. The first handset is the master (adb port 5555, serial
// emulator-5554), the second, when present, the slave (5557, emulator-5556).
//
// {"handsets": [{
//    "name": "master",                         // default "master" / "slave"
//    "properties": {"ro.product.model": "..."}, // getprop and the adb banner
//    "windows": [{"id": "41b3c118", "title": "StatusBar",
//                 "dump": "inline text" | "dumpFile": "statusbar.dump"}],
//    "focus": "41b3c118",                      // GET_FOCUS and dumpsys window
//    "screen": {"image": "screen.png", "bpp": 32 | 16},
//    "shell": [{"command": "pm list packages", "output": "..."},
//              {"prefix": "am start", "output": "..." | "outputFile": "..."}],
//    "packages": ["com.android.settings"],
//    "files": {"/data/local/tmp/qoragent": "content"},
//    "agent": {"running": true, "pid": 2345, "version": "4.2.2.0",
//              "shellStaysOpen": true,          // the starting shell ends with the agent
//              "endsAfterKillMs": 300,          // a killed agent lingers, socket and all
//              "answers": {"wifi status": "DISABLED\nSUCCESS\n"}},
//    "viewServer": {"running": true}}]}
//
// Shell answers match the command's words joined by single blanks (so
// quoting does not matter) or its raw text; agent answers match the whole
// request or its first words.
namespace qbsim {

struct SimWindow {
    QString id;        // the window's hash as the view server names it
    QString title;     // "StatusBar", "package/activity", ...
    QByteArray dump;   // the view-tree dump sent for QOR_DUMP
};

struct ShellAnswer {
    QString command;   // matched against the command's words joined by blanks
    bool prefix = false;
    QByteArray output;
};

struct HandsetScenario {
    QString name;                          // "master", "slave"
    QMap<QString, QString> properties;     // getprop and the adb banner
    QList<SimWindow> windows;              // in LIST order
    QString focusId;                       // id of the focused window
    QImage screen;
    int screenBpp = 32;
    QList<ShellAnswer> shellAnswers;       // checked before the built-in answers
    QStringList packages;                  // "pm list packages"
    QMap<QString, QByteArray> files;       // device path -> content, present at start
    bool agentRunning = true;
    int agentPid = 2345;
    bool agentShellStaysOpen = true;
    int agentEndsAfterKillMs = 0;
    QString agentVersion = QStringLiteral("4.2.2.0");
    QMap<QString, QByteArray> agentAnswers; // request text (or its first words) -> reply
    bool viewServerRunning = true;
};

struct Scenario {
    QList<HandsetScenario> handsets;
};

bool ParseScenario(const QByteArray& json, const QString& baseFolder, Scenario* scenario, QString* error);
bool LoadScenario(const QString& path, Scenario* scenario, QString* error);

} // namespace qbsim
