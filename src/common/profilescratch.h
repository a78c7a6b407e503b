#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Short-lived copies of a settings profile for QSettings, which reads and
// writes only files. A copy lives in a folder of its own,
// "profile.<pid>.XXXXXX", inside this user's own folder (common/ownfolder.h)
// of the first temporary folder where it reads back whole, and is removed
// as soon as the work on it is done: only a kill in the midst of that work
// leaves one behind.

// Runs `work` on a copy of `bytes` (given its path). A folder where the copy
// cannot be made or does not read back whole, or where `work` fails, gives
// way to the next. False when none did; `why` then says what each did.
bool WorkOnScratchCopy(const QByteArray& bytes, const std::function<bool(const QString& copy, QString* why)>& work,
                       QString* why);

// Removes the copies that processes of this user left when they were
// killed: the process is gone and the copy a minute old.
void RemoveStaleScratchCopies();
