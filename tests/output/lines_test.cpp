// Lines added to the output lists: stamps, colour tags, the run-log copies of
// lists 4 to 6, and delivery from other threads (order, no blocking, slices).
#include "outputfixture.h"

#include "output/outputformat.h"
#include "output/scrollpacer.h"

#include <atomic>
#include <thread>

namespace {

using OutputFormat::RgbWord;

TEST(ColorTag, OnlyALeadingTagCounts)
{
    const struct {
        const char* in;
        const char* text;
        quint32 color;
    } cases[] = {
        {"[[RED]]dial failed", "dial failed", RgbWord(255, 0, 0)},
        {"[[BLUE]]x", "x", RgbWord(0, 0, 255)},
        {"[[GREEN]]", "", RgbWord(0, 255, 0)},
        {"[[BLACK]]plain", "plain", 0},
        {"[[RED]][[BLUE]]x", "[[BLUE]]x", RgbWord(255, 0, 0)},
        {"x [[RED]]", "x [[RED]]", 0},
        {" [[RED]]x", " [[RED]]x", 0},
        {"[[red]]x", "[[red]]x", 0},
        {"[[RED]x", "[[RED]x", 0},
        {"", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        const OutputFormat::TaggedText t = OutputFormat::SplitColorTag(QString::fromLatin1(c.in));
        EXPECT_EQ(t.text, QString::fromLatin1(c.text));
        EXPECT_EQ(t.color, c.color);
    }
}

// A lone surrogate has no UTF-8 form: a text that goes out as UTF-8 writes
// it as the record does, and every other character stays as it is.
TEST(LoneSurrogates, AreWrittenAsTheRecordWritesThem)
{
    const QString high(QChar(0xD800)), low(QChar(0xDFFF));
    const struct {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("A") + high + QStringLiteral("Z"), QStringLiteral("A\\uD800Z")},
        {low + high, QStringLiteral("\\uDFFF\\uD800")},
        {high + low, high + low}, // a pair is one character
        {QStringLiteral("C:\\new\ttab\r\n"), QStringLiteral("C:\\new\ttab\r\n")}, // nothing else is escaped
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OutputFormat::LoneSurrogatesEscaped(c.in), c.out);
        EXPECT_EQ(QString::fromUtf8(OutputFormat::LoneSurrogatesEscaped(c.in).toUtf8()), c.out) << "kept through UTF-8";
    }
    EXPECT_EQ(OutputFormat::LoneSurrogatesEscaped(high), OutputFormat::RecordField(high));
    EXPECT_EQ(OutputFormat::LoneSurrogatesEscaped(low), OutputFormat::RecordField(low));
}

class LinesTest : public OutputFixture {};

// A text of several lines: each line of the text is a line of the list and
// of the run-log file, empty ones included, with no line after a final
// line feed; an empty text adds nothing.
TEST_F(LinesTest, ATextOfSeveralLinesKeepsItsEmptyLines)
{
    COutputWnd::BeginRunLog();
    COutputWnd::OpenLogFiles(QStringLiteral("step"), 1, 1);
    m_view.commands_.clear();
    COutputWnd::AddLogText(TAB_SEND_TO_LOG, QStringLiteral("[[BLUE]]a\n\nb"));
    COutputWnd::AddLogText(TAB_SEND_TO_LOG, QStringLiteral("c\r\n\r\nd\r\n"));
    COutputWnd::AddLogText(TAB_SEND_TO_LOG, QString());
    COutputWnd::AddLogText(TAB_SEND_TO_LOG, QStringLiteral("\n"));
    COutputWnd::CloseLogFiles();

    const QString dir = RunFolder() + u'/';
    EXPECT_EQ(ReadBytes(dir + QStringLiteral("step__SendToLog_0001-0001.Log")),
              QByteArray("[[BLUE]]a\r\n\r\nb\r\nc\r\n\r\nd\r\n\r\n"));
    const QString stamp = QStringLiteral("2026-03-04 05:06:07  ::: ");
    QStringList shown;
    for (const OutputCommand& c : m_view.commands_)
        if (c.kind == OutputCommand::StampedLine && c.text.startsWith(stamp))
            shown << c.text.mid(stamp.size());
    EXPECT_EQ(shown, (QStringList{"a", "", "b", "c", "", "d", ""}));
}

