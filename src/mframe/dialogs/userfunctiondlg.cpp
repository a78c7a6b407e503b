/*
 * Manages the user-function script files kept in the options: OPT_USER_FUNCTION holds them joined
 * by "|", and OPT_USER_FUNCTION_COUNT holds their count. The dialog loads the stored entries
 * sorted. Each Add or Delete rewrites both options from the list at once, so there is no separate
 * save step. Double-clicking an entry closes the dialog and hands the file's full path to
 * openScript.
 */
#include "mframe/dialogs/userfunctiondlg.h"

#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "common/storedpath.h"
#include "mframe/dialogs/dialogbutton.h"
#include "mframe/dialogs/programfolderpaths.h"
#include "run/userfunctionlib.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

QStringList StoredUserFunctions()
{
    // Only the first count fields are used, clamped to the fields present. For "a.js|b.js|" with
    // count 5, the count becomes 3 and the empty field is skipped, giving a.js and b.js.
    const QStringList fields = g_MFrameOption.Get(OPT_USER_FUNCTION).split(QLatin1Char('|'));
    const int count = std::clamp<int>(g_MFrameOption.GetInt(OPT_USER_FUNCTION_COUNT), 0, int(fields.size()));
    QStringList entries;
    for (int i = 0; i < count; ++i)
        if (!fields[i].isEmpty())
            entries << fields[i];
    return entries;
}

bool IsProgramUserFunctions(const QString& entry)
{
    // Every run already inlines the program's own file; listing it too
    // defines its functions twice and each run then logs a script error.
    const QString own = QFileInfo(UserFunctionLib::InstalledPath()).canonicalFilePath();
    // Both sides are resolved to canonical paths, so a relative entry, a link or ".." still
    // matches. When the program's own file is missing, nothing matches.
    const QString chosen = QFileInfo(StoredPath::Join(CAppUtils::GetModuleFolder(), entry)).canonicalFilePath();
    return !own.isEmpty() && chosen == own;
}

CUserFunctionDlg::CUserFunctionDlg(std::function<void(const QString&)> openScript, QWidget* parent)
    : QDialog(parent)
    , m_openScript(std::move(openScript))
    , m_path(new QLineEdit)
    , m_list(new QListWidget)
{
    setWindowTitle(QStringLiteral("User Function"));
    m_path->setObjectName(QStringLiteral("path"));
    m_list->setObjectName(QStringLiteral("entries"));
    QPushButton* browse = NewButton(QStringLiteral("..."), QStringLiteral("browse"));
    QPushButton* add = NewButton(QStringLiteral("Add"), QStringLiteral("add"));
    QPushButton* remove = NewButton(QStringLiteral("Delete"), QStringLiteral("delete"));
    QPushButton* ok = NewButton(QStringLiteral("OK"), QStringLiteral("ok"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Path : ")), 0, 0);
    layout->addWidget(m_path, 0, 1);
    layout->addWidget(browse, 0, 2);
    layout->addWidget(m_list, 1, 0, 4, 2);
    layout->addWidget(add, 1, 2);
    layout->addWidget(remove, 2, 2);
    layout->addWidget(ok, 4, 2);

    connect(browse, &QPushButton::clicked, this, &CUserFunctionDlg::BrowseScriptFile);
    connect(add, &QPushButton::clicked, this, &CUserFunctionDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CUserFunctionDlg::OnDelete);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CUserFunctionDlg::OnOpenEntry);

    QStringList entries = StoredUserFunctions();
    // Sorts case-insensitively, and stable_sort keeps entries that differ only in case in their
    // stored order. The next Add or Delete stores this sorted order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_list->addItems(entries);
}

void CUserFunctionDlg::BrowseScriptFile()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), CAppUtils::GetModuleFolder(),
                                                        QStringLiteral("JavaScript (*.js);;All Files (*)"));
    // ProgramFolderEntry shows the refusal itself. The edit keeps the absolute path, which OnAdd
    // converts.
    if (chosen.isEmpty() || ProgramFolderEntry(chosen).isNull())
        return;
    m_path->setText(chosen);
    m_path->setCursorPosition(int(chosen.size()));
}

void CUserFunctionDlg::OnAdd()
{
    const QString text = m_path->text().trimmed();
    if (text.isEmpty())
        return;
    // The edit is cleared before the checks, so a refused path must be chosen again.
    m_path->clear();
    // A typed relative path is taken from the program folder.
    const QString entry = ProgramFolderEntry(QDir(CAppUtils::GetModuleFolder()).absoluteFilePath(text));
    if (entry.isNull())
        return;
    if (IsProgramUserFunctions(entry)) {
        ShowMessageBox(QString::fromUtf8(kOwnUserFunctionsRefused));
        return;
    }
    // Duplicates are checked against the stored options by exact, case-sensitive text, which
    // StoreList keeps equal to the list.
    if (StoredUserFunctions().contains(entry)) {
        ShowMessageBox(QStringLiteral("Is a file that has been added. (추가되어있는 파일입니다.)"));
        return;
    }
    m_list->addItem(entry); // behind the sorted entries, as stored
    StoreList();
}

void CUserFunctionDlg::OnDelete()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // takeItem removes the item from the list without deleting it, so it is deleted here.
    delete m_list->takeItem(row);
    StoreList();
}

void CUserFunctionDlg::OnOpenEntry()
{
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    const QString path = StoredPath::Join(CAppUtils::GetModuleFolder(), item->text());
    // The dialog is rejected before the callback, so it is already hidden when the script opens.
    reject();
    if (m_openScript)
        m_openScript(path);
}

// The options follow the list as shown, so they never disagree with it.
void CUserFunctionDlg::StoreList()
{
    QStringList entries;
    for (int i = 0; i < m_list->count(); ++i)
        entries << m_list->item(i)->text();
    // The count is written from the same list, so StoredUserFunctions reads back exactly these
    // entries. An empty list stores an empty text and 0.
    g_MFrameOption.SetOption(QStringLiteral("UserFunction"), OPT_USER_FUNCTION, entries.join(QLatin1Char('|')));
    g_MFrameOption.SetOption(QStringLiteral("UserFunctionCount"), OPT_USER_FUNCTION_COUNT,
                             QString::number(entries.size()));
}
