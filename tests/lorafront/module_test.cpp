// The LoRa module's AT port: the device-link library's serial channel on a
// pseudo-terminal whose master side plays the module, and the line
// assembler that decides when a reply is complete.
#include "lorafront_support.h"

#include "common/inifile.h"
#include "common/mframeoption.h"
#include "iface/devicestate.h"
#include "iface/ifsvorrax.h"
#include "lora/lorareplyassembler.h"
#include "support/tempprogramfolder.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

namespace {

// ---- the line assembler, fed by hand

struct Chunk {
    std::string bytes;
    uint32_t at = 0; // ms
};

struct AssemblerCase {
    const char* what;
    int awaited;
    std::vector<Chunk> chunks;
    uint32_t idleCheckAt; // FlushIdle at this time after the chunks
    int left;             // replies still awaited
    std::string text;
    std::vector<std::string> logged;
};

TEST(ReplyAssembler, CountsLinesHoweverTheBytesAreCut)
{
    const std::vector<AssemblerCase> cases = {
        {"one line", 1, {{"OK\r\n"}}, 0, 0, "OK\r\n", {"OK"}},
        {"blank line joins the reply", 1, {{"\r\nOK\r\n"}}, 0, 0, "\r\nOK\r\n", {"OK"}},
        {"two lines, one chunk", 2, {{"+VER: 1.0\r\nOK\r\n"}}, 0, 0, "+VER: 1.0\r\nOK\r\n", {"+VER: 1.0", "OK"}},
        {"two lines, odd cuts", 2, {{"+VE"}, {"R: 1.0\r"}, {"\nO"}, {"K\r\n"}}, 0, 0, "+VER: 1.0\r\nOK\r\n",
         {"+VER: 1.0", "OK"}},
        {"line beyond the awaited", 1, {{"OK\r\n+EVT: 1\r\n"}}, 0, 0, "OK\r\n", {"OK", "+EVT: 1"}},
        {"one of two", 2, {{"OK\r\n"}}, 0, 1, "OK\r\n", {"OK"}},
        {"partial line, not yet idle", 1, {{"> ", 100}}, 129, 1, "", {}},
        {"partial line, idle", 1, {{"> ", 100}}, 130, 0, "> ", {"> "}},
        {"idle counts from the last byte", 1, {{"AB", 100}, {"C", 120}}, 140, 1, "", {}},
        {"carriage returns only end by idling", 1, {{"OK\r", 10}}, 40, 0, "OK\r", {"OK"}},
        {"blank lines alone are no reply", 1, {{"\r\n\r\n", 10}}, 500, 1, "", {}},
        {"nothing", 1, {}, 1000, 1, "", {}},
    };
    for (const AssemblerCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoraPortReply record;
        LoraReplyAssembler assembler(record);
        EXPECT_TRUE(assembler.Arm(c.awaited).empty());
        std::vector<std::string> logged;
        for (const Chunk& chunk : c.chunks)
            for (auto& line : assembler.Feed(chunk.bytes.data(), int(chunk.bytes.size()), chunk.at))
                logged.push_back(line);
        for (auto& line : assembler.FlushIdle(c.idleCheckAt))
            logged.push_back(line);
        EXPECT_EQ(assembler.Awaited(), c.left);
        EXPECT_EQ(assembler.Text(), c.text);
        EXPECT_EQ(record.nLength, int(c.text.size()));
        EXPECT_EQ(logged, c.logged);
    }
}

TEST(ReplyAssembler, ArmClearsTheTextAndHandsBackALeftoverPartialLine)
{
    LoraPortReply record;
    LoraReplyAssembler assembler(record);
    assembler.Arm(1);
    assembler.Feed("OK\r\nhalf", 8, 0);
    EXPECT_EQ(assembler.Text(), "OK\r\n");
    EXPECT_EQ(assembler.Arm(1), std::vector<std::string>{"half"});
    EXPECT_EQ(assembler.Text(), "");
    EXPECT_EQ(record.szText[0], '\0');
    assembler.Feed("NEXT\n", 5, 0);
    EXPECT_EQ(assembler.Text(), "NEXT\n"); // the old half is gone
}

// Lines that come after their wait gave up are owed, not answers: they stay
// out of the collected text and the next Arm hands them over as drained,
// with whatever came unasked.
TEST(ReplyAssembler, LinesAfterAWaitGaveUpAreDrainedByTheNextArm)
{
    LoraPortReply record;
    LoraReplyAssembler assembler(record);
    assembler.Arm(2);
    assembler.Feed("FIRST\r\n", 7, 0);
    EXPECT_EQ(assembler.GiveUp(), 1);
    EXPECT_EQ(assembler.Awaited(), 0);
    EXPECT_EQ(assembler.Owed(), 1);
    EXPECT_EQ(assembler.Text(), "FIRST\r\n"); // readable for the failure's cause
    EXPECT_EQ(assembler.Feed("LATE\r\n+EVT\r\nhal", 15, 0), (std::vector<std::string>{"LATE", "+EVT"}));
    EXPECT_EQ(assembler.Owed(), 0);
    EXPECT_EQ(assembler.Text(), "FIRST\r\n");

    std::string drained;
    EXPECT_EQ(assembler.Arm(1, &drained), std::vector<std::string>{"hal"});
    EXPECT_EQ(drained, "LATE\r\n+EVT\r\nhal");
    EXPECT_EQ(assembler.Text(), "");
    assembler.Feed("NEXT\r\n", 6, 0);
    EXPECT_EQ(assembler.Awaited(), 0);
    EXPECT_EQ(assembler.Text(), "NEXT\r\n");
    EXPECT_EQ(assembler.Arm(1, &drained), std::vector<std::string>{});
    EXPECT_EQ(drained, "");
}

TEST(ReplyAssembler, LongRepliesStayInsideTheBuffer)
{
    LoraPortReply record;
    std::memset(&record.szText, 0, sizeof record.szText);
    LoraReplyAssembler assembler(record);
    assembler.Arm(1000);
    const std::string line(40, 'L');
    for (int i = 0; i < 60; ++i)
        assembler.Feed((line + "\r\n").data(), int(line.size()) + 2, 0);
    EXPECT_EQ(assembler.Awaited(), 940);
    EXPECT_EQ(assembler.Text().size(), sizeof record.szText - 1);
    EXPECT_EQ(record.szText[sizeof record.szText - 1], '\0');

    // A module that never ends its line is cut into buffer-sized replies.
    assembler.Arm(1);
    const std::string endless(5000, 'x');
    const auto lines = assembler.Feed(endless.data(), int(endless.size()), 0);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(assembler.Awaited(), 0);
    EXPECT_EQ(assembler.Text(), std::string(sizeof record.szText - 1, 'x'));
}

// ---- the module on a pseudo-terminal

constexpr int kCom = 7;

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        termios raw{};
        cfmakeraw(&raw);
        char name[128] = {};
        ASSERT_EQ(openpty(&m_master, &m_slave, name, &raw, nullptr), 0);
        IniFile::Write(m_folder.file(QLatin1String(CMFrameOption::kFileName)), QStringLiteral("COM PORTS"),
                       QStringLiteral("COM%1").arg(kCom), QString::fromLocal8Bit(name));
        // The device-link library linked in, bound as the worker binds it.
        VorraxFunctions& f = m_vorrax.m_sVorraxF;
        f.DataCreate = &DataCreate;
        f.DataDestroy = &DataDestroy;
        f.DataOpenPort = &DataOpenPort;
        f.DataClosePort = &DataClosePort;
        f.DataIsConnect = &DataIsConnect;
        f.DataWrite = &DataWrite;
        lora = std::make_unique<CIFSLora>(&m_vorrax);
    }
    void TearDown() override
    {
        lora.reset();
        close(m_master);
        close(m_slave);
    }

    int Open(int com = kCom, int baud = 115200)
    {
        LoraRequest r;
        r.code = LORA_PORT_OPEN_CMD;
        r.intArg = com;
        r.intArg2 = baud;
        return DoRequest(*lora, r);
    }
    LoraRequest At(int code, const std::string& command)
    {
        LoraRequest r;
        r.code = code;
        std::strncpy(r.value, command.c_str(), sizeof r.value - 1);
        r.intArg = int(command.size());
        DoRequest(*lora, r);
        return r;
    }
    // The module: reads the command up to its carriage return, then
    // answers with the chunks, a little apart so the driver delivers them
    // separately more often than not.
    std::future<std::string> Module(std::vector<std::string> chunks)
    {
        return std::async(std::launch::async, [this, chunks] {
            std::string got;
            while (got.find('\r') == std::string::npos) {
                pollfd p{m_master, POLLIN, 0};
                if (poll(&p, 1, 3000) <= 0)
                    break;
                char buffer[256];
                const ssize_t n = read(m_master, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                got.append(buffer, size_t(n));
            }
            for (const std::string& chunk : chunks) {
                Write(chunk);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
            return got;
        });
    }
    // A talkative module on the front end's clock: echoes each command,
    // then sends an information line and OK, each 20 ms after the line
    // before. The module moves the clock: a line goes out once the one
    // before is logged, the clock 20 ms on (and as long in real time, as
    // a module would take); while it waits for a command, the clock runs
    // on 10 ms at a time. Answers the commands it heard.
    std::future<std::vector<std::string>> EchoingModule(size_t commands)
    {
        return std::async(std::launch::async, [this, commands] {
            std::vector<std::string> heard;
            std::string got;
            size_t logged = 0;
            QElapsedTimer idle; // real time without a command
            idle.start();
            const auto say = [&](const std::string& line) {
                Write(line + "\r\n");
                QElapsedTimer waited;
                waited.start();
                while (sinks.Texts(SinkCapture::Device).size() <= logged && waited.elapsed() < 3000)
                    QThread::msleep(1);
                logged = sinks.Texts(SinkCapture::Device).size();
            };
            const auto pause = [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                clock.Advance(20);
            };
            while (heard.size() < commands) {
                const size_t end = got.find('\r');
                if (end == std::string::npos) {
                    pollfd p{m_master, POLLIN, 0};
                    const int ready = poll(&p, 1, 1);
                    if (ready == 0 && idle.elapsed() < 3000) {
                        clock.Advance(10);
                        continue;
                    }
                    char buffer[256];
                    const ssize_t n = ready > 0 ? read(m_master, buffer, sizeof buffer) : 0;
                    if (n <= 0)
                        break;
                    got.append(buffer, size_t(n));
                    continue;
                }
                const std::string command = got.substr(0, end);
                got.erase(0, end + 1);
                heard.push_back(command);
                idle.restart();
                say(command);
                pause();
                say("+INFO: " + command);
                pause();
                say("OK");
            }
            return heard;
        });
    }
    void Write(const std::string& bytes) { ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
    // Waits (bounded) until the device log holds the text.
    bool DeviceLogged(const std::string& text)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 3000) {
            if (sinks.Contains(SinkCapture::Device, text))
                return true;
            QThread::msleep(2);
        }
        return false;
    }

    TempProgramFolder m_folder;
    SinkCapture sinks;
    CIFSVorrax m_vorrax;
    ManualClock clock; // for the tests that set it
    std::unique_ptr<CIFSLora> lora;
    int m_master = -1;
    int m_slave = -1;
};

