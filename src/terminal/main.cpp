#include "terminal/sorbequintdlg.h"
#include <QApplication>
#include <QSettings>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("folquette"));
    QApplication::setApplicationName(QStringLiteral("Sorbequint"));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QSettings profile(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("folquette"),
                      QStringLiteral("Sorbequint"));
    CSorbequintDlg dialog(profile);
    dialog.show();
    return app.exec();
}
