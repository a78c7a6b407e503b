/*
 * Builds the option dialog from grid rows of edits, radio groups, slider pairs and a checkbox,
 * then fills them from g_MFrameOption. m_written pairs each option slot with a getter that reads
 * its control when OK is clicked. OnOkButton uses it to gather the whole set into one SetOptions
 * call before closing. Path edits show stored paths relative to the program folder, and each
 * browse button puts the chosen file's ProgramFolderEntry into its edit.
 */
#include "mframe/dialogs/optiondlg.h"

#include "common/apputils.h"
#include "common/mframeoption.h"
#include "mframe/dialogs/dialogbutton.h"
#include "mframe/dialogs/programfolderpaths.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The grid is returned through `grid` so the constructor can fill the new group's rows through one
// variable, which then points at the latest group.
QGroupBox* NewGroup(const QString& title, QGridLayout** grid)
{
    auto* group = new QGroupBox(title);
    *grid = new QGridLayout(group);
    return group;
}

QLineEdit* NewEdit(const char* name)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    return edit;
}

// The cursor goes to the end so a long path shows its file name rather than its start.
void SetTextAtEnd(QLineEdit* edit, const QString& text)
{
    edit->setText(text);
    edit->setCursorPosition(int(text.size()));
}

QString RelativeToProgramFolder(int slot)
{
    return CAppUtils::GetRelativePath(CAppUtils::GetModuleFolder(), g_MFrameOption.Get(slot));
}

// The checked button's code, else the option's value as it is.
QString CheckedCode(const QButtonGroup* group, int slot)
{
    // No checked button (id -1) keeps the stored value, so OK does not overwrite a code no radio
    // stands for; a stored "7" is written back as "7".
    const int id = group->checkedId();
    return id < 0 ? g_MFrameOption.Get(slot) : QString::number(id);
}

void CheckCode(QButtonGroup* group, const QString& value)
{
    bool ok = false;
    const int code = value.toInt(&ok);
    // A text that is not a number, or a code with no button, leaves every radio unchecked.
    if (QAbstractButton* button = ok ? group->button(code) : nullptr)
        button->setChecked(true);
}

} // namespace

