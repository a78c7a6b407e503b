/*
 * Builds the Setup dialog around a copy of the terminal settings. Colour edits and preset choices
 * write into that copy at once. The check boxes, tab size, ignore texts and port fields are only
 * shown at construction and read back in accept. The colour list picks which colour the three RGB
 * spin boxes show and edit; m_showing keeps their own change signals from writing back while they
 * are filled. The port fields are editable combo boxes: numeric ones are parsed back with
 * DigitsOf, and listed choices with IndexOfText, so item positions are the stored values.
 */
#include "terminal/setupdlg.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Colour list rows: caption and the colour index of ColourByIndex (Text,
// Background, Line number, Selection, Cursor, Black..White, Highlight).
struct ColourRow
{
    const char* caption;
    int colour;
};
// Rows are in display order, not index order: row 2 "Selection Background" edits colour 3, and row
// 3 "Margin Foreground" edits colour 2.
const ColourRow colourRows[] = {
    {"Default Foreground", 0}, {"Default Background", 1}, {"Selection Background", 3}, {"Margin Foreground", 2},
    {"Cursor Color", 4},       {"Highlight", 13},         {"ANSI Black", 5},           {"ANSI Red", 6},
    {"ANSI Green", 7},         {"ANSI Yellow", 8},        {"ANSI Blue", 9},            {"ANSI Magenta", 10},
    {"ANSI Cyan", 11},         {"ANSI White", 12},
};

// Presets: the fourteen colours in ColourByIndex order, then inversion.
struct Preset
{
    const char* name;
    QRgb colours[14];
    bool inversion;
};
// The order here is the order of PresetNames and of the preset list rows, so choosing row n
// applies presets[n].
const Preset presets[] = {
    {"Default",
     {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(255, 255, 0), qRgb(49, 105, 182), qRgb(0, 255, 0), qRgb(0, 0, 0),
      qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 255), qRgb(0, 255, 255),
      qRgb(255, 255, 255), qRgb(255, 160, 160)},
     false},
    {"Putty",
     {qRgb(187, 187, 187), qRgb(0, 0, 0), qRgb(187, 187, 0), qRgb(49, 105, 182), qRgb(0, 255, 0), qRgb(0, 0, 0),
      qRgb(187, 0, 0), qRgb(0, 187, 0), qRgb(187, 187, 0), qRgb(0, 0, 187), qRgb(187, 0, 187), qRgb(0, 187, 187),
      qRgb(187, 187, 187), qRgb(255, 160, 160)},
     true},
    {"vi - torte",
     {qRgb(204, 204, 204), qRgb(0, 0, 0), qRgb(255, 255, 0), qRgb(128, 128, 128), qRgb(0, 255, 0), qRgb(0, 0, 0),
      qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(255, 255, 0), qRgb(0, 0, 255), qRgb(255, 0, 255), qRgb(0, 255, 255),
      qRgb(255, 255, 255), qRgb(255, 160, 160)},
     true},
    {"vi - desert",
     {qRgb(255, 255, 255), qRgb(51, 51, 51), qRgb(255, 255, 0), qRgb(107, 142, 35), qRgb(240, 230, 140),
      qRgb(0, 0, 0), qRgb(255, 64, 64), qRgb(64, 255, 64), qRgb(255, 255, 64), qRgb(64, 64, 255),
      qRgb(255, 64, 255), qRgb(64, 255, 255), qRgb(255, 255, 255), qRgb(255, 160, 160)},
     false},
    {"MS-WORD",
     {qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(255, 255, 0), qRgb(181, 201, 229), qRgb(0, 0, 0), qRgb(0, 0, 0),
      qRgb(255, 64, 64), qRgb(64, 255, 64), qRgb(255, 255, 64), qRgb(64, 64, 255), qRgb(255, 64, 255),
      qRgb(64, 255, 255), qRgb(255, 255, 255), qRgb(255, 0, 0)},
     false},
};

// Read back through DigitsOf, so a typed value missing from the list, such as "250000", is kept as
// its number.
const QStringList baudRates{"110",   "300",   "600",   "1200",  "2400",   "4800",   "9600",  "14400",
                            "19200", "38400", "56000", "57600", "115200", "128000", "256000"};
// Also parsed by DigitsOf: "7 bits" gives 7.
const QStringList dataBits{"5 bits", "6 bits", "7 bits", "8 bits"};
// These three are read back by position, so the order is the stored value: parity 0 None to 4
// Space, stop bits 0 one, 1 one and a half, 2 two.
const QStringList parities{"None", "Odd", "Even", "Mark", "Space"};
const QStringList stopBits{"1 bit", "1.5 bit", "2bit"};
const QStringList flows{"Off", "Hardware", "Software"};

