#pragma once
#include <QDialog>

#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QSlider;

// The modal "Option" dialog: 16 settings of the option table. Its "OK"
// button writes all of them, in a fixed order, through
// CMFrameOption::SetOption; closing it any other way changes nothing, in the
// file or in memory. Paths are shown and written relative to the program
// folder, and browsing only accepts files inside it.
class COptionDlg : public QDialog {
    Q_OBJECT
public:
    explicit COptionDlg(QWidget* parent = nullptr);

private:
    struct Written {
        int slot;
        std::function<QString()> value;
    };

    void LoadControls();
    void OnOkButton();
    void OnLongTimeTest();
    QLineEdit* AddPathRow(QGridLayout* grid, int row, const QString& label, const char* name,
                          const QString& startFolder, const QString& filter);
    QLineEdit* AddRangeRow(QGridLayout* grid, int row, const QString& label, const char* name);
    QLineEdit* AddTimeRow(QGridLayout* grid, int row, const QString& label, const char* name);
    QButtonGroup* AddRadioRow(QGridLayout* grid, int row, const QString& label,
                              const std::vector<std::pair<const char*, int>>& buttons, const char* name);

    QCheckBox* m_longTimeTest;
    QComboBox* m_debugLevel;
    QLineEdit* m_globalDb;
    QLineEdit* m_masterDb;
    QLineEdit* m_slaveDb;
    QLineEdit* m_anrScript;
    QLineEdit* m_rebootScript;
    QLineEdit* m_logcatFilter;
    QButtonGroup* m_exceptionProcess;
    QButtonGroup* m_saveDb;
    QLineEdit* m_rgbRange;
    QLineEdit* m_pixelRange;
    QLineEdit* m_activityCheck;
    QLineEdit* m_activityMaxWait;
    QLineEdit* m_objectCheck;
    QLineEdit* m_objectMaxWait;
    std::vector<Written> m_written; // in the order OK writes them
};