TEST_F(LinesTest, LinesAreStampedAndColouredByTheirTag)
{
    COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("[[RED]]connect failed"));
    COutputWnd::AddLogLine(TAB_1, QStringLiteral("lint: ok [[RED]]"));
    COutputWnd::AddLogLine(7, QStringLiteral("no such list"));
    COutputWnd::AddLogLine(-1, QStringLiteral("no such list"));

    ASSERT_EQ(m_view.commands_.size(), 2u);
    const OutputCommand& red = m_view.commands_[0];
    EXPECT_EQ(red.kind, OutputCommand::StampedLine);
    EXPECT_EQ(red.tab, TAB_LOG_REPORT);
    EXPECT_EQ(red.text, QStringLiteral("2026-03-04 05:06:07  ::: connect failed"));
    EXPECT_EQ(red.color, RgbWord(255, 0, 0));
    EXPECT_EQ(m_view.commands_[1].text, QStringLiteral("2026-03-04 05:06:07  ::: lint: ok [[RED]]"));
    EXPECT_EQ(m_view.commands_[1].color, 0u);
}

// Lists 4, 5 and 6 are copied into the server, device and send-to-log files
// as the caller wrote them (tag kept, no stamp); other lists and empty texts
// are not.
TEST_F(LinesTest, LoraAndSendToLogLinesReachTheirFiles)
{
    COutputWnd::BeginRunLog();
    COutputWnd::OpenLogFiles(QStringLiteral("step"), 2, 1);
    COutputWnd::AddLogLine(TAB_SEND_TO_LOG, QStringLiteral("[[GREEN]]battery 80%"));
    COutputWnd::AddLogLine(TAB_SEND_TO_LOG, QString());
    COutputWnd::AddLogLine(TAB_LORA_SERVER, QStringLiteral("rxpk from gateway"));
    COutputWnd::AddLogLine(TAB_LORA_DEVICE, QStringLiteral("AT+OK"));
    COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("not filed"));
    COutputWnd::AddLogLine(TAB_M_LOGCAT, QStringLiteral("not filed"));
    COutputWnd::CloseLogFiles();
    COutputWnd::AddLogLine(TAB_SEND_TO_LOG, QStringLiteral("after close"));

    const QString dir = RunFolder() + u'/';
    EXPECT_EQ(ReadBytes(dir + QStringLiteral("step__SendToLog_0001-0002.Log")), QByteArray("[[GREEN]]battery 80%\r\n"));
    EXPECT_EQ(ReadBytes(dir + QStringLiteral("step__Server_0001-0002.Log")), QByteArray("rxpk from gateway\r\n"));
    EXPECT_EQ(ReadBytes(dir + QStringLiteral("step__Device_0001-0002.Log")), QByteArray("AT+OK\r\n"));
    EXPECT_EQ(ReadBytes(dir + QStringLiteral("step__0001-0002.Log")), QByteArray());
}

