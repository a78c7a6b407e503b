// The run buttons of the real program on an openbox desktop, driven by
// xdotool as a hand drives them: what the Pause button says and does, and
// whether scripts may be opened and saved, at every hold and resume of a
// run (a break point, the button itself, F5, F10); and Stop clicked while
// the script waits. The buttons are read from shots of the window against
// their own font's rendering of their captions.
#include "mframe/controls/skinbutton.h"
#include "realeditor.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

const QRgb kEnabledInk = qRgb(70, 70, 70);
const QRgb kDisabledInk = qRgb(170, 170, 170);

// A caption as its button draws it: in `ink`, on the light face of the
// toolbar, cut to the rows and columns with ink. Its pixels are listed
// darkest first, so a look elsewhere fails at its first pixels.
struct Caption {
    QImage image;
    std::vector<QPoint> order;
};

Caption DrawCaption(const QString& text, QRgb ink)
{
    const QColor face(243, 245, 249);
    const QFont font = CSkinButton::CaptionFont();
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 8, metrics.height() + 8, QImage::Format_RGB32);
    image.fill(face);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(QColor(ink));
        painter.drawText(QPoint(4, 4 + metrics.ascent()), text);
    }
    QRect inked;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != face.rgb())
                inked |= QRect(x, y, 1, 1);
    Caption caption{image.copy(inked), {}};
    for (int y = 0; y < caption.image.height(); ++y)
        for (int x = 0; x < caption.image.width(); ++x)
            caption.order.emplace_back(x, y);
    std::stable_sort(caption.order.begin(), caption.order.end(), [&](const QPoint& a, const QPoint& b) {
        return qGray(caption.image.pixel(a)) < qGray(caption.image.pixel(b));
    });
    return caption;
}

bool Near(QRgb a, QRgb b)
{
    constexpr int kSlack = 24; // the face is a gradient
    return std::abs(qRed(a) - qRed(b)) <= kSlack && std::abs(qGreen(a) - qGreen(b)) <= kSlack
           && std::abs(qBlue(a) - qBlue(b)) <= kSlack;
}

// Where the toolbar (the window's top 100 rows) shows `text` in `ink`: the
// middle of the caption.
std::optional<QPoint> FindCaption(const QImage& shot, const QString& text, QRgb ink)
{
    const Caption caption = DrawCaption(text, ink);
    if (caption.order.empty() || shot.isNull())
        return std::nullopt;
    const int w = caption.image.width(), h = caption.image.height();
    for (int y = 0; y + h <= std::min(shot.height(), 100); ++y)
        for (int x = 0; x + w <= shot.width(); ++x) {
            bool same = true;
            for (const QPoint& p : caption.order)
                if (!Near(shot.pixel(x + p.x(), y + p.y()), caption.image.pixel(p))) {
                    same = false;
                    break;
                }
            if (same)
                return QPoint(x + w / 2, y + h / 2);
        }
    return std::nullopt;
}

class RunButtonsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_desktop.IsUp()) << m_desktop.Problem().toStdString(); }
    QImage Shot() { return m_editor->Shot(qEnvironmentVariable("QUIBEX_SHOT_DIR", m_home.path()) + QStringLiteral("/shot.png")); }
    // The toolbar as a shot shows it: each caption with the ink it has.
    bool Shows(std::initializer_list<std::pair<const char*, QRgb>> captions)
    {
        return WaitUntil([&] {
            const QImage shot = Shot();
            for (const auto& [text, ink] : captions)
                if (!FindCaption(shot, QLatin1String(text), ink))
                    return false;
            return true;
        });
    }
    void Click(const char* caption)
    {
        const std::optional<QPoint> at = FindCaption(Shot(), QLatin1String(caption), kEnabledInk);
        ASSERT_TRUE(at) << "no button " << caption;
        m_editor->Run(QStringLiteral("xdotool mousemove --window $wid %1 %2 click 1 mousemove --window $wid 640 400")
                          .arg(at->x())
                          .arg(at->y()));
    }
    // The last run's report and what its script logged.
    QStringList Records(const char* file = "Run.kx__0001-0001.Log") const
    {
        const QDir log(m_home.file("TestSuite/Log"));
        const QStringList runs = log.entryList({QStringLiteral("LOG__*")}, QDir::Dirs, QDir::Name);
        QFile report(log.filePath(runs.value(runs.size() - 1) + QLatin1Char('/') + QLatin1String(file)));
        if (!report.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(report.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    qsizetype Ticks() const { return Records("Run.kx__SendToLog_0001-0001.Log").size(); }
    bool TicksGrow()
    {
        const qsizetype before = Ticks();
        return WaitUntil([&] { return Ticks() > before + 1; }, 10000);
    }
    bool TicksStand()
    {
        const qsizetype before = Ticks();
        QThread::msleep(1000);
        return Ticks() == before;
    }
    void Start(const QByteArray& script)
    {
        m_home.write("TestSuite/Script/Run.kx", script);
        m_editor.emplace(m_desktop, m_home);
        ASSERT_TRUE(m_editor->IsUp());
        ASSERT_TRUE(m_editor->Open(m_home.file("TestSuite/Script/Run.kx")));
        ASSERT_TRUE(Shows({{"Run   ", kEnabledInk}})) << "the script was not opened";
    }

    Desktop m_desktop{QStringLiteral("1600x1200x24")};
    TempProgramFolder m_home;
    std::optional<RealEditor> m_editor;
};

// A break point (F9) on the script's first statement, then Run (F5).
TEST_F(RunButtonsTest, PauseSaysWhatItDoesAtEveryHoldAndResume)
{
    Start("function main() {\r\n"
          "    SendToLog(\"start\", \"\");\r\n"
          "    while (true) {\r\n"
          "        SendToLog(\"tick\", \"\");\r\n"
          "        SetWait(100);\r\n"
          "    }\r\n"
          "}\r\n");
    m_editor->Run("focus $wid; xdotool key --delay 100 ctrl+Home Down F9 F5");
    const auto held = std::initializer_list<std::pair<const char*, QRgb>>{
        {"Resume", kEnabledInk}, {"OpenScript", kEnabledInk}, {"SaveScript", kEnabledInk}, {"Stop  ", kEnabledInk}};
    const auto running = std::initializer_list<std::pair<const char*, QRgb>>{
        {"Pause ", kEnabledInk}, {"OpenScript", kDisabledInk}, {"SaveScript", kDisabledInk}, {"Stop  ", kEnabledInk}};

    EXPECT_TRUE(Shows(held)) << "at the break point";
    EXPECT_EQ(Ticks(), 0);

    Click("Resume");
    EXPECT_TRUE(Shows(running)) << "after Resume";
    EXPECT_TRUE(TicksGrow()) << "Resume did not run on";

    Click("Pause ");
    EXPECT_TRUE(Shows(held)) << "after Pause";
    EXPECT_TRUE(TicksStand()) << "Pause did not hold the run";

    m_editor->Run("focus $wid; xdotool key F5");
    EXPECT_TRUE(Shows(running)) << "after F5";
    EXPECT_TRUE(TicksGrow()) << "F5 did not run on";

    Click("Pause ");
    EXPECT_TRUE(Shows(held)) << "after Pause, once F5 ran on";
    EXPECT_TRUE(TicksStand()) << "Pause after F5 did not hold the run";

    const qsizetype beforeSteps = Ticks();
    m_editor->Run("focus $wid; xdotool key --delay 300 F10 F10");
    EXPECT_TRUE(Shows(held)) << "after F10";
    EXPECT_TRUE(TicksStand());
    EXPECT_EQ(Ticks() - beforeSteps, 1) << "two single steps: one pass of the loop";

    Click("Stop  ");
    EXPECT_TRUE(Shows({{"Pause ", kDisabledInk}, {"Run   ", kEnabledInk}, {"OpenScript", kEnabledInk}}))
        << "after Stop";
    EXPECT_EQ(m_editor->ExitCode(), 0);
}

// Stop clicked while the script waits in SetWait, twenty times: the cut
// short wait is never recorded (it did not wait its time), and each run's
// report ends with the stop.
TEST_F(RunButtonsTest, AWaitCutShortByStopIsRecordedTheSameWayEveryTime)
{
    Start("function main() {\r\n"
          "    SendToLog(\"waiting\", \"\");\r\n"
          "    SetWait(300000);\r\n"
          "}\r\n");
    std::optional<QPoint> stop;
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE(run);
        m_editor->Run("focus $wid; xdotool key F5");
        // The newest report is this run's once it has its SendToLog record
        // and no end yet (a run of the same second has a folder that sorts
        // after the one before).
        ASSERT_TRUE(WaitUntil([&] {
            const QString records = Records().join(QLatin1Char('\n'));
            return records.contains(QLatin1String("\tSendToLog\t")) && !records.contains(QLatin1String("SCRIPT END"));
        })) << Records().join(QLatin1Char('\n')).toStdString();
        if (!stop) {
            ASSERT_TRUE(WaitUntil([&] { return bool(stop = FindCaption(Shot(), QStringLiteral("Stop  "), kEnabledInk)); }));
        }
        QThread::msleep(50); // into the wait
        m_editor->Run(QStringLiteral("xdotool mousemove --window $wid %1 %2 click 1").arg(stop->x()).arg(stop->y()));
        ASSERT_TRUE(WaitUntil([&] { return Records().join(QLatin1Char('\n')).contains(QLatin1String("SCRIPT END")); }));
        QStringList words;
        for (const QString& record : Records())
            words << record.section(QLatin1Char('\t'), 3, 3).trimmed();
        EXPECT_EQ(words.join(QLatin1Char('|')).toStdString(), "SCRIPT RUN|SendToLog|Stop|SCRIPT END");
    }
    EXPECT_EQ(m_editor->ExitCode(), 0);
}

// Five runs of a script that ends at once, each started with F5 as soon as
// Run is offered again, most of them within one second: five run folders,
// each with its own report through SCRIPT END.
TEST_F(RunButtonsTest, RunsStartedBackToBackWithF5KeepTheirOwnReports)
{
    Start("function main() {\r\n"
          "    SendToLog(\"ran \" + Date.now(), \"\");\r\n"
          "}\r\n");
    const QDir log(m_home.file("TestSuite/Log"));
    // The runs whose report holds its end, by the time each logged.
    const auto ended = [&] {
        QStringList stamps;
        for (const QString& run : log.entryList({QStringLiteral("LOG__*")}, QDir::Dirs, QDir::Name)) {
            QFile report(log.filePath(run + QStringLiteral("/Run.kx__0001-0001.Log")));
            const QString text = report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll()) : QString();
            if (text.contains(QLatin1String("\tSCRIPT END\t")))
                stamps << text.section(QStringLiteral("ran "), 1).section(QLatin1Char(' '), 0, 0);
        }
        return stamps;
    };
    QStringList seen;
    for (int run = 1; run <= 5; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(Shows({{"Run   ", kEnabledInk}})) << "Run is not offered again";
        m_editor->Run("focus $wid; xdotool key F5");
        ASSERT_TRUE(WaitUntil([&] {
            for (const QString& stamp : ended())
                if (!seen.contains(stamp)) {
                    seen << stamp;
                    return true;
                }
            return false;
        })) << "the run never ended";
    }
    EXPECT_EQ(log.entryList({QStringLiteral("LOG__*")}, QDir::Dirs).size(), 5);
    EXPECT_EQ(ended().join(u' ').toStdString(), seen.join(u' ').toStdString())
        << "each run's report, in the order of the runs";
    EXPECT_EQ(m_editor->ExitCode(), 0);
}

} // namespace
