#include "common/termsignals.h"
#include "common/profilefile.h"
#include "terminal/sorbequintdlg.h"
#include <QApplication>
#include <QSettings>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("folquette"));
    QApplication::setApplicationName(QStringLiteral("Sorbequint"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    CProfileFile profile(QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("folquette"),
                                   QStringLiteral("Sorbequint"))
                             .fileName());
    CSorbequintDlg dialog(profile);
    // A signal to end closes the window as its close box does (settings
    // and filters saved, the port released), and ends a message box that
    // may be open on it as well. Nobody is there to answer a box then: what
    // the close has to say goes to standard error.
    CTermSignals endSignals;
    QObject::connect(&endSignals, &CTermSignals::terminateRequested, &dialog, [&dialog] {
        dialog.SetMessageBoxHook([](const QString& text, const QString&) {
            qWarning("Sorbequint: %s", qUtf8Printable(text));
        });
        dialog.close();
        QApplication::quit();
    });
    dialog.show();
    return app.exec();
}
