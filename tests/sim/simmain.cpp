// quibex_handset_sim: plays one or two handsets behind the adb server for
// tests. See simsupport.h for how tests start it.
#include "requestlog.h"
#include "scenario.h"
#include "simhandset.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <unistd.h>

using namespace qbsim;

namespace {

// Tells a running adb server that an emulator listens on `adbPort`, so a
// server started before us finds the handset without a restart.
void AnnounceToAdbServer(quint16 serverPort, quint16 adbPort)
{
    // Parented to the application, so the socket outlives this function while the connection
    // completes in the event loop.
    auto* socket = new QTcpSocket(QCoreApplication::instance());
    const QByteArray request = "host:emulator:" + QByteArray::number(adbPort);
    QObject::connect(socket, &QTcpSocket::connected, socket, [socket, request] {
        // The adb host framing: four hex digits of length, then the request. Example:
        // "host:emulator:5555" has 18 bytes and is sent as "0012host:emulator:5555".
        socket->write(QByteArray::number(request.size(), 16).rightJustified(4, '0') + request);
        // No reply is read; disconnectFromHost still lets the queued request be written before
        // closing.
        socket->disconnectFromHost();
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // With no server on that port the socket is simply deleted and nothing is reported.
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, &QObject::deleteLater);
    socket->connectToHost(QHostAddress::LocalHost, serverPort);
}

void Answer(const QByteArray& text)
{
    // Flushed at once because the parent reads these answers line by line through a pipe, where
    // stdout would otherwise be buffered.
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated handsets behind the adb server"));
    parser.addHelpOption();
    const QCommandLineOption scenarioOption(QStringLiteral("scenario"), QStringLiteral("Scenario JSON file."), QStringLiteral("file"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Request log file."), QStringLiteral("file"));
    const QCommandLineOption filesOption(QStringLiteral("files"), QStringLiteral("Folder for the handsets' files."), QStringLiteral("folder"));
    const QCommandLineOption controlOption(QStringLiteral("control-stdin"),
                                           QStringLiteral("Read control lines from standard input; end at its end."));
    const QCommandLineOption serverOption(QStringLiteral("adb-server-port"),
                                          QStringLiteral("Announce the handsets to the adb server on this port "
                                                         "(default: ANDROID_ADB_SERVER_PORT when set)."),
                                          QStringLiteral("port"));
    parser.addOptions({scenarioOption, logOption, filesOption, controlOption, serverOption});
    parser.process(app);

    // Exit code 2 stands for bad arguments or files, 3 for a port that could not be opened.
    if (!parser.isSet(scenarioOption) || !parser.isSet(filesOption)) {
        std::fprintf(stderr, "quibex_handset_sim: --scenario and --files are required\n");
        return 2;
    }
    Scenario scenario;
    QString error;
    RequestLog log;
    if (!LoadScenario(parser.value(scenarioOption), &scenario, &error)
        || (parser.isSet(logOption) && !log.Open(parser.value(logOption), &error))) {
        std::fprintf(stderr, "quibex_handset_sim: %s\n", qPrintable(error));
        return 2;
    }

    std::vector<std::unique_ptr<SimHandset>> handsets;
    for (int i = 0; i < scenario.handsets.size(); ++i) {
        const HandsetScenario& hs = scenario.handsets[i];
        // Each handset gets its own folder, named after it, under the files folder.
        const QString folder = QDir(parser.value(filesOption)).filePath(hs.name);
        QDir().mkpath(folder);
        handsets.push_back(std::make_unique<SimHandset>(hs, folder, &log));
        // Handset i gets 5555 + 2·i: the master 5555, the slave 5557, with consoles on 5554 and
        // 5556.
        if (!handsets.back()->Listen(static_cast<quint16>(5555 + 2 * i), &error)) {
            std::fprintf(stderr, "quibex_handset_sim: %s\n", qPrintable(error));
            return 3;
        }
    }

    // The option wins over the environment; with neither set, no server is told about the
    // handsets.
    const QByteArray serverPort = parser.isSet(serverOption) ? parser.value(serverOption).toLatin1()
                                                             : qgetenv("ANDROID_ADB_SERVER_PORT");
    if (!serverPort.isEmpty())
        for (const auto& handset : handsets)
            AnnounceToAdbServer(static_cast<quint16>(serverPort.toUInt()), handset->AdbPort());

    std::unique_ptr<QSocketNotifier> control;
    QByteArray pending;
    if (parser.isSet(controlOption)) {
        // Standard input is read with ::read rather than stdio, so that no bytes sit in a stdio
        // buffer the notifier does not see.
        control = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(control.get(), &QSocketNotifier::activated, &app, [&] {
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            // End of input or a read error ends the program; the test side ends the simulator by
            // closing its write channel.
            if (n <= 0) {
                control->setEnabled(false);
                QCoreApplication::quit();
                return;
            }
            // Bytes pile up in pending, and only complete lines are taken out; the rest waits for
            // the next read.
            pending.append(buffer, n);
            int lf;
            while ((lf = pending.indexOf('\n')) >= 0) {
                const QByteArray line = pending.left(lf).trimmed();
                pending.remove(0, lf + 1);
                // "<handset> <command> [argument]", answered "OK <line>" or "ERROR <line>".
                const QStringList words = QString::fromUtf8(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
                bool done = false;
                // Every handset with a matching name gets the command, and the answer reflects the
                // last one that matched.
                for (const auto& handset : handsets) {
                    if (handset->Name() == words.value(0)) {
                        handset->Log(QStringLiteral("control"), line);
                        done = handset->Control(words.mid(1));
                    }
                }
                // "pull-at" names no handset; it goes to the shared request log.
                if (words.size() == 3 && words[0] == QLatin1String("pull-at")) {
                    log.PullAt(words[1].toInt(), words[2].toInt());
                    done = true;
                }
                // quit only schedules the end of the event loop, so the answer below is still
                // written.
                if (line == "quit") {
                    QCoreApplication::quit();
                    done = true;
                }
                // The trimmed line is echoed, so the caller can pair each answer with the line it
                // sent.
                Answer((done ? "OK " : "ERROR ") + line + '\n');
            }
        });
    }
    // Written only after every handset listens, so a parent that waits for READY can connect at
    // once.
    Answer("READY\n");
    return app.exec();
}
