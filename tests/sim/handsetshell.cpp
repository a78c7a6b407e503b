// The handset's shell: the commands a host sends through "shell:", answered
// from the scenario first and otherwise as a handset's toolbox would.
#include "handsetstate.h"

#include "textlines.h"

namespace qbsim {

namespace {

QByteArray Utf8(const QString& text)
{
    return text.toUtf8();
}

// One row of the fixed process table that ps prints ahead of the agent; Kill also uses it to tell
// "Operation not permitted" from "No such process".
struct Process {
    const char* user;
    int pid;
    int ppid;
    const char* name;
};

const Process kSystemProcesses[] = {
    {"root", 1, 0, "/init"},
    {"system", 87, 1, "/system/bin/servicemanager"},
    {"root", 120, 1, "zygote"},
    {"system", 385, 120, "system_server"},
    {"u0_a15", 460, 120, "com.android.systemui"},
    {"u0_a22", 612, 120, "com.android.launcher"},
};

} // namespace


// Splits the command into words, then tries the scenario's shell answers in list order and returns
// the first hit; only without a hit does it fall back to BuiltinShell. keepOpen can become true
// only through that fallback.
ShellOutcome HandsetState::RunShell(const QByteArray& command)
{
    ShellOutcome outcome;
    const QString text = QString::fromUtf8(command);
    QStringList words;
    // An unterminated quote is answered here, before any scenario answer is tried.
    if (!SplitShellWords(text, &words)) {
        outcome.output = "/system/bin/sh: syntax error: unterminated quoted string\n";
        return outcome;
    }
    const QString joined = words.join(QLatin1Char(' '));
    for (const ShellAnswer& answer : m_scenario.shellAnswers) {
        // Each answer is matched against both the re-joined words and the raw text, so getprop 'x'
        // and getprop x both hit; a prefix answer "am start" would also catch "am starting".
        const bool hit = answer.prefix ? joined.startsWith(answer.command) || text.startsWith(answer.command)
                                       : joined == answer.command || text == answer.command;
        if (hit) {
            outcome.output = answer.output;
            return outcome;
        }
    }
    // An empty or all-blank command gives empty output and leaves keepOpen false.
    if (words.isEmpty())
        return outcome;
    outcome.output = BuiltinShell(words, &outcome.keepOpen);
    return outcome;
}

// words is never empty here because RunShell returns before calling otherwise. The method
// dispatches on the program name, and only the agent start writes to keepOpen.
QByteArray HandsetState::BuiltinShell(const QStringList& words, bool* keepOpen)
{
    const QString& program = words[0];
    const QStringList args = words.mid(1);
    if (program == QLatin1String("ps"))
        return ProcessList(args.isEmpty() || args.last().startsWith(QLatin1Char('-')) ? QString() : args.last());
    if (program == QLatin1String("kill"))
        return Kill(args);
    if (program == QLatin1String("getprop")) {
        // An unknown key prints a bare line feed; with no argument every property prints as [key]:
        // [value] in the map's iteration order.
        if (!args.isEmpty())
            return Utf8(m_scenario.properties.value(args[0])) + '\n';
        QByteArray out;
        for (auto it = m_scenario.properties.begin(); it != m_scenario.properties.end(); ++it)
            out += Utf8(QStringLiteral("[%1]: [%2]\n").arg(it.key(), it.value()));
        return out;
    }
    // Only "service call window" reaches the view-server codes; every other service call gets the
    // same fixed parcel.
    if (program == QLatin1String("service") && args.size() >= 2 && args[0] == QLatin1String("call")
        && args[1] == QLatin1String("window"))
        return WindowService(args.mid(2));
    if (program == QLatin1String("service"))
        return "Result: Parcel(00000000    '....')\n";
    if (program == QLatin1String("dumpsys")) {
        if (!args.isEmpty() && args[0] == QLatin1String("window"))
            return DumpsysWindow();
        if (!args.isEmpty() && args[0] == QLatin1String("battery"))
            return "Current Battery Service state:\n  AC powered: false\n  USB powered: true\n"
                   "  Wireless powered: false\n  status: 2\n  health: 2\n  present: true\n"
                   "  level: 85\n  scale: 100\n  voltage: 4100\n  temperature: 250\n  technology: Li-ion\n";
        // dumpsys with no argument lists the two services it knows; any other name is reported as
        // missing.
        return args.isEmpty() ? QByteArray("Currently running services:\n  window\n  battery\n")
                              : Utf8(QStringLiteral("Can't find service: %1\n").arg(args[0]));
    }
    if (program == QLatin1String("pm"))
        return PackageManager(args);
    if (program == QLatin1String("am"))
        return ActivityManager(args);
    if (program == QLatin1String("mount"))
        return Mount(args);
    if (program == QLatin1String("echo"))
        return Utf8(args.join(QLatin1Char(' '))) + '\n';
    if (program == QLatin1String("dmesg"))
        return "<6>[    0.000000] Booting Linux on physical CPU 0\n";
    if (program == QLatin1String("bugreport") || program == QLatin1String("dumpstate"))
        return "== dumpstate: simulated handset\n";
    // The agent starts only if its file exists in the device folder; a start while one runs
    // reports the bind error and keeps the current pid.
    if (program == QLatin1String("/data/local/tmp/qoragent")) {
        if (!m_files.Stat(program).exists)
            return Utf8(QStringLiteral("/system/bin/sh: %1: not found\n").arg(program));
        if (m_agentRunning)
            return "qoragent: bind failed: Address already in use\n";
        // StartAgent hands out a fresh pid. Whether the shell then stays open is the scenario's
        // choice, and the output is empty either way.
        StartAgent();
        *keepOpen = m_scenario.agentShellStaysOpen;
        return {};
    }
    // These commands go to FileCommand with the whole word list, program name included.
    static const QStringList fileCommands = {QStringLiteral("ls"), QStringLiteral("mkdir"), QStringLiteral("rm"),
                                             QStringLiteral("rmdir"), QStringLiteral("chmod"), QStringLiteral("cat")};
    if (fileCommands.contains(program))
        return FileCommand(words);
    return Utf8(QStringLiteral("/system/bin/sh: %1: not found\n").arg(program));
}

QByteArray HandsetState::ProcessList(const QString& filter) const
{
    // The header line is printed even when the filter matches no process.
    QByteArray out = "USER     PID   PPID  VSIZE  RSS     WCHAN    PC         NAME\n";
    auto add = [&](const char* user, int pid, int ppid, const QString& name) {
        // The filter is a name prefix; an empty filter keeps every line.
        if (!filter.isEmpty() && !name.startsWith(filter))
            return;
        // Every column except user, pid, ppid and name holds a fixed value.
        out += Utf8(QString::asprintf("%-8s %-5d %-5d %-6d %-5d %08x %08x S ", user, pid, ppid, 10240, 2048,
                                      0xc0098b44, 0x40037ebc)
                    + name) + '\n';
    };
    for (const Process& p : kSystemProcesses)
        add(p.user, p.pid, p.ppid, QLatin1String(p.name));
    // The agent shows up only while it runs, as user shell with parent 1 and its current pid.
    if (m_agentRunning)
        add("shell", m_agentPid, 1, QStringLiteral("qoragent"));
    return out;
}

// Words starting with '-' are skipped and never read as signals. Each other argument is handled on
// its own, so one bad pid does not stop the rest, and errors are concatenated.
QByteArray HandsetState::Kill(const QStringList& args)
{
    QByteArray out;
    for (const QString& arg : args) {
        if (arg.startsWith(QLatin1Char('-')))
            continue;
        bool ok = false;
        const int pid = arg.toInt(&ok);
        if (!ok) {
            out += Utf8(QStringLiteral("kill: bad pid '%1'\n").arg(arg));
        } else if (m_agentRunning && pid == m_agentPid) {
            // With agentEndsAfterKillMs set, the agent keeps running and the kill is only recorded
            // for TakeLingeringKill, leaving the caller to stop it; the output is empty in both
            // cases.
            if (m_scenario.agentEndsAfterKillMs > 0)
                m_lingeringKill = true;
            else
                StopAgent();
        } else if (pid == 0) {
            // The shell's own process group: nothing of ours to report.
        } else {
            // A pid in the system table gets "Operation not permitted"; any other pid, negative
            // ones included, gets "No such process".
            bool system = false;
            for (const Process& p : kSystemProcesses)
                system = system || p.pid == pid;
            out += Utf8(QStringLiteral("kill: %1: %2\n").arg(arg, system ? QStringLiteral("Operation not permitted")
                                                                         : QStringLiteral("No such process")));
        }
    }
    return out;
}

QByteArray HandsetState::WindowService(const QStringList& args)
{
    // 1 starts the view server on a port, 2 stops it, 3 asks whether it runs.
    const QString code = args.value(0);
    if (code == QLatin1String("1")) {
        // Start succeeds only for exactly "i32 4939"; any other port or type turns the server off
        // and answers 0, which is the same parcel code 3 gives for a stopped server.
        m_viewServerRunning = args.size() >= 3 && args[1] == QLatin1String("i32") && args[2] == QLatin1String("4939");
        return m_viewServerRunning ? "Result: Parcel(00000000 00000001   '........')\n"
                                   : "Result: Parcel(00000000 00000000   '........')\n";
    }
    if (code == QLatin1String("2")) {
        m_viewServerRunning = false;
        return "Result: Parcel(00000000 00000001   '........')\n";
    }
    if (code == QLatin1String("3"))
        return m_viewServerRunning ? "Result: Parcel(00000000 00000001   '........')\n"
                                   : "Result: Parcel(00000000 00000000   '........')\n";
    // Any other code gets a parcel with a different leading status word.
    return "Result: Parcel(fffffffe 00000000   '........')\n";
}

QByteArray HandsetState::DumpsysWindow() const
{
    QByteArray out = "WINDOW MANAGER WINDOWS (dumpsys window windows)\n";
    // Every window is listed by its index in the scenario, then the focused one is printed.
    for (int i = 0; i < m_scenario.windows.size(); ++i) {
        const SimWindow& w = m_scenario.windows[i];
        out += Utf8(QStringLiteral("  Window #%1 Window{%2 u0 %3}:\n").arg(i).arg(w.id, w.title));
    }
    for (const SimWindow& w : m_scenario.windows) {
        // Only a window whose id equals m_focusId prints focus lines; with no match none appear,
        // and a title containing '/' also gets an mFocusedApp line.
        if (w.id != m_focusId)
            continue;
        out += Utf8(QStringLiteral("  mCurrentFocus=Window{%1 u0 %2}\n").arg(w.id, w.title));
        if (w.title.contains(QLatin1Char('/')))
            out += Utf8(QStringLiteral("  mFocusedApp=AppWindowToken{4200a1b8 token=Token{41fe2c70 ActivityRecord{41fe2a40 u0 %1}}}\n")
                            .arg(w.title));
    }
    return out;
}

QByteArray HandsetState::PackageManager(const QStringList& args)
{
    const QString verb = args.value(0);
    const QStringList rest = args.mid(1);
    // Options are dropped, so in "pm list packages -3 notes" plain is [packages, notes] and
    // plain[1] is the filter.
    QStringList plain;
    for (const QString& a : rest)
        if (!a.startsWith(QLatin1Char('-')))
            plain.append(a);
    if (verb == QLatin1String("list") && rest.value(0) == QLatin1String("packages")) {
        QByteArray out;
        for (const QString& p : m_scenario.packages)
            if (plain.size() < 2 || p.contains(plain[1]))
                out += Utf8(QStringLiteral("package:%1\n").arg(p));
        return out;
    }
    if (verb == QLatin1String("install") && !plain.isEmpty()) {
        const QString path = plain.last();
        QByteArray out = Utf8(QStringLiteral("\tpkg: %1\n").arg(path));
        if (!m_files.Stat(path).exists)
            return out + "Failure [INSTALL_FAILED_INVALID_URI]\n";
        // The package name is the file name without ".apk": /data/local/tmp/demo.apk becomes demo.
        // Installing the same file again adds no duplicate.
        QString package = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (package.endsWith(QLatin1String(".apk")))
            package.chop(4);
        if (!m_scenario.packages.contains(package))
            m_scenario.packages.append(package);
        return out + "Success\n";
    }
    if (verb == QLatin1String("uninstall") && !plain.isEmpty())
        return m_scenario.packages.removeAll(plain.last()) > 0 ? "Success\n" : "Failure\n";
    if (verb == QLatin1String("path") && !plain.isEmpty())
        return m_scenario.packages.contains(plain[0]) ? Utf8(QStringLiteral("package:/data/app/%1-1.apk\n").arg(plain[0]))
                                                      : QByteArray();
    return "Error: unknown command '" + Utf8(verb) + "'\n";
}

QByteArray HandsetState::ActivityManager(const QStringList& args)
{
    const QString verb = args.value(0);
    if (verb == QLatin1String("force-stop"))
        return {};
    if (verb != QLatin1String("start"))
        return "Error: unknown command '" + Utf8(verb) + "'\n";
    // Without -n the component stays empty and no window gains focus, but the Starting line still
    // prints.
    const int n = args.indexOf(QStringLiteral("-n"));
    QString component = n >= 0 ? args.value(n + 1) : QString();
    const int slash = component.indexOf(QLatin1Char('/'));
    // Expands the short form: com.example.notes/.NoteEditActivity becomes
    // com.example.notes/com.example.notes.NoteEditActivity, which matches how window titles are
    // written.
    if (slash > 0 && component.mid(slash + 1).startsWith(QLatin1Char('.')))
        component = component.left(slash) + QLatin1Char('/') + component.left(slash) + component.mid(slash + 1);
    // The loop does not stop early, so if several titles match, focus ends on the last one.
    for (const SimWindow& w : m_scenario.windows)
        if (!component.isEmpty() && w.title == component)
            m_focusId = w.id;
    QByteArray out = Utf8(QStringLiteral("Starting: Intent { cmp=%1 }\n").arg(component));
    // Only -W adds the wait block with "Status: ok".
    if (args.contains(QStringLiteral("-W")))
        out += Utf8(QStringLiteral("Status: ok\nActivity: %1\nThisTime: 120\nTotalTime: 120\nComplete\n").arg(component));
    return out;
}

QByteArray HandsetState::Mount(const QStringList& args)
{
    // Without -o the mount table is printed, with the /system flag taken from SystemWritable.
    const int o = args.indexOf(QStringLiteral("-o"));
    if (o < 0) {
        return "rootfs / rootfs ro,relatime 0 0\n"
               "/dev/block/platform/msm_sdcc.1/by-name/system /system ext4 "
               + QByteArray(m_files.SystemWritable() ? "rw" : "ro")
               + ",relatime,data=ordered 0 0\n"
                 "/dev/block/platform/msm_sdcc.1/by-name/userdata /data ext4 rw,nosuid,nodev,relatime 0 0\n";
    }
    const QStringList options = args.value(o + 1).split(QLatin1Char(','));
    // Only "-o remount,... /system" is accepted. The option word is split on commas, and a remount
    // without rw or ro leaves the writable flag unchanged.
    if (!options.contains(QStringLiteral("remount")) || args.last() != QLatin1String("/system"))
        return "mount: Operation not permitted\n";
    if (options.contains(QStringLiteral("rw")))
        m_files.SetSystemWritable(true);
    else if (options.contains(QStringLiteral("ro")))
        m_files.SetSystemWritable(false);
    return {};
}

QByteArray HandsetState::FileCommand(const QStringList& words)
{
    const QString& program = words[0];
    QStringList options;
    QStringList paths;
    // A word starting with '-' counts as an option only before the first path, so in "rm a -f" the
    // -f is treated as a second path.
    for (int i = 1; i < words.size(); ++i)
        (words[i].startsWith(QLatin1Char('-')) && paths.isEmpty() ? options : paths).append(words[i]);
    // Option letters are pooled, so -rf, -fr and "-r -f" all set both force and recursive.
    const bool force = options.join(QString()).contains(QLatin1Char('f'));
    const bool recursive = options.join(QString()).contains(QLatin1Char('r'))
                           || options.join(QString()).contains(QLatin1Char('R'));
    QByteArray out;

    if (program == QLatin1String("chmod")) {
        bool ok = false;
        // The mode is parsed as octal, so "755" gives 0755; a non-number or a missing file operand
        // prints the usage line.
        const quint32 mode = paths.value(0).toUInt(&ok, 8);
        if (!ok || paths.size() < 2)
            return "Usage: chmod [OPTION] <MODE> <FILE>\n";
        for (const QString& path : paths.mid(1))
            if (const QString error = m_files.Chmod(path, mode); !error.isEmpty())
                out += Utf8(QStringLiteral("Unable to chmod %1: %2\n").arg(path, error));
        return out;
    }
    if (program == QLatin1String("cat")) {
        for (const QString& path : paths) {
            // /proc/meminfo is answered from fixed text instead of the device folder.
            if (path == QLatin1String("/proc/meminfo")) {
                out += "MemTotal:         949328 kB\nMemFree:           61312 kB\nBuffers:           10572 kB\n"
                       "Cached:           263540 kB\n";
                continue;
            }
            QByteArray content;
            // On a read error the message is printed, and content is still appended after it.
            if (const QString error = m_files.ReadFile(path, &content); !error.isEmpty())
                out += Utf8(QStringLiteral("%1: %2\n").arg(path, error));
            out += content;
        }
        return out;
    }
    if (program == QLatin1String("ls")) {
        // ls with no path lists the root.
        if (paths.isEmpty())
            paths.append(QStringLiteral("/"));
        for (const QString& path : paths) {
            QStringList names;
            // A folder prints its entry names, and an existing file prints its own path.
            if (m_files.List(path, &names)) {
                for (const QString& name : names)
                    out += Utf8(name) + '\n';
            } else if (m_files.Stat(path).exists) {
                out += Utf8(path) + '\n';
            } else {
                out += Utf8(QStringLiteral("%1: No such file or directory\n").arg(path));
            }
        }
        return out;
    }
    for (const QString& pattern : paths) {
        // Only rm expands patterns through Glob; mkdir and rmdir take each path literally, so only
        // rm can get an empty target list.
        const QStringList targets = program == QLatin1String("rm") ? m_files.Glob(pattern) : QStringList{pattern};
        // An rm pattern that matches nothing is reported unless -f is given.
        if (targets.isEmpty() && !force)
            out += Utf8(QStringLiteral("rm failed for %1, No such file or directory\n").arg(pattern));
        for (const QString& target : targets) {
            QString error;
            if (program == QLatin1String("mkdir"))
                error = m_files.MakeFolder(target);
            else if (program == QLatin1String("rmdir"))
                error = m_files.RemoveFolder(target);
            else
                error = m_files.Remove(target, recursive);
            // -f silences only the missing-file error; other failures such as "Is a directory"
            // still print.
            if (!error.isEmpty() && !(force && error == QLatin1String("No such file or directory")))
                out += Utf8(QStringLiteral("%1 failed for %2, %3\n").arg(program, target, error));
        }
    }
    return out;
}

} // namespace qbsim
