#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// What saves leave behind, and the names they give it. A save writes the
// new text to "<name>.saving.XXXXXX" (six random letters) beside the file,
// a name nobody else gives a file. A save in place first copies the old
// text, under such a name too, and only once the copy is whole and synced
// names it "<name>.original.XXXXXX": beside the file, or in this user's own
// temporary folder (common/ownfolder.h) with a link "<copy>.of" naming the
// file (its folders resolved).
namespace SaveNames {
constexpr char kSaving[] = ".saving.";
constexpr char kOriginal[] = ".original.";
constexpr char kRecord[] = ".of";
constexpr int kRandomLetters = 6;

// "<name><mark><six letters>": answers <name>, empty for any other name.
QByteArray NameBeforeMark(const QByteArray& name, const char* mark);
// The folder of `path` ("/" for a name in the root, "." for a bare name).
QByteArray FolderOf(const QByteArray& path);
// `path` with the links of its folders resolved; the last part stays as
// it is (it may not be there).
QByteArray ResolvedFolders(const QByteArray& path);
} // namespace SaveNames

// True for the name of what an interrupted save left: "<name>.saving.XXXXXX"
// where <name> ends in one of `extensions` (".ini", ".kx" ...; any case).
bool IsInterruptedSaveName(const QString& fileName, const QStringList& extensions);

// Removes from `folder` this user's files that IsInterruptedSaveName takes
// for left over by an interrupted save and that were last written at least
// `minAgeSeconds` ago (a save in progress takes far less). Answers the
// removed paths.
QStringList RemoveInterruptedSaves(const QString& folder, const QStringList& extensions, int minAgeSeconds);

// Removes from this user's own temporary folders what killed saves left
// there that tells nothing: a copy never made whole, a copy without its
// link, a link without its copy; each `minAgeSeconds` old at least.
void RemoveSaveLeftoversInOwnFolders(int minAgeSeconds);

// What saves cut short (a kill or a crash during a save in place) left of
// the file at `path`, or of the files in the folder `path`: one sentence
// each, naming the file and where its whole old text is kept. Only copies
// this user owns count, and in a temporary folder only those in this
// user's own folder; the path may reach the file through links.
QStringList KeptOldTextNotices(const QString& path);
