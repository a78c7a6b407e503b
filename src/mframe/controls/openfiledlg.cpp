/*
 * A modal open-file dialog built from plain widgets that browses the local file system through
 * DiskPath. The constructor parses the filter string into one pattern list per file type, wires up
 * the controls and enters the starting folder. EnterFolder rebuilds the look-in list of ancestors
 * and calls FillList, which shows the visible entries that pass the current type's patterns,
 * folders first. Activating a row, pressing Enter or clicking Open either enters a folder or, for
 * an existing file, stores its real path and accepts. GetOpenFileName runs the dialog and returns
 * that path or an empty string.
 */
#include "mframe/controls/openfiledlg.h"

#include "common/diskpath.h"
#include "common/messagebox.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

namespace {

enum Column { kName, kSize, kModified };
// Each row's name cell records whether the entry is a folder, so activating it needs no further
// disk access.
constexpr int kIsFolderRole = Qt::UserRole;

QString ParentOf(const QString& folder)
{
    const qsizetype slash = folder.lastIndexOf(QLatin1Char('/'));
    // Paths are absolute with '/' separators: '/a' and '/' both give '/', and '/a/b' gives '/a'.
    return slash <= 0 ? QStringLiteral("/") : folder.left(slash);
}

// The patterns in the brackets of one filter entry ("Script File (*.KX *.kx)"),
// matched ignoring case. "*.*" means every file, as it did on Windows.
QList<QRegularExpression> PatternsOf(const QString& entry)
{
    const qsizetype open = entry.lastIndexOf(QLatin1Char('('));
    const qsizetype close = entry.lastIndexOf(QLatin1Char(')'));
    // An entry without brackets is read as patterns in full, as in "*.txt".
    const QString patterns = open >= 0 && close > open ? entry.mid(open + 1, close - open - 1) : entry;
    QList<QRegularExpression> list;
    // Patterns may be separated by spaces or semicolons.
    for (QString pattern : patterns.split(QRegularExpression(QStringLiteral("[ ;]")), Qt::SkipEmptyParts)) {
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        list << QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption);
    }
    return list;
}

bool Matches(const QList<QRegularExpression>& patterns, const QString& name)
{
    // An empty pattern list, as in the default type, lets every file through.
    if (patterns.isEmpty())
        return true;
    for (const QRegularExpression& pattern : patterns)
        if (pattern.match(name).hasMatch())
            return true;
    return false;
}

// Folders first, then by name ignoring case.
bool ListedBefore(const DiskPath::Entry& a, const DiskPath::Entry& b)
{
    if (a.isDir != b.isDir)
        return a.isDir;
    const int order = QString::compare(a.name, b.name, Qt::CaseInsensitive);
    // Names that are equal apart from case fall back to a case-sensitive order, so the sort is
    // deterministic.
    return order != 0 ? order < 0 : a.name < b.name;
}

} // namespace

