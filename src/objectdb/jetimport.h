#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Repositories copied from the Windows program are JET ("Access") files.
// One is imported once into the SQLite form through Debian's mdbtools,
// which read JET files: the repository's own tables (TB_MODEL and the
// "TB_Package%05d" and "TB_Activity%05d_%05d" tables) with the columns they
// share with ours. The original stays beside the new file as "<name>.jet".
namespace JetImport {

// The file begins with the header of a JET or ACE database.
bool IsJetFile(const QString& path);

// One table as mdb-export hands it out: its column names, then each row's
// fields (a NULL and an empty text both read as empty).
struct TableRows {
    QStringList columns;
    QList<QStringList> rows;
};

// mdb-export's CSV: a header line, "," between fields, texts in double
// quotes with "" for a quote inside, line breaks inside quotes kept.
TableRows ParseExport(const QByteArray& csv);

// Where the mdbtools programs are looked up first (tests); empty: PATH only.
void SetToolFolder(const QString& folder);

// The file's table names (mdb-tables) and one table's rows (mdb-export);
// false with the reason, which names mdbtools when it is not installed.
bool ReadTableNames(const QString& jetPath, QStringList* names, QString* error);
bool ReadTable(const QString& jetPath, const QString& table, TableRows* rows, QString* error);

// A new SQLite repository file at `sqlitePath` with the repository tables
// among `tables`; tables of other names are left out. False with the reason.
bool WriteRepository(const QString& sqlitePath, const QMap<QString, TableRows>& tables, QString* error);

// The whole import of the JET file at `path`: afterwards `path` is the
// SQLite repository and the original is "<path>.jet" (or "<path>.jet.N"
// when that name is taken). On failure nothing has changed on disk.
bool ImportRepository(const QString& path, QString* error);

} // namespace JetImport
