/*
 * Builds and drives the main window for the window benchmarks: the constructor shows, starts and
 * activates the window and then lets events settle, Settle pumps the event loop for a while, Key
 * clicks a key into whatever holds focus, and MakeScript builds fixed-width script text.
 */
#include "windowfixture.h"
#include "common/allocatorsettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

WindowFixture::WindowFixture()
{
    qputenv("QUIBEX_LORA_PORT", "0");
    // In the program's order: the window shows, then starts and makes the
    // heap resident.
    frame = std::make_unique<CMainFrame>(lora);
    frame->show();
    frame->Start({});
    MakeHeapResident();
    frame->activateWindow();
    // Under X the window is active once the server says so.
    if (!QTest::qWaitForWindowActive(frame.get(), 5000))
        QApplication::setActiveWindow(frame.get());
    Settle(200);
}

WindowFixture::~WindowFixture()
{
    frame.reset();
    Settle(0);
}

void WindowFixture::Settle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    // The do-while makes at least one pass, so Settle(0) in the destructor still handles events
    // left pending by the destroyed frame.
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (clock.elapsed() < ms);
}

void WindowFixture::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target)
        QTest::keyClick(target, key, modifiers);
}

QByteArray MakeScript(int lines, int width)
{
    static const char* const shapes[] = {
        "    Touch(\"id/ok\", %d);",
        "    if (M.IsObject(\"pkg\", \"act\", \"name%d\", \"\") == 1) {",
        "        SendToLog(\"step %d passed\", \"BLUE\");",
        "    } // end of check %d",
        "    SetWait(%d); /* settle */",
    };
    QByteArray script;
    // Each line is reserved width plus 2 bytes for its CR LF; leftJustified only pads, so a longer
    // line keeps its full length.
    script.reserve(qsizetype(lines) * (width + 2));
    for (int i = 0; i < lines; ++i) {
        if (i)
            script += "\r\n";
        script += QByteArray(QString::asprintf(shapes[i % 5], i).toLatin1()).leftJustified(width, ' ');
    }
    return script;
}