COpenFileDlg::COpenFileDlg(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
    : QDialog(parent)
    , m_lookIn(new QComboBox(this))
    , m_list(new QTreeWidget(this))
    , m_name(new QLineEdit(this))
    , m_types(new QComboBox(this))
    , m_open(new QPushButton(QStringLiteral("&Open"), this))
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Open") : caption);
    m_lookIn->setObjectName(QStringLiteral("lookInCombo"));
    m_list->setObjectName(QStringLiteral("fileList"));
    m_name->setObjectName(QStringLiteral("fileNameEdit"));
    m_types->setObjectName(QStringLiteral("fileTypeCombo"));
    m_open->setObjectName(QStringLiteral("openButton"));
    // As the default button, Open is pressed by Return in the name field.
    m_open->setDefault(true);
    auto* up = new QToolButton(this);
    up->setObjectName(QStringLiteral("upButton"));
    up->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up->setToolTip(QStringLiteral("Parent Directory"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));

    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date Modified")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(kName, QHeaderView::Stretch);
    m_list->header()->setSectionResizeMode(kSize, QHeaderView::ResizeToContents);
    m_list->header()->setSectionResizeMode(kModified, QHeaderView::ResizeToContents);
    // The dialog filters the list's key presses so it can handle Enter and the first arrow key
    // itself.
    m_list->installEventFilter(this);

    // Type entries are split on ';;'; filter list i belongs to combo item i, which FillList relies
    // on.
    for (const QString& entry : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts)) {
        m_types->addItem(entry.trimmed());
        m_filters << PatternsOf(entry);
    }
    // With no usable filter, a single all-files type with an empty pattern list is added, so
    // m_filters is never empty.
    if (m_filters.isEmpty()) {
        m_types->addItem(QStringLiteral("All Files (*)"));
        m_filters << QList<QRegularExpression>();
    }

    auto* layout = new QGridLayout(this);
    auto addLabel = [&](const QString& text, QWidget* buddy, int row) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        layout->addWidget(label, row, 0);
    };
    addLabel(QStringLiteral("Look &in:"), m_lookIn, 0);
    layout->addWidget(m_lookIn, 0, 1);
    layout->addWidget(up, 0, 2);
    layout->addWidget(m_list, 1, 0, 1, 3);
    addLabel(QStringLiteral("File &name:"), m_name, 2);
    layout->addWidget(m_name, 2, 1);
    layout->addWidget(m_open, 2, 2);
    addLabel(QStringLiteral("Files of type:"), m_types, 3);
    layout->addWidget(m_types, 3, 1);
    layout->addWidget(cancel, 3, 2);
    layout->setColumnStretch(1, 1);

    setTabOrder(m_lookIn, up);
    setTabOrder(up, m_list);
    setTabOrder(m_list, m_name);
    setTabOrder(m_name, m_types);
    setTabOrder(m_types, m_open);
    setTabOrder(m_open, cancel);

    // activated comes only from the user's choice, so EnterFolder rebuilding the combo does not
    // call back here.
    connect(m_lookIn, &QComboBox::activated, this, [this](int index) { EnterFolder(m_lookIn->itemText(index)); });
    connect(up, &QToolButton::clicked, this, [this] { EnterFolder(ParentOf(m_folder)); });
    connect(m_list, &QTreeWidget::itemActivated, this, &COpenFileDlg::Activate);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &COpenFileDlg::OnSelectionChanged);
    // Changing the type refilters the current folder.
    connect(m_types, &QComboBox::currentIndexChanged, this, &COpenFileDlg::FillList);
    connect(m_open, &QPushButton::clicked, this, &COpenFileDlg::OnOpen);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A start that names a file puts its name in the field and opens its folder; a missing folder
    // climbs to the nearest existing ancestor, stopping at '/'.
    QString folder = QDir::cleanPath(DiskPath::Absolute(start));
    if (DiskPath::IsFile(folder)) {
        m_name->setText(folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1));
        folder = ParentOf(folder);
    }
    while (folder != QLatin1String("/") && !DiskPath::IsDir(folder))
        folder = ParentOf(folder);
    EnterFolder(DiskPath::Real(folder));
    m_name->setFocus();
    resize(640, 420);
}

QString COpenFileDlg::GetOpenFileName(QWidget* parent, const QString& caption, const QString& start,
                                      const QString& filter)
{
    COpenFileDlg dialog(parent, caption, start, filter);
    return dialog.exec() == QDialog::Accepted ? dialog.ChosenFile() : QString();
}