// Lines added inside a batch (here two nested ones, as a turn of datagrams
// holds) reach the run log in one write when the outer batch ends and the
// pane in one step at its next turn, in the order they were added. Another thread's line
// meanwhile is handed over at once, so it comes before them on screen and
// on disk alike.
TEST_F(LinesTest, ABatchHandsItsLinesOverInOneStepAtItsEnd)
{
    COutputWnd::BeginRunLog();
    COutputWnd::OpenLogFiles(QStringLiteral("step"), 1, 1);
    const QString server = RunFolder() + QStringLiteral("/step__Server_0001-0001.Log");
    const QString stamp = QStringLiteral("2026-03-04 05:06:07  ::: ");
    m_view.commands_.clear(); // the report list emptied by the new run
    m_view.sliceSizes.clear();
    {
        const COutputWnd::Batch outer;
        COutputWnd::AddLogLine(TAB_LORA_SERVER, QStringLiteral("one"));
        {
            const COutputWnd::Batch inner;
            COutputWnd::AddLogLine(TAB_LORA_SERVER, QStringLiteral("two"));
            COutputWnd::ScrollTabToEnd(TAB_LORA_SERVER);
        }
        COutputWnd::AddLogLine(TAB_LORA_SERVER, QStringLiteral("three"));
        EXPECT_EQ(ReadBytes(server), QByteArray());
    }
    EXPECT_EQ(ReadBytes(server), QByteArray("one\r\ntwo\r\nthree\r\n"));
    EXPECT_TRUE(m_view.commands_.empty()); // the pane takes them at its next turn
    ASSERT_TRUE(PumpUntil([&] { return m_view.commands_.size() == 4; }));
    EXPECT_EQ(m_view.sliceSizes, std::vector<qsizetype>{4});
    EXPECT_EQ(m_view.Texts(OutputCommand::StampedLine, TAB_LORA_SERVER),
              QStringList({stamp + "one", stamp + "two", stamp + "three"}));
    EXPECT_EQ(m_view.commands_[2].kind, OutputCommand::ScrollToEnd);

    m_view.commands_.clear();
    {
        const COutputWnd::Batch batch;
        COutputWnd::AddLogLine(TAB_LORA_SERVER, QStringLiteral("held"));
        std::thread([] { COutputWnd::AddLogLine(TAB_LORA_SERVER, QStringLiteral("worker")); }).join();
        EXPECT_EQ(ReadBytes(server), QByteArray("one\r\ntwo\r\nthree\r\nworker\r\n"));
    }
    EXPECT_EQ(ReadBytes(server), QByteArray("one\r\ntwo\r\nthree\r\nworker\r\nheld\r\n"));
    ASSERT_TRUE(PumpUntil([&] { return m_view.commands_.size() == 2; }));
    EXPECT_EQ(m_view.Texts(OutputCommand::StampedLine), QStringList({stamp + "worker", stamp + "held"}));

    // Outside a batch a line is on disk when the call returns.
    COutputWnd::AddLogLine(TAB_LORA_SERVER, QStringLiteral("four"));
    EXPECT_TRUE(ReadBytes(server).endsWith("worker\r\nheld\r\nfour\r\n"));
}

// The worker's lines are queued while the UI thread is busy (here: blocked in
// join), so the worker never waits for it; a UI-thread line added afterwards
// still comes after them.
TEST_F(LinesTest, LinesFromAnotherThreadKeepOrderWithoutBlocking)
{
    constexpr int kLines = 3 * int(OutputDispatcher::kSlice) + 17;
    std::thread worker([] {
        for (int i = 0; i < kLines; ++i)
            COutputWnd::AddLogLine(TAB_LORA_SERVER, QString::number(i));
    });
    worker.join();
    EXPECT_TRUE(m_view.commands_.empty());
    COutputWnd::AddLogLine(TAB_LORA_SERVER, QStringLiteral("ui"));

    ASSERT_TRUE(PumpUntil([&] { return m_view.commands_.size() == size_t(kLines) + 1; }));
    const QStringList texts = m_view.Texts(OutputCommand::StampedLine, TAB_LORA_SERVER);
    for (int i = 0; i < kLines; ++i)
        ASSERT_EQ(texts[i], QStringLiteral("2026-03-04 05:06:07  ::: ") + QString::number(i));
    EXPECT_EQ(texts.last(), QStringLiteral("2026-03-04 05:06:07  ::: ui"));
    // The UI thread got back to its event loop between slices.
    for (qsizetype n : m_view.sliceSizes)
        EXPECT_LE(n, OutputDispatcher::kSlice);
}

