#pragma once
#include "common/diskversion.h"
#include "plan/checktree.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace KvXml {
class CXml;
class CXmlNode;
}

// What a plan-tree item carries: its element's name and loop text as the
// file holds them (never re-read from the item text, which a "(" in a name
// would garble), and for a case the position of its path in the case list.
struct PlanItemInfo {
    QString name;
    QString loop;
    int casePathIndex = -1; // -1 for the plan and its suites
    bool isCase() const { return casePathIndex >= 0; }
};
Q_DECLARE_METATYPE(PlanItemInfo)

// The names from the root element down to one element: {"Plan"} is the
// root, {"Plan", "Suite A", "Case 1"} a case in a suite. An element is
// addressed by the whole chain, so same-named elements in other branches are
// never touched; of same-named siblings the first in document order counts.
using PlanPath = QStringList;

// A test plan file: a "TestPlan" root element with nested "TestSuite" and
// "TestCase" elements carrying "name", "checked", "loop" and (cases) "path".
// Element names are matched exactly, letter case included.
// Each operation opens the file, changes it, saves it when it changed
// something and closes it again; a change rewrites only the bytes of what it
// changed. The path is resolved once when set (letter case as on disk) and
// every read and write uses the resolved one.
class CPlanFile {
public:
    static constexpr const char* kPlan = "TestPlan";
    static constexpr const char* kSuite = "TestSuite";
    static constexpr const char* kCase = "TestCase";
    // The template a new plan starts from, as written to "PLAN.Plan".
    static const QByteArray& Template();

    void SetFile(const QString& path);
    QString File() const { return m_filePath; }
    QString PlanName() const { return m_planName; }
    void ClearCasePaths() { m_casePaths.clear(); }
    // Path of the case whose item data holds this index ("" when none).
    QString CasePath(int index) const { return m_casePaths.value(index); }
    int AppendCasePath(const QString& path);

    // Suites and cases nest at most this deep (the plan itself is level 1).
    static constexpr int kMaxDepth = 256;

    // The file as read, found loadable: it fills a tree without reading the
    // file again.
    class Reading;
    // Reads the file and checks it can be loaded, changing nothing: null
    // when it does not open, is no test plan (another root element) or nests
    // deeper than kMaxDepth. For a file that
    // is there but cannot be loaded, `why` gets the reason to tell (two
    // lines: what and where, then the reader's words); it is left alone for
    // a missing file. Nothing is shown here: the caller knows whether
    // anybody attends.
    std::shared_ptr<const Reading> Read(QString* why = nullptr) const;
    // Fills an empty tree from a reading of this file.
    void Fill(CCheckTree& tree, const Reading& reading);
    // Read, then Fill; 0 when Read finds nothing to load.
    int Load(CCheckTree& tree, QString* why = nullptr);
    // Sets an attribute on the addressed element and saves; 0 when the file
    // does not open or the element is not there.
    int WriteAttribute(const PlanPath& path, const QString& attribute, const QString& value);
    // The addressed case's "path"; `out` unchanged when nothing is found.
    int GetCasePath(const PlanPath& path, QString& out);
    // Removes the addressed element; with a tree, the check states of its
    // items are written in the same save (see SaveCheckStates), so the file
    // takes both or neither.
    int DeleteItem(const PlanPath& path, const CCheckTree* states = nullptr);
    // Writes every item's check state into "checked" of its element, pairing
    // the tree's items with the suites and cases they were loaded from.
    int SaveCheckStates(const CCheckTree& tree);
    // Adds a TestSuite (suite flag) or TestCase as the last child of the
    // addressed parent and saves.
    int AddItem(const PlanPath& parent, const QString& casePath, const QString& name, int checked, int loop, bool suite);
    int GetChildNames(const PlanPath& path, QStringList& names);
    // Why the last change could not be saved ("" when it was).
    QString LastError() const { return m_lastError; }

    // What another program did to the file since it was loaded or written
    // here (a version that is not known yet is no change).
    DiskChange CheckDisk() { return CheckDiskVersion(m_filePath, m_version); }
    // Puts back the bytes the file had when it was last loaded or written
    // here, over what another program made of it (the file `over`, which
    // the user chose to write over); false when that fails.
    bool RestoreKnownBytes(std::optional<FileIdentity> over);
    // The file as last loaded or written here.
    const DiskVersion& Version() const { return m_version; }

    // A plan-tree item's text: "name (loop)".
    static QString ItemText(const QString& name, const QString& loop);
    // The chain of names of a tree item, from the plan down to the item.
    static PlanPath PathOf(const CCheckTree& tree, CCheckTree::Item item);

private:
    using Node = std::shared_ptr<KvXml::CXmlNode>;
    void LoadChildren(CCheckTree& tree, CCheckTree::Item parentItem, const Node& element);
    int ReadElement(const PlanPath& path, const std::function<void(const Node&)>& read) const;
    // Opens the file, applies `change` and saves, which writes back only the
    // changed bytes; 0, with LastError, when `change` finds nothing to change
    // (it says why) or the file does not open or save.
    int Edit(const std::function<bool(KvXml::CXml&)>& change);
    // Edit on the addressed element; `change` gets it and the root.
    int EditElement(const PlanPath& path, const std::function<void(const Node& element, const Node& root)>& change);

    // After a load or a save: the file as it now stands.
    void NoteDiskVersion();

    QString m_planName;
    QString m_filePath;
    DiskVersion m_version;
    QByteArray m_knownBytes;
    QStringList m_casePaths;
    QString m_lastError;
};
