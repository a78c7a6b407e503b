#include "common/savefile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

bool SaveFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    return false;
}

bool IsInterruptedSaveName(const QString& fileName, const QStringList& extensions)
{
    constexpr qsizetype kRandom = 6;
    if (fileName.size() < kRandom + 2 || fileName.at(fileName.size() - kRandom - 1) != QLatin1Char('.'))
        return false;
    const QString random = fileName.right(kRandom);
    bool lower = false;
    bool upper = false;
    for (QChar c : random) {
        if (c < QLatin1Char('A') || c > QLatin1Char('z') || (c > QLatin1Char('Z') && c < QLatin1Char('a')))
            return false;
        (c >= QLatin1Char('a') ? lower : upper) = true;
    }
    if (!lower || !upper)
        return false;
    const QString saved = fileName.left(fileName.size() - kRandom - 1);
    for (const QString& extension : extensions) {
        if (saved.size() > extension.size() && saved.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

QStringList RemoveInterruptedSaves(const QString& folder, const QStringList& extensions, int minAgeSeconds)
{
    QStringList removed;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minAgeSeconds);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& file : files) {
        if (file.isSymLink() || !IsInterruptedSaveName(file.fileName(), extensions))
            continue;
        if (file.lastModified() > before)
            continue;
        if (QFile::remove(file.absoluteFilePath()))
            removed << file.absoluteFilePath();
    }
    return removed;
}