// A pane slow to take lines gets them in turns sized to the time budget:
// after the first slice shows what a line costs (here at least 1 ms), each
// turn carries no more than the smallest slice.
TEST(OutputTurns, ASlowPaneGetsSmallSlices)
{
    struct SlowView : RecordingView {
        void Apply(const OutputCommand* commands, qsizetype count) override
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(count));
            RecordingView::Apply(commands, count);
        }
    } view;
    OutputDispatcher dispatcher;
    dispatcher.SetView(&view);
    constexpr int kLines = int(OutputDispatcher::kFirstSlice) + 100;
    std::thread worker([&] {
        for (int i = 0; i < kLines; ++i)
            dispatcher.Post({OutputCommand::PlainLine, 0, QString::number(i), 0});
    });
    worker.join();
    ASSERT_TRUE(PumpUntil([&] { return view.commands_.size() == size_t(kLines); }));
    ASSERT_GE(view.sliceSizes.size(), 2u);
    EXPECT_EQ(view.sliceSizes[0], OutputDispatcher::kFirstSlice);
    for (size_t i = 1; i < view.sliceSizes.size(); ++i)
        EXPECT_LE(view.sliceSizes[i], OutputDispatcher::kMinSlice);
    EXPECT_EQ(view.Texts(OutputCommand::PlainLine).last(), QString::number(kLines - 1));
    dispatcher.SetView(nullptr);
}

TEST_F(LinesTest, TwoWritersEachKeepTheirOrder)
{
    constexpr int kLines = 5000;
    std::atomic<bool> go{false};
    auto writer = [&](QString prefix) {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < kLines; ++i) {
            COutputWnd::AddLogLine(TAB_SEND_TO_LOG, prefix + QString::number(i));
            if (i % 100 == 0)
                COutputWnd::ClearTab(TAB_1);
        }
    };
    std::thread a(writer, QStringLiteral("a")), b(writer, QStringLiteral("b"));
    go = true;
    const bool all = PumpUntil([&] { return m_view.commands_.size() == 2u * (kLines + kLines / 100); });
    a.join();
    b.join();
    ASSERT_TRUE(all);

    int next[2] = {0, 0};
    for (const QString& text : m_view.Texts(OutputCommand::StampedLine)) {
        const QString tail = text.mid(text.indexOf(QStringLiteral("::: ")) + 4);
        const int who = tail.startsWith(u'a') ? 0 : 1;
        ASSERT_EQ(tail.mid(1).toInt(), next[who]) << tail.toStdString();
        ++next[who];
    }
    EXPECT_EQ(next[0], kLines);
    EXPECT_EQ(next[1], kLines);
}

TEST_F(LinesTest, DetachingThePaneDropsWhatIsStillQueued)
{
    std::thread worker([] {
        for (int i = 0; i < 100; ++i)
            COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("late"));
    });
    worker.join();
    COutputWnd::SetView(nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_view.commands_.empty());
    COutputWnd::AddLogLine(TAB_LOG_REPORT, QStringLiteral("no pane")); // no crash, nowhere to go
}

// 25 lines in a row: the timer restarts on every line, the 21st line scrolls
// at once and stops it; the hidden logcat lists never start a timer.
TEST(ScrollPacer, ScrollsAfterEvery21LinesAndRestartsTheTimer)
{
    for (int list : {0, 2, 3, 6}) {
        SCOPED_TRACE(list);
        ScrollPacer pacer;
        const bool timed = list != 2 && list != 3;
        for (int line = 1; line <= 25; ++line) {
            const ScrollPacer::Step step = pacer.LineAdded(list);
            EXPECT_EQ(step.scrollNow, line == 21) << line;
            EXPECT_EQ(step.stopTimer, line == 21) << line;
            EXPECT_EQ(step.restartTimer, timed) << line;
        }
        EXPECT_EQ(pacer.Count(list), 4);
        pacer.TimerFired(list);
        EXPECT_EQ(pacer.Count(list), 0);
        for (int line = 1; line <= 20; ++line)
            EXPECT_FALSE(pacer.LineAdded(list).scrollNow);
    }
}

} // namespace