TEST_F(ModuleTest, OpenNeedsPortAndBaudAndUsesTheModulesOwnChannel)
{
    EXPECT_EQ(Open(0, 115200), 0);
    EXPECT_EQ(Open(kCom, 0), 0);
    EXPECT_EQ(DataIsConnect(VORRAX_SERIAL_LORA), 0);
    EXPECT_EQ(Open(kCom, 12345), 0); // the library refuses an unknown rate
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(DataIsConnect(VORRAX_SERIAL_LORA), 1);
    EXPECT_EQ(DataIsConnect(VORRAX_SERIAL_MASTER_AT), 0); // not the master's AT channel
    EXPECT_EQ(DoRequest(*lora, LORA_PORT_CLOSE_CMD).result, 1);
    EXPECT_EQ(DataIsConnect(VORRAX_SERIAL_LORA), 0);
    EXPECT_EQ(DoRequest(*lora, LORA_PORT_CLOSE_CMD).result, 1); // closing twice is harmless
}

TEST_F(ModuleTest, RepliesAreCountedByLine)
{
    ASSERT_EQ(Open(), 1);
    struct Case {
        const char* what;
        int code;
        std::vector<std::string> chunks;
        int result;
        std::string reply;
    } cases[] = {
        {"one reply", LORA_PORT_AT_CMD, {"OK\r\n"}, 1, "OK\r\n"},
        {"two replies in one chunk", LORA_PORT_AT2_CMD, {"+VER: 1.0\r\nOK\r\n"}, 1, "+VER: 1.0\r\nOK\r\n"},
        {"two replies, split chunks", LORA_PORT_AT2_CMD, {"+VE", "R: 1.0\r", "\nO", "K\r\n"}, 1, "+VER: 1.0\r\nOK\r\n"},
        {"a prompt without line end", LORA_PORT_AT_CMD, {"> "}, 1, "> "},
        {"one of two", LORA_PORT_AT2_CMD, {"OK\r\n"}, 0, ""},
        {"none", LORA_PORT_AT_CMD, {}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto module = Module(c.chunks);
        const LoraRequest r = At(c.code, "AT+VER?\r");
        EXPECT_EQ(module.get(), "AT+VER?\r");
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(std::string(r.reply), c.reply);
    }
    EXPECT_TRUE(DeviceLogged("+VER: 1.0"));
}

TEST_F(ModuleTest, LateReplyIsLoggedAndClearedByTheNextCommand)
{
    ASSERT_EQ(Open(), 1);
    auto silent = Module({});
    EXPECT_EQ(At(LORA_PORT_AT_CMD, "AT+JOIN\r").result, 0);
    silent.get();
    Write("+JOIN: late\r\n");
    EXPECT_TRUE(DeviceLogged("+JOIN: late"));

    auto module = Module({"OK\r\n"});
    const LoraRequest r = At(LORA_PORT_AT_CMD, "AT\r");
    module.get();
    EXPECT_EQ(r.result, 1);
    EXPECT_EQ(std::string(r.reply), "OK\r\n");
}

// Back-to-back commands to a module that says more than they await: each
// answers with its own first line (or two), and what the module still
// sends for it is drained before the next command goes out, traced as its
// surplus.
TEST_F(ModuleTest, BackToBackCommandsEachGetTheirOwnAnswer)
{
    lora->SetClock(clock);
    ASSERT_EQ(Open(), 1);
    const TraceCapture trace;
    const std::vector<std::string> commands = {"AT+A", "AT+B", "AT+C", "AT+D", "AT+E"};
    auto module = EchoingModule(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        const std::string& command = commands[i];
        SCOPED_TRACE(command);
        const bool two = i % 2 == 1;
        const LoraRequest r = At(two ? LORA_PORT_AT2_CMD : LORA_PORT_AT_CMD, command + "\r");
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(std::string(r.reply), command + "\r\n" + (two ? "+INFO: " + command + "\r\n" : ""));
    }
    EXPECT_EQ(module.get(), commands);
    const QString all = trace.All();
    EXPECT_TRUE(all.contains("Surplus of AT+A, drained before AT+B: +INFO: AT+A\r\nOK\r\n")) << qPrintable(all);
    EXPECT_TRUE(all.contains("Surplus of AT+B, drained before AT+C: OK\r\n"));
}

TEST_F(ModuleTest, CommandsNeedAnOpenPortAndText)
{
    EXPECT_EQ(At(LORA_PORT_AT_CMD, "AT\r").result, 0); // never opened
    ASSERT_EQ(Open(), 1);
    EXPECT_EQ(At(LORA_PORT_AT_CMD, "").result, 0);
    DoRequest(*lora, LORA_PORT_CLOSE_CMD);
    EXPECT_EQ(At(LORA_PORT_AT2_CMD, "AT\r").result, 0);
}

TEST_F(ModuleTest, CommandLengthIsBoundedByTheField)
{
    ASSERT_EQ(Open(), 1);
    auto module = Module({"OK\r\n"});
    LoraRequest r;
    r.code = LORA_PORT_AT_CMD;
    std::strcpy(r.value, "AT\r");
    r.intArg = 100000; // more than the text holds: only the text is written
    DoRequest(*lora, r);
    EXPECT_EQ(module.get(), "AT\r");
    EXPECT_EQ(r.result, 1);
}

TEST_F(ModuleTest, DeletingTheFrontEndClosesTheChannel)
{
    ASSERT_EQ(Open(), 1);
    lora.reset();
    EXPECT_EQ(DataIsConnect(VORRAX_SERIAL_LORA), 0);
    // The channel is gone too: a new open without DataCreate fails.
    EXPECT_EQ(DataOpenPort(VORRAX_SERIAL_LORA, kCom, 115200), 0);
}

} // namespace