bool COpenFileDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the list are handled here; everything else goes to the base filter.
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter opens the entry here; left to the list it would also reach the
    // dialog and press Open.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (QTreeWidgetItem* current = m_list->currentItem())
            Activate(current);
        return true;
    }
    // The first arrow key selects the entry the list shows as current (the
    // first on arrival) rather than moving past it.
    const bool arrow = key == Qt::Key_Down || key == Qt::Key_Up;
    if (arrow && m_list->selectedItems().isEmpty() && m_list->topLevelItemCount()) {
        // With no current item, the first row is taken.
        m_list->setCurrentItem(m_list->currentItem() ? m_list->currentItem() : m_list->topLevelItem(0));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString COpenFileDlg::PathOf(const QString& name) const
{
    // A typed absolute name is used as it is; others are relative to the shown folder, and
    // cleanPath folds '..', so '../x' from /a/b gives /a/x.
    if (name.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(name);
    return QDir::cleanPath(m_folder + QLatin1Char('/') + name);
}

void COpenFileDlg::EnterFolder(const QString& folder)
{
    m_folder = folder;
    m_lookIn->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    // The combo lists the folder and every ancestor up to '/': /a/b, then /a, then /.
    for (QString above = folder;; above = ParentOf(above)) {
        m_lookIn->addItem(icon, above);
        if (above == QLatin1String("/"))
            break;
    }
    FillList();
}

void COpenFileDlg::FillList()
{
    QList<DiskPath::Entry> entries = DiskPath::Listing(m_folder);
    // value() gives an empty list, which matches every file, when the combo has no current index
    // (-1).
    const QList<QRegularExpression>& patterns = m_filters.value(m_types->currentIndex());
    entries.removeIf([&](const DiskPath::Entry& entry) {
        // Entries whose names begin with a dot are hidden, files and folders alike; folders skip
        // the type patterns so they can still be entered.
        return entry.name.startsWith(QLatin1Char('.')) || (!entry.isDir && !Matches(patterns, entry.name));
    });
    std::sort(entries.begin(), entries.end(), ListedBefore);

    m_list->clear();
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QLocale locale;
    for (const DiskPath::Entry& entry : entries) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setIcon(kName, entry.isDir ? folderIcon : fileIcon);
        item->setText(kName, entry.name);
        item->setData(kName, kIsFolderRole, entry.isDir);
        // The size stays blank for folders and for files without a valid modification time.
        if (!entry.isDir && entry.modified.isValid())
            item->setText(kSize, locale.formattedDataSize(entry.size));
        item->setTextAlignment(kSize, Qt::AlignRight | Qt::AlignVCenter);
        if (entry.modified.isValid())
            item->setText(kModified, locale.toString(entry.modified, QLocale::ShortFormat));
    }
}

void COpenFileDlg::Activate(QTreeWidgetItem* item)
{
    // Folders are entered; a file's name goes into the field and OnOpen then checks that the file
    // exists.
    if (item->data(kName, kIsFolderRole).toBool()) {
        EnterFolder(PathOf(item->text(kName)));
        return;
    }
    m_name->setText(item->text(kName));
    OnOpen();
}

void COpenFileDlg::OnSelectionChanged()
{
    // A folder's name too: Open then enters it.
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Only the first selected row counts, and the list allows just one.
    if (!selected.isEmpty())
        m_name->setText(selected.first()->text(kName));
}

void COpenFileDlg::OnOpen()
{
    const QString typed = m_name->text();
    // An empty name with a selection acts as activating the selected row; with neither, nothing
    // happens.
    if (typed.trimmed().isEmpty()) {
        const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
        if (!selected.isEmpty())
            Activate(selected.first());
        return;
    }
    const QString path = PathOf(typed);
    // A typed folder path, absolute or relative, is entered and the field cleared instead of
    // accepting.
    if (DiskPath::IsDir(path)) {
        EnterFolder(DiskPath::Real(path));
        m_name->clear();
        return;
    }
    // A missing file keeps the dialog open and selects the typed text so it can be corrected.
    if (!DiskPath::IsFile(path)) {
        ShowMessageBox(QStringLiteral("%1\nFile not found.\nCheck the file name and try again.").arg(typed),
                       windowTitle());
        m_name->setFocus();
        m_name->selectAll();
        return;
    }
    // The stored path is the form that DiskPath::Real gives, not the text as typed.
    m_chosen = DiskPath::Real(path);
    accept();
}
