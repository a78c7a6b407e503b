/*
 * Asks for one new plan element: a name, File or Folder, and a path that only the browse button
 * can fill. The name's validity is worked out when the name field loses focus and again on OK. OK
 * refuses an empty name, a name already among the siblings, or a File with no path, and otherwise
 * stores the results and accepts. Browse starts in the plan root, uses the injected chooser when
 * one is set, and takes only paths inside the program folder. Enter is swallowed, so only the OK
 * button confirms.
 */
#include "mframe/panes/importplanfiledlg.h"

#include "common/apputils.h"
#include "common/messagebox.h"
#include "common/mframeoption.h"
#include "common/storedpath.h"
#include "mframe/controls/openfiledlg.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CImportPlanFileDlg::CImportPlanFileDlg(const QStringList& siblingNames, QWidget* parent)
    : QDialog(parent), m_siblings(siblingNames)
{
    setWindowTitle(QStringLiteral("Plan Editor"));
    m_nameEdit = new QLineEdit(this);
    m_pathEdit = new QLineEdit(this);
    // Read-only, so the path comes only from the browse button.
    m_pathEdit->setReadOnly(true);
    m_typeList = new QComboBox(this);
    m_typeList->addItems({QStringLiteral("File"), QStringLiteral("Folder")});
    m_browse = new QPushButton(QStringLiteral("..."), this);
    // Not auto-default, so it never becomes the button Enter would press.
    m_browse->setAutoDefault(false);
    // As wide as its three dots need; the path edit takes the rest.
    m_browse->setFixedWidth(m_browse->fontMetrics().horizontalAdvance(m_browse->text()) + 20);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    // Labels sit in column 0, the fields span columns 1 and 2, and the browse button takes column
    // 3.
    auto* grid = new QGridLayout(this);
    const auto label = [this](const char* text) {
        auto* l = new QLabel(QLatin1String(text), this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    grid->addWidget(label("Test Name :"), 0, 0);
    grid->addWidget(m_nameEdit, 0, 1, 1, 2);
    grid->addWidget(label("File Type :"), 1, 0);
    grid->addWidget(m_typeList, 1, 1);
    grid->addWidget(label("File Path :"), 2, 0);
    grid->addWidget(m_pathEdit, 2, 1, 1, 2);
    grid->addWidget(m_browse, 2, 3);
    grid->addWidget(rule, 3, 0, 1, 4);
    grid->addWidget(ok, 4, 1, 1, 2, Qt::AlignHCenter);
    setMinimumWidth(480);

    // The filter catches the name field's focus loss.
    m_nameEdit->installEventFilter(this);
    connect(m_typeList, &QComboBox::currentIndexChanged, this, [this] { OnCbnSelchangeFileType(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBnClickedBrowse(); });
    connect(ok, &QPushButton::clicked, this, [this] { OnBnClickedOk(); });
}

bool CImportPlanFileDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_nameEdit && event->type() == QEvent::FocusOut)
        OnEnKillfocusName();
    // The base result is returned, so the focus-out still reaches the edit.
    return QDialog::eventFilter(watched, event);
}

// Enter neither presses OK nor closes the dialog; Escape still cancels.
void CImportPlanFileDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CImportPlanFileDlg::OnEnKillfocusName()
{
    const QString name = m_nameEdit->text();
    // An exact, case-sensitive match against the sibling names; an empty or duplicate name is
    // invalid.
    m_bNameValid = !name.isEmpty() && !m_siblings.contains(name);
}

void CImportPlanFileDlg::OnCbnSelchangeFileType()
{
    // Folder clears the path and disables browsing. Going back to File re-enables browsing but
    // leaves the path empty.
    if (m_typeList->currentText() == QLatin1String("Folder")) {
        m_nFolder = 1;
        m_pathEdit->clear();
        m_browse->setEnabled(false);
    } else {
        m_nFolder = 0;
        m_browse->setEnabled(true);
    }
}

void CImportPlanFileDlg::OnBnClickedBrowse()
{
    const QString start = StoredPath::Join(CAppUtils::GetModuleFolder(), g_MFrameOption.Get(OPT_PLAN_ROOT_PATH));
    // An empty answer means the question was cancelled; the path field keeps what it had.
    const QString chosen = m_chooseFile ? m_chooseFile(start)
                                        : COpenFileDlg::GetOpenFileName(this, QStringLiteral("Select Script File"), start,
                                                                        QStringLiteral("TestPlan Files(*.KX);;All Files(*.*)"));
    if (chosen.isEmpty())
        return;
    // A path outside the program folder is refused with a box and the field is cleared.
    if (!StoredPath::IsInside(chosen, CAppUtils::GetModuleFolder())) {
        ShowMessageBox(QStringLiteral("Can not be selected the Parent Folder. (설치된 폴더안에 있는 하위폴더만 사용가능)"));
        m_pathEdit->clear();
        return;
    }
    m_pathEdit->setText(chosen);
}

void CImportPlanFileDlg::OnBnClickedOk()
{
    OnEnKillfocusName(); // clicking OK takes the focus from the name field
    m_strName = m_nameEdit->text();
    m_strPath = m_pathEdit->text();
    // The results are stored even when OK refuses, so they count only after accept. An empty name
    // shows "No Name", any other invalid name "Same Name".
    if (!m_bNameValid) {
        ShowMessageBox(m_strName.isEmpty() ? QStringLiteral("No Name") : QStringLiteral("Same Name"));
        return;
    }
    // A Folder needs no path.
    if (m_nFolder == 0 && m_strPath.isEmpty()) {
        ShowMessageBox(QStringLiteral("No Path"));
        return;
    }
    accept();
}
