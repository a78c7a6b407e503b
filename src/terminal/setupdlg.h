#pragma once
#include "terminal/terminalsettings.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

// "Setup": port parameters, view options, the fourteen colours with five
// presets, and the three ignore strings. Works on a copy of the settings;
// Result() after OK.
class CSetupDlg : public QDialog
{
    Q_OBJECT
public:
    // `ports`: the port names to offer (COM names or device paths).
    CSetupDlg(const TerminalSettings& settings, const QStringList& ports, QWidget* parent = nullptr);

    TerminalSettings Result() const { return m_settings; }

    static const QStringList& PresetNames();
    static const QStringList& ColourNames();
    // Applies preset `index` to the colours and the inversion option.
    static void ApplyPreset(int index, TerminalSettings& settings);

    // Controls, for tests.
    QComboBox* PortField() const { return m_port; }
    QComboBox* BaudField() const { return m_baud; }
    QComboBox* DataBitsField() const { return m_dataBits; }
    QComboBox* ParityField() const { return m_parity; }
    QComboBox* StopBitsField() const { return m_stopBits; }
    QComboBox* FlowField() const { return m_flow; }
    QListWidget* ColourList() const { return m_colourList; }
    QListWidget* PresetList() const { return m_presets; }
    QSpinBox* RgbField(int i) const { return m_rgb[i]; }
    QSpinBox* TabSizeField() const { return m_tabSize; }
    QCheckBox* InversionBox() const { return m_inversion; }
    QLineEdit* IgnoreField(int i) const { return m_ignore[i]; }

    void accept() override;

private:
    void ShowColour();
    void OnColourEdited();
    void ShowOptions();

    TerminalSettings m_settings;
    QComboBox *m_port, *m_baud, *m_dataBits, *m_parity, *m_stopBits, *m_flow;
    QCheckBox *m_showNumbers, *m_showTimes, *m_copyWithNumbers, *m_inversion, *m_highlight;
    QSpinBox* m_tabSize;
    QLineEdit* m_ignore[3];
    QListWidget* m_colourList;
    QSpinBox* m_rgb[3];
    QListWidget* m_presets;
    int m_chosenColour = -1;
    bool m_showing = false;
};

// The number from the digits of `text`, in order, others skipped; 0 without digits.
int DigitsOf(const QString& text);
