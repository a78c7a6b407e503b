#include "benchwindow.h"
#include "ifstestsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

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
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() >= timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}
