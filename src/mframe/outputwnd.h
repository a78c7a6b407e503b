#pragma once
#include <QDateTime>
#include <QString>

// One run-log record.
struct ReportRecord {
    QDateTime time = QDateTime::currentDateTime(); // local time
    int level = 0;
    int success = 0;
    int device = 0; // 0 common, 1 master, 2 slave, 3 LoRa
    int line = 0;   // script line
    int code = 0;
    QString command;
    QString params;
    QString result;
    QString name;
    QString path;
    int loop = 0;
    int loopCount = 0;
};

// Output tabs, by position.
enum OutputTab {
    TAB_LOG_REPORT = 0,
    TAB_1 = 1,
    TAB_M_LOGCAT = 2,
    TAB_S_LOGCAT = 3,
    TAB_LORA_SERVER = 4,
    TAB_LORA_DEVICE = 5,
    TAB_SEND_TO_LOG = 6,
};

// The program-wide output pane as the core sees it: lines to tabs, report
// records and the run-log files. Callable from any thread; the widget side
// is reached without blocking.
class COutputWnd {
public:
    static void AddLogLine(int tab, const QString& line);
    static void Report(int skip, const ReportRecord& record);
};