COptionDlg::COptionDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Option"));
    const QString programFolder = CAppUtils::GetModuleFolder();
    const QString dbFolder = programFolder + QStringLiteral("/Database");
    const QString dbFilter = QStringLiteral("DB (*.mdb);;All Files (*)");
    const QString scriptFolder = programFolder + QStringLiteral("/Exeception");
    const QString scriptFilter = QStringLiteral("Exception File (*.KX *.kx);;All Files (*)");

    // Each NewGroup call below reuses this variable, so each Add…Row call uses the grid of the
    // group made just before it.
    QGridLayout* grid = nullptr;
    QGroupBox* mode = NewGroup(QStringLiteral("Mode Setting"), &grid);
    m_longTimeTest = new QCheckBox(QStringLiteral("Long Time Test"));
    m_longTimeTest->setObjectName(QStringLiteral("longTimeTest"));
    m_debugLevel = new QComboBox;
    m_debugLevel->setObjectName(QStringLiteral("debugLevel"));
    m_debugLevel->setEditable(true);
    m_debugLevel->setInsertPolicy(QComboBox::NoInsert);
    m_debugLevel->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    grid->addWidget(m_longTimeTest, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Debug Level :")), 0, 1);
    grid->addWidget(m_debugLevel, 0, 2);
    // clicked fires only on user action, so LoadControls calls OnLongTimeTest itself after
    // setChecked.
    connect(m_longTimeTest, &QCheckBox::clicked, this, &COptionDlg::OnLongTimeTest);

    QGroupBox* db = NewGroup(QStringLiteral("DB Setting"), &grid);
    m_globalDb = AddPathRow(grid, 0, QStringLiteral("Global DB File Path :"), "globalDbPath", dbFolder, dbFilter);
    m_masterDb = AddPathRow(grid, 1, QStringLiteral("Master DB File Path :"), "masterDbPath", dbFolder, dbFilter);
    m_slaveDb = AddPathRow(grid, 2, QStringLiteral("Slave DB File Path :"), "slaveDbPath", dbFolder, dbFilter);
    // Radio ids are the stored codes: Global 3, Master 1, Slave 2; for Exception Process, Stop is
    // 1 and Continue is 2.
    m_saveDb = AddRadioRow(grid, 3, QStringLiteral("Select Save DB :"),
                           {{"Global DB", 3}, {"Master DB", 1}, {"Slave DB", 2}}, "saveDb");

    QGroupBox* exception = NewGroup(QStringLiteral("Exception Setting"), &grid);
    m_anrScript = AddPathRow(grid, 0, QStringLiteral("ANR Exception Script :"), "anrScript", scriptFolder, scriptFilter);
    m_rebootScript =
        AddPathRow(grid, 1, QStringLiteral("Reboot Exception Script :"), "rebootScript", scriptFolder, scriptFilter);
    m_exceptionProcess =
        AddRadioRow(grid, 2, QStringLiteral("Exception Process :"), {{"Stop", 1}, {"Continue", 2}}, "exceptionProcess");
    m_logcatFilter = NewEdit("logcatFilter");
    grid->addWidget(new QLabel(QStringLiteral("Logcat Text Filter :")), 3, 0);
    grid->addWidget(m_logcatFilter, 3, 1, 1, 2);

    QGroupBox* image = NewGroup(QStringLiteral("Image Check Setting"), &grid);
    m_rgbRange = AddRangeRow(grid, 0, QStringLiteral("RGB Error Range :"), "rgbRange");
    m_pixelRange = AddRangeRow(grid, 1, QStringLiteral("Pixel Error Range :"), "pixelRange");

    QGroupBox* activity = NewGroup(QStringLiteral("Is Activity Time"), &grid);
    m_activityCheck = AddTimeRow(grid, 0, QStringLiteral("Check Time Set :"), "activityCheckTime");
    m_activityMaxWait = AddTimeRow(grid, 1, QStringLiteral("Max Wait Time Set :"), "activityMaxWait");
    QGroupBox* object = NewGroup(QStringLiteral("Is Object Time"), &grid);
    m_objectCheck = AddTimeRow(grid, 0, QStringLiteral("Check Time Set :"), "objectCheckTime");
    m_objectMaxWait = AddTimeRow(grid, 1, QStringLiteral("Max Wait Time Set :"), "objectMaxWait");

    // Enter in an edit neither writes nor browses.
    QPushButton* ok = NewButton(QStringLiteral("OK"), QStringLiteral("ok"));
    connect(ok, &QPushButton::clicked, this, &COptionDlg::OnOkButton);

    auto* times = new QHBoxLayout;
    times->addWidget(activity);
    times->addWidget(object);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    for (QGroupBox* group : {mode, db, exception, image})
        layout->addWidget(group);
    layout->addLayout(times);
    layout->addLayout(buttons);

    // Each getter holds its edit's pointer and reads the text only when called.
    auto text = [](const QLineEdit* edit) { return [edit] { return edit->text(); }; };
    // The table is built after every control exists, since the getters capture their pointers.
    m_written = {
        {OPT_LONG_TIME_TEST,
         [this] { return QString::fromLatin1(m_longTimeTest->isChecked() ? "CHECK" : "UNCHECK"); }},
        {OPT_GLOBAL_DB_PATH, text(m_globalDb)},
        {OPT_MASTER_DB_PATH, text(m_masterDb)},
        {OPT_SLAVE_DB_PATH, text(m_slaveDb)},
        {OPT_DEBUG_LEVEL, [this] { return m_debugLevel->currentText(); }},
        {OPT_ANR_EXCEPTION, text(m_anrScript)},
        {OPT_REBOOT_EXCEPTION, text(m_rebootScript)},
        {OPT_EXCEPTION_PROCESS, [this] { return CheckedCode(m_exceptionProcess, OPT_EXCEPTION_PROCESS); }},
        {OPT_LOGCAT_FILTER, text(m_logcatFilter)},
        {OPT_SELECT_SAVE_DB, [this] { return CheckedCode(m_saveDb, OPT_SELECT_SAVE_DB); }},
        {OPT_RGB_ERROR_RANGE, text(m_rgbRange)},
        {OPT_PIXEL_ERROR_RANGE, text(m_pixelRange)},
        {OPT_ACTIVITY_CHECK_TIME, text(m_activityCheck)},
        {OPT_ACTIVITY_MAX_WAIT, text(m_activityMaxWait)},
        {OPT_OBJECT_CHECK_TIME, text(m_objectCheck)},
        {OPT_OBJECT_MAX_WAIT, text(m_objectMaxWait)},
    };
    LoadControls();
}

// The browse button is named after the edit, for example "globalDbPathBrowse", and its file dialog
// opens in `startFolder` with `filter`.
QLineEdit* COptionDlg::AddPathRow(QGridLayout* grid, int row, const QString& label, const char* name,
                                  const QString& startFolder, const QString& filter)
{
    QLineEdit* edit = NewEdit(name);
    QPushButton* browse = NewButton(QStringLiteral("..."), QLatin1String(name) + QStringLiteral("Browse"));
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(browse, row, 2);
    // Cancelling the file dialog returns an empty name and changes nothing; a null
    // ProgramFolderEntry also leaves the edit as it was.
    connect(browse, &QPushButton::clicked, this, [this, edit, startFolder, filter] {
        const QString chosen = QFileDialog::getOpenFileName(this, QString(), startFolder, filter);
        if (chosen.isEmpty())
            return;
        const QString entry = ProgramFolderEntry(chosen);
        if (!entry.isNull())
            SetTextAtEnd(edit, entry);
    });
    return edit;
}

