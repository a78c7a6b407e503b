#pragma once
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Slots of the option table, in the order of the option file's settings.
enum OptionSlot {
    OPT_LONG_TIME_TEST = 0,
    OPT_GLOBAL_DB_PATH,
    OPT_MASTER_DB_PATH,
    OPT_SLAVE_DB_PATH,
    OPT_DEBUG_LEVEL,
    OPT_USER_FUNCTION,
    OPT_USER_FUNCTION_COUNT,
    OPT_ANR_EXCEPTION,
    OPT_REBOOT_EXCEPTION,
    OPT_EXCEPTION_PROCESS,
    OPT_PLAN_ROOT_PATH,
    OPT_PLAN_FILE_PATH,
    OPT_LOGCAT_FILTER,
    OPT_MODEL_NAME,
    OPT_SELECT_SAVE_DB,
    OPT_RGB_ERROR_RANGE,
    OPT_PIXEL_ERROR_RANGE,
    OPT_ACTIVITY_CHECK_TIME,
    OPT_ACTIVITY_MAX_WAIT,
    OPT_OBJECT_CHECK_TIME,
    OPT_OBJECT_MAX_WAIT,
    OPTION_COUNT
};

struct OptionSpec {
    const char* key;
    const char* defaultValue; // as written back to the file
};

// The key and default of every slot.
const OptionSpec& OptionSpecOf(int slot);

// The option table: 21 text settings loaded from "Quibex_Option.ini" in the
// program folder and written back key by key. It is read from the UI and the
// device worker threads, so every access goes through one lock and readers
// get copies.
class CMFrameOption {
public:
    static constexpr const char* kFileName = "Quibex_Option.ini";
    static constexpr const char* kMainSection = "MFrame OPTION";
    static constexpr const char* kModelSection = "MODEL";
    static constexpr int kMaxValueLength = 259;

    CMFrameOption() = default;

    // Loads every slot; answers what went wrong, one line each: a file that
    // cannot be read (the defaults are used and the file is left alone) or
    // defaults that could not be written. A value set earlier that could not
    // be written stays as it was set.
    QStringList LoadOptions();
    // False when the slot's default had to be written and could not be.
    bool LoadOption(const QString& key, int slot, const QString& defaultValue);
    // Sets the slot and writes the file. A value the file refuses (a line
    // break) or a failed write keeps the value for this run only and says so
    // through a message box (a failing file once, until a write works again).
    void SetOption(const QString& key, int slot, const QString& value);
    struct Setting {
        QString key;
        int slot;
        QString value;
    };
    // As SetOption for each, with at most one message box for them all.
    void SetOptions(const QList<Setting>& settings);

    QString ReadIni(const QString& key) const;
    bool WriteIni(const QString& key, const QString& value) const;

    // The slot's value (a copy); the empty text for a slot out of range.
    QString Get(int slot) const;
    // The slot read by the atoi rule: the leading decimal integer, 0 when none.
    int GetInt(int slot) const;
    // Sets a slot for this run only, without touching the file.
    void Assign(int slot, const QString& value);

    static QString OptionFilePath();

private:
    // Fills the slot from the file; answers the default to write back when
    // the file has no value for it.
    std::optional<QString> Fill(const QString& key, int slot, const QString& defaultValue);

    mutable QMutex m_lock;
    std::array<QString, OPTION_COUNT> m_values;
    std::array<bool, OPTION_COUNT> m_unwritten{}; // set in memory, not in the file
    bool m_fileFailureTold = false;
};

// The program's one option table.
extern CMFrameOption g_MFrameOption;

// Leading decimal integer of a text (optional blanks and sign), 0 when none.
int AtoiRule(const QString& text);
