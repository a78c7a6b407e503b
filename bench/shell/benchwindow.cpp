#include "benchwindow.h"
#include "ifstestsupport.h"

#include <QEventLoop>
#include <QTimer>

BenchWindow::BenchWindow()
{
    qputenv("QUIBEX_LORA_PORT", "0"); // read when the server starts
    InstallVorrax(home); // the device worker runs only with its library
    frame.Start({});
    frame.show();
    PumpUntil([] { return false; }, 200); // first layout and paint
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    // The loop sleeps between events: a spinning wait would itself load the
    // thread it measures.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(2);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}