QLineEdit* COptionDlg::AddRangeRow(QGridLayout* grid, int row, const QString& label, const char* name)
{
    QLineEdit* edit = NewEdit(name);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QLatin1String(name) + QStringLiteral("Slider"));
    // setValue clamps to 0 to 100 and emits valueChanged only when the value actually changes,
    // which keeps the two connections below from looping.
    slider->setRange(0, 100);
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(slider, row, 1);
    grid->addWidget(edit, row, 2);
    grid->addWidget(new QLabel(QStringLiteral("%")), row, 3);
    // Each keystroke moves the slider to the edit's number.
    connect(edit, &QLineEdit::textChanged, slider, [slider](const QString& text) { slider->setValue(AtoiRule(text)); });
    // The edit follows the slider, except where it already reads as the
    // slider's value (an edit being typed into keeps its text).
    connect(slider, &QSlider::valueChanged, edit, [edit](int value) {
        if (AtoiRule(edit->text()) != value)
            SetTextAtEnd(edit, QString::number(value));
    });
    return edit;
}

// A plain edit with an "ms" unit label; OK stores its text as it is.
QLineEdit* COptionDlg::AddTimeRow(QGridLayout* grid, int row, const QString& label, const char* name)
{
    QLineEdit* edit = NewEdit(name);
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(new QLabel(QStringLiteral("ms")), row, 2);
    return edit;
}

// The group is parented to the dialog because a QButtonGroup is not a widget. Radios get names
// such as "saveDb3" from the row name and code, and the group keeps them exclusive.
QButtonGroup* COptionDlg::AddRadioRow(QGridLayout* grid, int row, const QString& label,
                                      const std::vector<std::pair<const char*, int>>& buttons, const char* name)
{
    auto* group = new QButtonGroup(this);
    group->setObjectName(QLatin1String(name));
    auto* line = new QHBoxLayout;
    for (const auto& [text, code] : buttons) {
        auto* radio = new QRadioButton(QLatin1String(text));
        radio->setObjectName(QLatin1String(name) + QString::number(code));
        group->addButton(radio, code);
        line->addWidget(radio);
    }
    line->addStretch();
    grid->addWidget(new QLabel(label), row, 0);
    grid->addLayout(line, row, 1, 1, 2);
    return group;
}

// Called once from the constructor, after m_written is built.
void COptionDlg::LoadControls()
{
    // With the long-time test on, the debug level is forced to "1" and disabled, so the stored
    // debug level is loaded only when that test is off.
    if (g_MFrameOption.Get(OPT_LONG_TIME_TEST) == QLatin1String("CHECK")) {
        m_longTimeTest->setChecked(true);
        OnLongTimeTest();
    } else {
        m_debugLevel->setEditText(g_MFrameOption.Get(OPT_DEBUG_LEVEL));
    }
    // Path options are shown relative to the program folder; the remaining edits get the stored
    // text as it is.
    const std::pair<QLineEdit*, int> paths[] = {{m_globalDb, OPT_GLOBAL_DB_PATH},
                                                {m_masterDb, OPT_MASTER_DB_PATH},
                                                {m_slaveDb, OPT_SLAVE_DB_PATH},
                                                {m_anrScript, OPT_ANR_EXCEPTION},
                                                {m_rebootScript, OPT_REBOOT_EXCEPTION}};
    for (const auto& [edit, slot] : paths)
        SetTextAtEnd(edit, RelativeToProgramFolder(slot));
    m_logcatFilter->setText(g_MFrameOption.Get(OPT_LOGCAT_FILTER));
    CheckCode(m_exceptionProcess, g_MFrameOption.Get(OPT_EXCEPTION_PROCESS));
    CheckCode(m_saveDb, g_MFrameOption.Get(OPT_SELECT_SAVE_DB));
    const std::pair<QLineEdit*, int> values[] = {{m_rgbRange, OPT_RGB_ERROR_RANGE},
                                                 {m_pixelRange, OPT_PIXEL_ERROR_RANGE},
                                                 {m_activityCheck, OPT_ACTIVITY_CHECK_TIME},
                                                 {m_activityMaxWait, OPT_ACTIVITY_MAX_WAIT},
                                                 {m_objectCheck, OPT_OBJECT_CHECK_TIME},
                                                 {m_objectMaxWait, OPT_OBJECT_MAX_WAIT}};
    for (const auto& [edit, slot] : values)
        edit->setText(g_MFrameOption.Get(slot));
}

void COptionDlg::OnLongTimeTest()
{
    if (m_longTimeTest->isChecked()) {
        // Both the index and the edit text are set, because the edit of an editable combo can hold
        // text that is no item.
        m_debugLevel->setCurrentIndex(0);
        m_debugLevel->setEditText(m_debugLevel->itemText(0));
    }
    // The list is disabled while the test is on; unchecking the test enables it again with "1"
    // still shown.
    m_debugLevel->setEnabled(!m_longTimeTest->isChecked());
}

void COptionDlg::OnOkButton()
{
    // Each setting carries the slot's key from OptionSpecOf, the slot and the control's current
    // value, in m_written's order.
    QList<CMFrameOption::Setting> settings;
    for (const Written& setting : m_written)
        settings.append({QLatin1String(OptionSpecOf(setting.slot).key), setting.slot, setting.value()});
    // All values are handed over in a single call before the dialog is accepted.
    g_MFrameOption.SetOptions(settings);
    accept();
}
