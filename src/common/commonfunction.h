#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

// Free helpers for paths, folders, files and profile files. Both "\" and "/"
// count as separators, so stored Windows paths and native ones both work.

int IsDirectory(const QString& path);
QString GetModulePath();
QString GetFileNameFromPath(const QString& path);

// Direction from the first point to the second in screen coordinates
// (y grows downwards): up 0, right 90, down 180, left 270 degrees.
double GetBearingAngle(int x1, int y1, int x2, int y2);

QString ReadIniString(const QString& key, const QString& section, const QString& file);
int WriteIniString(const QString& value, const QString& key, const QString& section, const QString& file);
int ReadIniValue(const QString& file, const QString& section, const QString& key, QString& value);
int WriteIniValue(const QString& file, const QString& section, const QString& key, const QString& value);

QString GetMyDocumentsFolder();
QString GetCommonAppDataFolder();
QString GetUserAppDataFolder();
QString GetMyPicturesFolder();

// Creates the folder and every missing parent; 1 when it exists afterwards.
int CreateFolderPath(const QString& path);
// Deletes the folder with everything in it; answers 1.
int DeleteFolder(const QString& path);
QString GetFileExtensionFromPath(const QString& path); // "" when no "."
QString GetFolderFromPath(const QString& path);        // "" when no separator
QString GetFileTitleFromPath(const QString& path);
// Length of the last file (not folder) that the path or pattern names; 0 when none.
int64_t GetFileSize(const QString& pathOrPattern);
// Copies, overwriting; retries once after clearing a read-only destination.
int CopyFileForced(const QString& source, const QString& destination);
// Makes a read-only file writable; 1 when it was not read-only, 0 when missing.
int ClearReadOnly(const QString& path);
// Appends the comma-separated pieces, trimmed; the last piece has every blank
// removed and is appended even when empty.
void SplitCommaList(const QString& text, QStringList& pieces);
// 1 when some byte of the text has one of its low seven bits set.
int TestLowSevenBits(const QByteArray& text);
int CheckTextBytes(const QByteArray& text);