// NoInsert keeps typed text in the edit field only; the list itself never grows.
QComboBox* EditableList(const QStringList& items)
{
    auto* box = new QComboBox;
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return box;
}

// The index of the last item whose text equals the field's, -1 for none.
int IndexOfText(const QComboBox* box)
{
    // The match is exact and case-sensitive: "Even" gives 2, while "even" or an empty field gives
    // -1.
    for (int i = box->count() - 1; i >= 0; --i)
        if (box->itemText(i) == box->currentText())
            return i;
    return -1;
}

void ShowIndex(QComboBox* box, int index)
{
    // An out-of-range stored index, such as the -1 IndexOfText gives for unmatched text, shows an
    // empty field instead of item 0.
    if (index >= 0 && index < box->count())
        box->setCurrentIndex(index);
    else
        box->setCurrentText(QString());
}

} // namespace

// Keeps only the digits, in order: "115200" gives 115200, "1.5" gives 15, and text with no digits
// gives 0. Each step is capped at INT_MAX, so value*10+9 always fits in qint64.
int DigitsOf(const QString& text)
{
    qint64 value = 0;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            value = std::min<qint64>(value * 10 + (c.unicode() - '0'), INT_MAX);
    return static_cast<int>(value);
}

const QStringList& CSetupDlg::PresetNames()
{
    // Built once, on the first call.
    static const QStringList names = [] {
        QStringList n;
        for (const Preset& p : presets)
            n << QString::fromLatin1(p.name);
        return n;
    }();
    return names;
}

const QStringList& CSetupDlg::ColourNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const ColourRow& row : colourRows)
            n << QString::fromLatin1(row.caption);
        return n;
    }();
    return names;
}

void CSetupDlg::ApplyPreset(int index, TerminalSettings& settings)
{
    // A cleared preset list reports row -1; that and any other out-of-range row change nothing.
    if (index < 0 || index >= static_cast<int>(std::size(presets)))
        return;
    // Overwrites all fourteen colours, then the inversion flag.
    for (int i = 0; i < 14; ++i)
        ColourByIndex(settings.colours, i) = presets[index].colours[i];
    settings.invertSelection = presets[index].inversion;
}

CSetupDlg::CSetupDlg(const TerminalSettings& settings, const QStringList& ports, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Setup"));
    m_port = EditableList(ports);
    // On an editable box this puts the saved port in the field even when it is not among the
    // listed ports.
    m_port->setCurrentText(settings.port);
    m_baud = EditableList(baudRates);
    m_baud->setCurrentText(QString::number(settings.baudRate));
    m_dataBits = EditableList(dataBits);
    m_dataBits->setCurrentText(QString::number(settings.dataBits));
    m_parity = EditableList(parities);
    // Parity, stop bits and flow control are shown by stored index, not by text.
    ShowIndex(m_parity, settings.parity);
    m_stopBits = EditableList(stopBits);
    ShowIndex(m_stopBits, settings.stopBits);
    m_flow = EditableList(flows);
    ShowIndex(m_flow, settings.flowControl);

    auto* port = new QGroupBox(QStringLiteral("Port"));
    auto* portForm = new QFormLayout(port);
    portForm->addRow(QStringLiteral("Port"), m_port);
    portForm->addRow(QStringLiteral("Baudrate"), m_baud);
    portForm->addRow(QStringLiteral("Databits"), m_dataBits);
    portForm->addRow(QStringLiteral("Parity"), m_parity);
    portForm->addRow(QStringLiteral("Stopbits"), m_stopBits);
    portForm->addRow(QStringLiteral("Flowcontrol"), m_flow);

    m_showNumbers = new QCheckBox(QStringLiteral("Show line numbers"));
    m_showTimes = new QCheckBox(QStringLiteral("Show times (ms)"));
    m_copyWithNumbers = new QCheckBox(QStringLiteral("Copy selection to clipboard with line numbers or times"));
    m_inversion = new QCheckBox(QStringLiteral("Selection as inversion"));
    m_highlight = new QCheckBox(QStringLiteral("Highlight numbers"));
    m_tabSize = new QSpinBox;
    // The same bounds accept clamps to.
    m_tabSize->setRange(1, 16);
    auto* view = new QGroupBox(QStringLiteral("View"));
    auto* viewLayout = new QVBoxLayout(view);
    for (QCheckBox* box : {m_showNumbers, m_showTimes, m_copyWithNumbers, m_inversion, m_highlight})
        viewLayout->addWidget(box);
    auto* tabRow = new QHBoxLayout;
    tabRow->addWidget(new QLabel(QStringLiteral("Tab size :")));
    tabRow->addWidget(m_tabSize);
    tabRow->addStretch();
    viewLayout->addLayout(tabRow);
    viewLayout->addWidget(new QLabel(QStringLiteral("Ignore lines that include")));
    for (int i = 0; i < 3; ++i) {
        // One field per entry of settings.ignore, three in all.
        m_ignore[i] = new QLineEdit(settings.ignore[i]);
        viewLayout->addWidget(m_ignore[i]);
    }

    m_colourList = new QListWidget;
    m_colourList->addItems(ColourNames());
    m_presets = new QListWidget;
    m_presets->addItems(PresetNames());
    auto* colours = new QGroupBox(QStringLiteral("Colors"));
    auto* colourGrid = new QGridLayout(colours);
    colourGrid->addWidget(m_colourList, 0, 0, 4, 1);
    const char* rgbNames[3] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        m_rgb[i] = new QSpinBox;
        m_rgb[i]->setRange(0, 255);
        colourGrid->addWidget(new QLabel(QString::fromLatin1(rgbNames[i])), i, 1);
        colourGrid->addWidget(m_rgb[i], i, 2);
        // valueChanged also fires when ShowColour fills the boxes; m_showing tells those calls
        // apart.
        connect(m_rgb[i], &QSpinBox::valueChanged, this, &CSetupDlg::OnColourEdited);
    }
    colourGrid->addWidget(new QLabel(QStringLiteral("Presets")), 3, 1);
    colourGrid->addWidget(m_presets, 4, 1, 1, 2);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetupDlg::reject);
    auto* grid = new QGridLayout(this);
    grid->addWidget(port, 0, 0);
    grid->addWidget(view, 0, 1);
    grid->addWidget(colours, 1, 0, 1, 2);
    grid->addWidget(buttons, 2, 0, 1, 2);

    connect(m_colourList, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 comes when the list has no current row. Otherwise the row is mapped through
        // colourRows: row 5 "Highlight" selects colour 13.
        if (row < 0)
            return;
        m_chosenColour = colourRows[row].colour;
        ShowColour();
    });
    connect(m_presets, &QListWidget::currentRowChanged, this, [this](int row) {
        // The preset goes into m_settings at once; ShowOptions then shows its inversion in the
        // check box, which accept reads back.
        ApplyPreset(row, m_settings);
        ShowOptions();
    });
    ShowOptions();
}

