// The handset's services behind adb streams: shell, sync, framebuffer, the
// view server (tcp:4939) and the agent (localabstract:velbrix.agent.socket).
#include "adbconnection.h"
#include "simhandset.h"
#include "syncprotocol.h"
#include "textlines.h"

namespace qbsim {

namespace {

// CreateStream matches this name exactly and offers the agent stream only while the scenario's
// agent runs; otherwise it answers nullptr and the open is refused.
const QByteArray kAgentSocket = "localabstract:velbrix.agent.socket";
const QByteArray kViewServerPort = "tcp:4939";

// The command is logged before the held-shell check, so a test sees a shell request even when it
// is never answered.
class ShellStream : public AdbStream {
public:
    ShellStream(SimHandset* handset, const QByteArray& command) : AdbStream(handset), m_command(command) {}

    void Start() override
    {
        Handset()->Log(QStringLiteral("shell"), m_command);
        // Neither a write nor a close happens here, so the host's stream stays open with no
        // output.
        if (Handset()->ShellsHeld())
            return; // no answer; the stream ends with the handset
        const ShellOutcome outcome = Handset()->RunShell(m_command);
        Write(outcome.output);
        // With keepOpen the output is written but the stream stays open until the handset emits
        // agentStopped; every other command closes straight after its output.
        if (outcome.keepOpen)
            connect(Handset(), &SimHandset::agentStopped, this, [this] { Close(); });
        else
            Close();
    }

private:
    QByteArray m_command;
};

// The whole framebuffer reply goes out in one Write; it is the transport that splits it into
// chunks of the host's payload size.
class FramebufferStream : public AdbStream {
public:
    using AdbStream::AdbStream;
    void Start() override
    {
        Handset()->Log(QStringLiteral("framebuffer"), {});
        Write(Handset()->State().Framebuffer());
        Close();
    }
};

// One request line, one answer, then the handset closes the connection.
class LineStream : public AdbStream {
public:
    enum class Service { Agent, ViewServer };
    LineStream(SimHandset* handset, Service service) : AdbStream(handset), m_service(service) {}

    // Bytes are gathered until the first line feed arrives; after the one answer, any later bytes
    // are dropped.
    void OnData(const QByteArray& bytes) override
    {
        if (m_answered)
            return;
        m_buffer += bytes;
        // The log keeps the request as it came, line end included, so
        // tests see exactly what the host sent.
        const QByteArray received = m_buffer;
        QByteArray line;
        if (!TakeRequestLine(m_buffer, &line))
            return;
        m_answered = true;
        const bool agent = m_service == Service::Agent;
        Handset()->Log(agent ? QStringLiteral("agent") : QStringLiteral("vsr"), received);
        Write(agent ? Handset()->AgentAnswer(line) : Handset()->ViewServerAnswer(line));
        // Closing right after the answer keeps to one request per connection.
        Close();
    }

private:
    Service m_service;
    QByteArray m_buffer;
    bool m_answered = false;
};

class SyncStream : public AdbStream {
public:
    using AdbStream::AdbStream;

