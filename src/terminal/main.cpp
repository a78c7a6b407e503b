#include "common/termsignals.h"
#include "common/allocatorsettings.h"
#include "terminal/sorbequintdlg.h"
#include <QApplication>
#include <QSettings>

int main(int argc, char** argv)
{
    GrowHeapInLargeSteps();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("folquette"));
    QApplication::setApplicationName(QStringLiteral("Sorbequint"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QSettings profile(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("folquette"),
                      QStringLiteral("Sorbequint"));
    CSorbequintDlg dialog(profile);
    // A signal to end closes the window as its close box does (settings
    // and filters saved, the port released), and ends a message box that
    // may be open on it as well.
    CTermSignals endSignals;
    QObject::connect(&endSignals, &CTermSignals::terminateRequested, &dialog, [&dialog] {
        dialog.close();
        QApplication::quit();
    });
    dialog.show();
    return app.exec();
}