void CSetupDlg::ShowOptions()
{
    m_showNumbers->setChecked(m_settings.showLineNumber);
    m_showTimes->setChecked(m_settings.showTime);
    m_copyWithNumbers->setChecked(m_settings.copyLineNumber);
    m_inversion->setChecked(m_settings.invertSelection);
    m_highlight->setChecked(m_settings.highlightNumbers);
    m_tabSize->setValue(m_settings.tabSize);
}

void CSetupDlg::ShowColour()
{
    if (m_chosenColour < 0)
        return;
    const QRgb colour = ColourByIndex(m_settings.colours, m_chosenColour);
    // Without this guard each setValue would write a half-updated colour back through
    // OnColourEdited.
    m_showing = true;
    m_rgb[0]->setValue(qRed(colour));
    m_rgb[1]->setValue(qGreen(colour));
    m_rgb[2]->setValue(qBlue(colour));
    m_showing = false;
}

void CSetupDlg::OnColourEdited()
{
    if (m_showing || m_chosenColour < 0)
        return; // before a colour is chosen the fields change nothing
    // All three fields are combined into one colour: 255, 160, 160 gives qRgb(255, 160, 160).
    ColourByIndex(m_settings.colours, m_chosenColour) = qRgb(m_rgb[0]->value(), m_rgb[1]->value(), m_rgb[2]->value());
}

void CSetupDlg::accept()
{
    m_settings.showLineNumber = m_showNumbers->isChecked();
    m_settings.showTime = m_showTimes->isChecked();
    m_settings.copyLineNumber = m_copyWithNumbers->isChecked();
    m_settings.invertSelection = m_inversion->isChecked();
    m_settings.highlightNumbers = m_highlight->isChecked();
    // Clamped again so the stored tab size stays within 1..16.
    m_settings.tabSize = std::clamp(m_tabSize->value(), 1, 16);
    for (int i = 0; i < 3; ++i)
        m_settings.ignore[i] = m_ignore[i]->text();
    m_settings.port = m_port->currentText().trimmed();
    // An empty or digit-free field stores 0; "9600" stores 9600.
    m_settings.baudRate = DigitsOf(m_baud->currentText());
    m_settings.dataBits = DigitsOf(m_dataBits->currentText());
    // Text that matches no listed item stores -1.
    m_settings.parity = IndexOfText(m_parity);
    m_settings.stopBits = IndexOfText(m_stopBits);
    m_settings.flowControl = IndexOfText(m_flow);
    QDialog::accept();
}