    // The loop handles every complete packet in the buffer. NeedMore waits for more bytes, a
    // framing error answers FAIL and ends the stream, and a false from Handle stops the loop
    // because the stream has already closed.
    void OnData(const QByteArray& bytes) override
    {
        m_reader.Feed(bytes);
        SyncPacket packet;
        QString error;
        for (;;) {
            const auto status = m_reader.Next(&packet, &error);
            if (status == SyncPacketReader::Status::NeedMore)
                return;
            if (status == SyncPacketReader::Status::Error) {
                Handset()->Log(QStringLiteral("sync"), "broken: " + error.toUtf8());
                Write(SyncFail(error.toUtf8()));
                Close();
                return;
            }
            if (!Handle(packet))
                return;
        }
    }

private:
    // Answers false when the stream ends.
    bool Handle(const SyncPacket& packet)
    {
        DeviceFiles& files = Handset()->State().Files();
        // After a SEND only DATA and DONE are accepted. DATA chunks are gathered, and DONE writes
        // the file with the SEND's mode; the DONE value is not used.
        if (m_sending) {
            if (packet.id == "DATA") {
                m_content += packet.payload;
                return true;
            }
            if (packet.id != "DONE")
                return Fail("expected DATA or DONE");
            m_sending = false;
            const QString path = QString::fromUtf8(m_sendPath);
            const QString refused = files.WriteFile(path, m_content, m_sendMode);
            // This logs "DONE <path> <size>", with " FAIL <reason>" added when the write is
            // refused.
            Handset()->Log(QStringLiteral("sync"), "DONE " + m_sendPath + ' ' + QByteArray::number(m_content.size())
                                                       + (refused.isEmpty() ? QByteArray() : " FAIL " + refused.toUtf8()));
            m_content.clear();
            if (!refused.isEmpty())
                return Fail("couldn't create file: " + refused.toUtf8());
            Write(SyncOkay());
            return true;
        }
        // Requests are logged as the id plus the payload, for example "STAT /sdcard/x".
        Handset()->Log(QStringLiteral("sync"), packet.id + ' ' + packet.payload);
        const QString path = QString::fromUtf8(packet.payload);
        if (packet.id == "QUIT") {
            Close();
            return false;
        }
        if (packet.id == "STAT") {
            const DeviceStat stat = files.Stat(path);
            Write(SyncStatReply(stat.mode, stat.size, stat.mtime));
            return true;
        }
        if (packet.id == "LIST") {
            QStringList names;
            // Each name is stat'ed by its joined path, and one DONE ends the listing; a path with
            // no names gets only that DONE.
            files.List(path, &names);
            for (const QString& name : names) {
                const DeviceStat stat = files.Stat(path + QLatin1Char('/') + name);
                Write(SyncDentReply(stat.mode, stat.size, stat.mtime, name.toUtf8()));
            }
            Write(SyncListDone());
            return true;
        }
        if (packet.id == "RECV") {
            QByteArray content;
            const QString error = files.ReadFile(path, &content);
            if (!error.isEmpty())
                return Fail(error.toUtf8());
            // The file goes out in chunks of at most kSyncDataMax. For example 150000 bytes go as
            // DATA 65536, 65536, 18928 and then DONE; an empty file gets just the DONE.
            for (qsizetype at = 0; at < content.size(); at += kSyncDataMax)
                Write(SyncDataReply(content.mid(at, kSyncDataMax)));
            Write(SyncRecvDone());
            return true;
        }
        if (packet.id == "SEND") {
            // SEND gets no reply of its own; the OKAY or FAIL comes at its DONE.
            SplitSendTarget(packet.payload, &m_sendPath, &m_sendMode);
            m_sending = true;
            return true;
        }
        // This is where DATA or DONE lands when no SEND is open.
        return Fail("unexpected " + packet.id);
    }

    // This writes FAIL with the message and closes; the false it answers stops OnData's loop.
    bool Fail(const QByteArray& message)
    {
        Write(SyncFail(message));
        Close();
        return false;
    }

    SyncPacketReader m_reader;
    bool m_sending = false;
    QByteArray m_sendPath;
    quint32 m_sendMode = 0;
    QByteArray m_content;
};

} // namespace

// The "shell:" prefix (6 bytes) is cut from the command, and the other services must match
// exactly. Unknown services, and the view server or agent while stopped, give nullptr.
AdbStream* CreateStream(const QByteArray& service, SimHandset* handset)
{
    if (service.startsWith("shell:"))
        return new ShellStream(handset, service.mid(6));
    if (service == "sync:")
        return new SyncStream(handset);
    if (service == "framebuffer:")
        return new FramebufferStream(handset);
    if (service == kViewServerPort && handset->State().ViewServerRunning())
        return new LineStream(handset, LineStream::Service::ViewServer);
    if (service == kAgentSocket && handset->State().AgentRunning())
        return new LineStream(handset, LineStream::Service::Agent);
    return nullptr;
}

} // namespace qbsim
