#include "support/tempprogramfolder.h"
#include "support/bytenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TempProgramFolder::TempProgramFolder() : m_previousHome(qgetenv("QUIBEX_HOME"))
{
    qputenv("QUIBEX_HOME", m_dir.path().toUtf8());
}

TempProgramFolder::~TempProgramFolder()
{
    bytenames::RemoveTree(bytenames::Local(m_dir.path()));
    if (m_previousHome.isEmpty())
        qunsetenv("QUIBEX_HOME");
    else
        qputenv("QUIBEX_HOME", m_previousHome);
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
