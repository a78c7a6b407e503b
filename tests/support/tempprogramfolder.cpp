/*
 * Gives a test its own program and configuration folders. The constructor records QUIBEX_HOME and
 * XDG_CONFIG_HOME, points them at two temporary directories, and sends Qt's user-scope settings to
 * the second. The destructor removes the program folder tree and restores both variables.
 */
#include "support/tempprogramfolder.h"
#include "support/bytenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <utility>

TempProgramFolder::TempProgramFolder()
    : m_previousHome(qgetenv("QUIBEX_HOME")), m_previousConfig(qgetenv("XDG_CONFIG_HOME"))
{
    // The members are initialised in declaration order, so both temporary directories exist and
    // both old values are read before anything is overwritten here.
    qputenv("QUIBEX_HOME", m_dir.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_config.path());
}

TempProgramFolder::~TempProgramFolder()
{
    bytenames::RemoveTree(bytenames::Local(m_dir.path()));
    for (const auto& [name, previous] : {std::pair{"QUIBEX_HOME", m_previousHome}, std::pair{"XDG_CONFIG_HOME", m_previousConfig}}) {
        // A variable that was unset or empty before is unset again, not set to an empty value.
        if (previous.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, previous);
    }
}

void TempProgramFolder::write(const QString& relative, const QByteArray& bytes) const
{
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile f(target);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

QByteArray TempProgramFolder::read(const QString& relative) const
{
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
