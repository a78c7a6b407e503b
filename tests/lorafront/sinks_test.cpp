// The frame's side of the LoRa log sinks: a block becomes one output line
// per text line in its tab, and a colour tag colours every line.
#include "lora/ifslora.h"
#include "output/outputdispatch.h"
#include "output/outputformat.h"
#include "output/outputwnd.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

// Apply and Count take the same lock, so the test can poll the count while commands arrive.
class View : public IOutputView {
public:
    void Apply(const OutputCommand* commands, qsizetype count) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        lines.insert(lines.end(), commands, commands + count);
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return lines.size();
    }
    std::vector<OutputCommand> lines;

private:
    std::mutex m_lock;
};

class SinksTest : public ::testing::Test {
protected:
    void SetUp() override { COutputWnd::SetView(&view); }
    void TearDown() override { COutputWnd::SetView(nullptr); }
    // Pumps the Qt event loop in 20 ms slices for up to 10 seconds until the view holds count
    // commands, and returns whether it got there.
    bool WaitFor(size_t count)
    {
        QDeadlineTimer deadline(10000);
        while (view.Count() < count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return view.Count() >= count;
    }
    // The text is taken by value so the sink gets a writable buffer of exactly its length; the
    // context argument is null.
    static void Send(void (*sink)(char*, int, void*), std::string text) { sink(text.data(), int(text.size()), nullptr); }

    View view;
};

TEST_F(SinksTest, BlocksBecomeLinesOfTheirTab)
{
    Send(&LoraServerLogToOutput, "\r\n===============   JOIN REQUEST  ======================\r\nAppEUI : 70 71\r\n");
    Send(&LoraDeviceLogToOutput, "OK");
    // The tag colours only the first line here; "second" is expected uncoloured.
    Send(&SendToLogToOutput, "[[GREEN]]first\nsecond");
    ASSERT_TRUE(WaitFor(6));
    struct Expected {
        int tab;
        const char* text;
        bool coloured;
    } expected[] = {
        {TAB_LORA_SERVER, "", false}, // the blank line that opens a block
        {TAB_LORA_SERVER, "===============   JOIN REQUEST  ======================", false},
        {TAB_LORA_SERVER, "AppEUI : 70 71", false},
        {TAB_LORA_DEVICE, "OK", false},
        {TAB_SEND_TO_LOG, "first", true},
        {TAB_SEND_TO_LOG, "second", false},
    };
    std::vector<OutputCommand> lines;
    // Only stamped lines are compared; other command kinds, such as scrolls, are skipped.
    for (const OutputCommand& c : view.lines)
        if (c.kind == OutputCommand::StampedLine)
            lines.push_back(c);
    ASSERT_EQ(lines.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(lines[i].tab, expected[i].tab);
        // endsWith is used because every line begins with its time stamp.
        EXPECT_TRUE(lines[i].text.endsWith(QLatin1String(expected[i].text))) << qPrintable(lines[i].text);
        EXPECT_FALSE(lines[i].text.contains(QLatin1Char('\r')));
        EXPECT_FALSE(lines[i].text.contains(QLatin1String("[[")));
        EXPECT_EQ(lines[i].color != 0, expected[i].coloured);
    }
}

// The module's and the server's logs keep the first 6142 bytes of a text
// (never half a character); a line the script logs is kept whole.
TEST_F(SinksTest, LogTextsAreCutButAScriptsLineNever)
{
    // The 6141 'a's fill bytes 0 to 6140 and "é" takes bytes 6141 and 6142, so a 6142-byte cut
    // would split it; the whole character is dropped, leaving 6141 'a's.
    const std::string text = std::string(6141, 'a') + "\xC3\xA9" + std::string(100, 'b'); // the cut falls inside "é"
    const struct {
        void (*sink)(char*, int, void*);
        std::string text;
        QString shown;
    } cases[] = {
        {&LoraDeviceLogToOutput, text, QString(6141, QLatin1Char('a'))},
        {&LoraServerLogToOutput, text, QString(6141, QLatin1Char('a'))},
        {&SendToLogToOutput, text, QString::fromUtf8(text)},
        {&SendToLogToOutput, std::string("before\0after", 12), QStringLiteral("before") + QChar(0) + QStringLiteral("after")},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        Send(cases[i].sink, cases[i].text);
        // Each text yields two commands, so the i-th text's line sits at index 2*i.
        ASSERT_TRUE(WaitFor(2 * (i + 1))); // the line and the scroll to it
        const OutputCommand& line = view.lines[2 * i];
        ASSERT_EQ(line.kind, OutputCommand::StampedLine);
        EXPECT_TRUE(line.text.endsWith(cases[i].shown));
        // The line is the stamp plus the shown text and nothing more; the stamp's length is taken
        // from the current time's format.
        EXPECT_EQ(line.text.size(), OutputFormat::LineStamp(QDateTime::currentDateTime()).size() + cases[i].shown.size());
    }
}

} // namespace
