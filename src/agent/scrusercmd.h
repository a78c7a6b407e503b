#pragma once
#include "agent/iscrusercmd.h"
#include "iface/scrdevicelink.h"
#include "objectdb/viewnode.h"
#include "iface/handsetrequest.h"
#include "iface/ifsdataport.h"
#include "lora/lorarequest.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

// The device side of the script commands: each method turns its arguments
// into request blocks, calls the device worker synchronously, tests the
// reply and answers a number, 1/0 or a text. Devices: 0 the master, any
// other value the slave. One long-lived instance on the UI thread; not
// thread-safe. Texts travel as UTF-8 (the system's "ANSI" text).
class CScrUserCmd : public IScrUserCmd {
public:
    CScrUserCmd();
    ~CScrUserCmd() override;
    CScrUserCmd(const CScrUserCmd&) = delete;
    CScrUserCmd& operator=(const CScrUserCmd&) = delete;

    // Setup.
    void StoreAdbPath(const QString& path) { m_strAdbPath = path; }
    // The device worker (tests put a fake here); not owned.
    void SetDeviceLink(IScrDeviceLink* link) { m_pLink = link; }
    // The message-pumping wait behind SetWait and the presses' holds.
    void SetWaitFunction(std::function<void(int ms)> wait) { m_wait = std::move(wait); }
    // Where the output-pane lines go (default COutputWnd::AddLogLine).
    void SetLogLineSink(std::function<void(int tab, const QString& line)> sink) { m_logLine = std::move(sink); }

    // Queries and shared operations.
    int DeviceWidth(int device) const override;
    int DeviceHeight(int device) const override;
    int IsConnected(int device) const override;
    void SetWait(int milliseconds) override;
    static QByteArray Utf8ToAnsi(const QByteArray& text) { return text; }
    static QByteArray AnsiToUtf8(const QByteArray& text) { return text; }
    int UsbConnect() override;
    int UsbDisconnect() override;

    // Key names: the code, or -1 for a name that is not a key.
    int GetKeyCode(const QString& name) const;

    // Handset information and adb commands.
    QString PhoneNumber(int device) override;
    int BatteryInfo(int device) override;
    QString DeviceName(int device) override;
    int PathExist(int device, const QString& path) override;
    int CreateDirectory(int device, const QString& path) override;
    int DeletePath(int device, const QString& path, int directory) override;
    int AdbPush(int device, const QString& localFile, const QString& handsetPath) override;
    int AdbPull(int device, const QString& handsetPath, const QString& localFile) override;
    int AdbInstall(int device, const QString& packageFile) override;
    int AdbUninstall(int device, const QString& packageName) override;
    QString AdbShell(int device, const QString& command) override;
    int AppLaunch(int device, const QString& component) override;
    int IsDeviceLocked(int device) override;
    int IsPhoneRadioOn(int device) override;
    int IsWifiStateConnected(int device) override;
    QString GetMeminfo(int device) override;
    void GetBugreport(int device) override;

    // Agent input and status commands.
    int Touch(int device, int x, int y, int durationMs) override;
    int PushTo(int device, int x, int y, int durationMs) override;
    int TouchDownUp(int device, int x, int y, int down) override;
    int Touchmove(int device, int x, int y, int dx, int dy, int n) override;
    int TouchmovePoint(int device, int x1, int y1, int x2, int y2, int n) override;
    int Keycode(int device, const QString& keyName, int durationMs) override;
    int Type(int device, const QString& text) override;
    int IsSleep(int device) override;
    void Wake(int device) override;
    int ActivityMonitorPause(int device) override;
    int ActivityMonitorResume(int device) override;
    int Rotate(int device, const QString& text) override;
    QString GetFileNum(int device, const QString& text) override;
    int SetEditText(int device, const QString& viewId, const QString& text);

    // Script variables and file output.
    void ClerVal() override { m_mapVal.clear(); }
    void SetVal(const QString& name, const QString& value) override;
    QString GetVal(const QString& name) const override;
    int FileWrite(const QString& path, const QString& text) override;

    // AT command, error log dump and screen commands.
    int AtCommand(int device, const QString& atText) override;
    int SetErrDump(int device) override;
    int GetPixel(int device, int x, int y) override;
    int SaveImage(int device, int left, int top, int width, int height, const QString& fileName) override;
    int ImageCompare(int device, int left, int top, int width, int height, const QString& fileName) override;
    int SubImage(int device, int left, int top, int width, int height) override;

    // Press at a dump line's centre (a duration below 1 is 70 ms).
    int PushLine(int device, const QByteArray& line, int durationMs);
    int PushLineLeft(int device, const QByteArray& line, int durationMs);
    int PushLineRight(int device, const QByteArray& line, int durationMs);
    QString GetLineCenterText(int device, const QByteArray& line);

    // Package, activity and launch checks.
    int IsPackage(int device, const QString& package) override;
    int IsAppLaunched(int device, const QString& component) override;
    int IsActivity(int device, const QString& package, const QString& activity) override;

    // Focused-window object commands.
    int PushByTextRO(int device, int durationMs, const QString& className, const QString& text, int n) override;
    int LongPushByTextRO(int device, const QString& className, const QString& text, int durationMs, int n) override;
    int PushByFullIdRO(int device, int durationMs, const QString& className, const QString& fullId, int n) override;
    int LongPushByFullIdRO(int device, const QString& className, const QString& fullId, int durationMs, int n) override;
    int PushByDescriptionRO(int device, int durationMs, const QString& className, const QString& description, int n) override;
    int IsObjectByTextRO(int device, const QString& className, const QString& text, int n) override;
    int IsObjectByFullIdRO(int device, const QString& className, const QString& fullId, int n) override;
    int IsObjectByDescriptionRO(int device, const QString& className, const QString& description, int n) override;
    QString GetPropertyByTextRO(
        int device, const QString& className, const QString& text, const QString& property, int n) override;
    QString GetPropertyByFullIdRO(
        int device, const QString& className, const QString& fullId, const QString& property, int n) override;
    QString GetTextByFullIdRO(int device, const QString& className, const QString& fullId, int n) override;
    QString GetCenterByTextRO(int device, const QString& className, const QString& text, int n) override;
    QString GetCenterByFullIdRO(int device, const QString& className, const QString& fullId, int n) override;
    int GetIndexByTextRO(int device, const QString& className, const QString& text) override;
    int GetIndexByFullIdRO(int device, const QString& className, const QString& fullId) override;
    int GetItemCountRO(int device, const QString& className, const QString& fullId, int n) override;
    int GetStateByFullIdRO(int device, const QString& className, const QString& fullId, int n) override;
    int SetStateByFullIdRO(int device, const QString& className, const QString& fullId, int wantedState, int n) override;
    int SetTextByFullIdRO(int device, const QString& className, const QString& fullId, const QString& text, int n) override;
    int IsPopupWindow(int device) override;
    QString GetPackage(int device) override;
    QString GetActivity(int device) override;

    // System-bar window commands.
    int NaviBarPushByFullIdRO(int device, int durationMs, const QString& className, const QString& fullId, int n) override;
    int StatusBarIsObjectByFullIdRO(int device, const QString& className, const QString& fullId, int n) override;
    QString StatusBarGetPropertyByFullIdRO(
        int device, const QString& className, const QString& fullId, const QString& property, int n) override;
    QString StatusBarGetTextByFullIdRO(int device, const QString& className, const QString& fullId, int n) override;

    // List selection in the focused window.
    int SelectItemIndexRO(int device, const QString& className, const QString& listId, int position) override;
    int SelectItemIndexLRO(int device, const QString& className, const QString& listId, int position) override;
    int SelectItemIndexRRO(int device, const QString& className, const QString& listId, int position) override;
    int LongSelectItemIndexRO(
        int device, const QString& className, const QString& listId, int position, int durationMs) override;
    int SelectItemTextRO(int device, const QString& className, const QString& listId, const QString& itemText) override;
    int LongSelectItemTextRO(
        int device, const QString& className, const QString& listId, const QString& itemText, int durationMs) override;
    int MoveItemIndexRO(int device, const QString& className, const QString& listId, int position);
    QString GetListDumpRO(int device, const QString& className, const QString& listId);

    // ---- Objects stored in the object repository, named by package,
    // activity and display name. Each call opens the repository, looks the
    // object up (the device's database, then the global one) and closes it;
    // nothing is kept between calls.

    // The stored object's window dump (a view key: the dump of that view,
    // which must then be shown), checked to be the focused window. Empty when
    // anything fails; the stored values go to the outputs.
    QByteArray GetStoredObjectDump(int device, const QString& package, const QString& activity,
        const QString& name, const QString& viewKey, QString& className, int& replyLength, int& left, int& top,
        int& right, int& bottom, QString& fullId, QString& text);
    // The same for the object's own view by its stored full id (whole dump
    // without one); the view need not be shown.
    QByteArray GetStoredViewDump(int device, const QString& package, const QString& activity, const QString& name,
        QString& className, int& replyLength, int& left, int& top, int& right, int& bottom, QString& fullId,
        QString& text);
    // Stored values without a request: 1 when found (and the repository opened).
    int GetStoredCenter(int device, const QString& package, const QString& activity, const QString& name, int& x,
        int& y);
    int GetStoredIdAndCenter(int device, const QString& package, const QString& activity, const QString& name,
        QString& fullId, int& x, int& y);

    // Search and press: plain forms match the stored values chosen by the
    // option text (all of them when it is empty or holds "undefined").
    int Push(int device, const QString& package, const QString& activity, const QString& name, int durationMs,
        const QString& option) override;
    int PushMatchSelected(int device, const QString& package, const QString& activity, const QString& name,
        int durationMs, const QString& option);
    int PushMatchAll(int device, const QString& package, const QString& activity, const QString& name, int durationMs);
    QString GetCenter(int device, const QString& package, const QString& activity, const QString& name,
        const QString& option) override;
    QString GetCenterMatchSelected(int device, const QString& package, const QString& activity, const QString& name,
        const QString& option);
    QString GetCenterMatchAll(int device, const QString& package, const QString& activity, const QString& name);
    int IsObject(int device, const QString& package, const QString& activity, const QString& name,
        const QString& option) override;
    int IsObjectMatchSelected(int device, const QString& package, const QString& activity, const QString& name,
        const QString& option);
    int IsObjectMatchAll(int device, const QString& package, const QString& activity, const QString& name);
    int GetStateMatchSelected(int device, const QString& package, const QString& activity, const QString& name,
        const QString& option);
    int GetStateMatchAll(int device, const QString& package, const QString& activity, const QString& name);
    QString GetPropertyMatchSelected(int device, const QString& package, const QString& activity,
        const QString& name, const QString& property, const QString& option);
    QString GetPropertyMatchAll(int device, const QString& package, const QString& activity, const QString& name,
        const QString& property);
    int PushByOption(int device, const QString& package, const QString& activity, const QString& name,
        int durationMs, const QString& fullId, const QString& text, int left, int top, int right, int bottom) override;
    QString GetCenterByOption(int device, const QString& package, const QString& activity, const QString& name,
        const QString& fullId, const QString& text, int left, int top, int right, int bottom) override;
    int IsObjectByOption(int device, const QString& package, const QString& activity, const QString& name,
        const QString& fullId, const QString& text, int left, int top, int right, int bottom) override;
    int PushByFullId(int device, const QString& package, const QString& activity, const QString& name,
        int durationMs, const QString& fullId) override;
    QString GetCenterByFullId(int device, const QString& package, const QString& activity, const QString& name,
        const QString& fullId) override;
    int IsObjectByFullId(int device, const QString& package, const QString& activity, const QString& name,
        const QString& fullId) override;
    int PushByText(int device, const QString& package, const QString& activity, const QString& name,
        int durationMs, const QString& text) override;
    QString GetCenterByText(int device, const QString& package, const QString& activity, const QString& name,
        const QString& text) override;
    int IsObjectByText(int device, const QString& package, const QString& activity, const QString& name,
        const QString& text) override;
    int PushByLeftTop(int device, const QString& package, const QString& activity, const QString& name,
        int durationMs, int left, int top) override;
    QString GetCenterByLeftTop(int device, const QString& package, const QString& activity, const QString& name,
        int left, int top) override;
    int IsObjectByLeftTop(int device, const QString& package, const QString& activity, const QString& name, int left,
        int top) override;

    // States and properties. A SetState form presses the stored centre only
    // when it found the object's line in another state; its answer is 1
    // when the state already was the wanted one, else the press's result.
    int GetState(int device, const QString& package, const QString& activity, const QString& name,
        const QString& option) override;
    int GetStateByOption(int device, const QString& package, const QString& activity, const QString& name,
        const QString& text, const QString& fullId, int left, int top, int right, int bottom) override;
    int GetStateByFullId(int device, const QString& package, const QString& activity, const QString& name,
        const QString& fullId) override;
    int GetStateByText(int device, const QString& package, const QString& activity, const QString& name,
        const QString& text) override;
    int GetStateByLeftTop(int device, const QString& package, const QString& activity, const QString& name, int left,
        int top) override;
    int SetState(int device, const QString& package, const QString& activity, const QString& name, int wanted,
        const QString& option) override;
    int SetStateByOption(int device, const QString& package, const QString& activity, const QString& name, int wanted,
        const QString& text, const QString& fullId, int left, int top, int right, int bottom) override;
    int SetStateByFullId(int device, const QString& package, const QString& activity, const QString& name, int wanted,
        const QString& fullId) override;
    int SetStateByText(int device, const QString& package, const QString& activity, const QString& name, int wanted,
        const QString& text) override;
    int SetStateByLeftTop(int device, const QString& package, const QString& activity, const QString& name,
        int wanted, int left, int top) override;
    QString GetProperty(int device, const QString& package, const QString& activity, const QString& name,
        const QString& property, const QString& option) override;
    QString GetPropertyByOption(int device, const QString& package, const QString& activity, const QString& name,
        const QString& property, const QString& text, const QString& fullId, int left, int top, int right,
        int bottom) override;
    QString GetPropertyByFullId(int device, const QString& package, const QString& activity, const QString& name,
        const QString& property, const QString& fullId) override;
    QString GetPropertyByText(int device, const QString& package, const QString& activity, const QString& name,
        const QString& property, const QString& text) override;
    QString GetPropertyByLeftTop(int device, const QString& package, const QString& activity, const QString& name,
        const QString& property, int left, int top) override;
    QString GetText(int device, const QString& package, const QString& activity, const QString& name) override;

    // Stored lists, text entry and focus.
    int GetItemCountByFullId(int device, const QString& package, const QString& activity, const QString& name,
        const QString& fullId) override;
    int GetItemCount(int device, const QString& package, const QString& activity, const QString& name) override;
    int MoveItemIndex(int device, const QString& package, const QString& activity, const QString& name, int position);
    QByteArray GetStoredListDump(int device, const QString& package, const QString& activity, const QString& name,
        QString& className, QString& fullId, int& listIndex);
    QByteArray GetStoredFocusDump(int device, const QString& package, const QString& activity, const QString& name,
        int& listIndex);
    // Rows of the object's activity whose parent is the object; -1 when it is not stored.
    int GetStoredChildCount(int device, const QString& package, const QString& activity, const QString& name);
    int SelectItemIndex(int device, const QString& package, const QString& activity, const QString& name, int index) override;
    int SelectItemText(int device, const QString& package, const QString& activity, const QString& name,
        const QString& itemText) override;
    int LongSelectItemIndex(int device, const QString& package, const QString& activity, const QString& name,
        int index, int durationMs) override;
    int LongSelectItemText(int device, const QString& package, const QString& activity, const QString& name,
        const QString& itemText, int durationMs) override;
    int PageKeySelectItemIndex(int device, const QString& package, const QString& activity, const QString& name,
        int index);
    int PageKeySelectItemText(int device, const QString& package, const QString& activity, const QString& name,
        const QString& itemText);
    int SetText(int device, const QString& package, const QString& activity, const QString& name,
        const QString& text) override;
    int SetFocus(int device, const QString& package, const QString& activity, const QString& name) override;

    // Page-wise list selection by class names (no script command reaches it).
    struct PageListState {
        int direction = 0;
        int count = 0;
        int lastPosition = 0;
        int centerX = 0;
        int centerY = 0;
    };
    int SelectPageItemIndex(int device, const QByteArray& dump, int position, PageListState& out);
    int SelectPageItemText(
        int device, const QByteArray& dump, const QString& itemText, int listNumber, PageListState& out);

    // LoRa: the gateway-side network server, its received-frame queue, the
    // LoRa module's AT port and the coloured script log. Each is one request
    // to the LoRa front end; "Error" stands for a failed text answer.
    int srvOn() override;
    int srvOff() override;
    int srvTxOn() override;
    int srvTxOff() override;
    int srvSetConfirmed(int confirmed) override;
    int srvSetMacData(const QString& port, const QString& hexPayload) override;
    int srvSetAppData(const QString& port, const QString& hexPayload) override;
    QString srvGetParam(const QString& name) override;
    QString srvGetState() override;
    int srvSetParam(const QString& name, const QString& value) override;
    int LoraMaxQueueCount(int maximum) override;
    int loraPopQueueClear() override;
    int loraPopQueueMove() override;
    int loraPopQueueCount() override;
    int LoraMHTType(int index) override;
    int LoraMic(int index) override;
    QString LoraRxJoin(int index) override;
    QString LoraRxFrmHD(int index) override;
    QString LoraRxMac(int index) override;
    QString LoraRxApp(int index) override;
    int gateOn() override;
    int gateOff() override;
    int gateRestart() override;
    QString gateGetParam(const QString& name, int number) override;
    int gateSetParam(const QString& name, const QString& value) override;
    int devOpen(int comPort, int baud) override;
    int devClose() override;
    QString devSetATCmd(const QString& atText) override;
    QString devGetATCmd(const QString& atText) override;
    void SendToLog(const QString& text, const QString& colour) override;

    // Read-only view of the handset block, for tests of the block's reuse.
    const HandsetRequest& HandsetBlock() const { return m_sHandsetReq; }

    // Channel of a device's link: 4 x device + link.
    enum Link { LinkAdb = 0, LinkViewServer = 1, LinkAgent = 3 };
    static int SocketId(int device, int link) { return 4 * (device ? 1 : 0) + link; }

private:
    // How long a plain press holds the finger down.
    static constexpr int kClickMs = 70;

    // One handset request: which channel and code, and the texts it carries.
    struct HandsetCall {
        int link = LinkAdb;
        int code = 0;
        std::optional<QByteArray> param;
        std::optional<QByteArray> window;
        std::optional<QByteArray> view; // file moves: the destination path
        std::optional<int> index;
    };
    // What a command keeps of a reply: owned copies, taken right after the call.
    struct HandsetReply {
        int ok = 0;
        QByteArray reply;
        QByteArray focusName;
    };

    enum class MatchBy { Text, FullId, Description };
    enum class ObjectAct { Press, Exists, Property, Center, Count, ItemCount, State, SetState };
    struct ObjectQuery {
        MatchBy by = MatchBy::Text;
        ObjectAct act = ObjectAct::Exists;
        QByteArray className;
        QByteArray value;
        int n = 0;
        int durationMs = 70;
        QString property;
        int wantedState = 0;
    };
    struct ObjectAnswer {
        int number = 0;
        QString text;
    };

    HandsetReply Handset(int device, const HandsetCall& call);
    // One LoRa request: the code and fields set by `fill`; the worker's answer.
    int Lora(int code, const std::function<void(LoraRequest&)>& fill = {});
    QString LoraText(int code, const std::function<void(LoraRequest&)>& fill = {});
    int LoraDownlink(int code, const QString& port, const QString& hexPayload);
    int CallWorker(int type, void* block, int size);
    // One agent line; Agent counts it done on a "SUCCESS" answer.
    HandsetReply AgentReply(int device, const QByteArray& text);
    int Agent(int device, const QByteArray& text, QByteArray* reply = nullptr);
    HandsetReply FocusName(int device);
    HandsetReply ShellRequest(int device, int code, const QByteArray& command);
    int ScreenRequest(
        int device, int option, int left, int top, int width, int height, const QString& fileName, int* answer);
    int PushLineAt(int device, const QByteArray& line, int durationMs, int shiftX);
    void AddLogLine(const QString& line);
    // A line that says why a serial port did not open, when the cause is
    // known; answers that cause (empty when unknown).
    QString ReportComPortProblem(int comPort);
    // Copies a text into a LoRa request field; a text that does not fit
    // refuses the request (Lora() then sends nothing and answers 0).
    void SetField(char (&field)[LoraRequest::kTextSize], const QString& text);

    // The focused-window and bar commands: one walk, the act as a parameter.
    ObjectAnswer FocusedObject(int device, const ObjectQuery& query);
    ObjectAnswer BarObject(int device, const QByteArray& title, const ObjectQuery& query);
    ObjectAnswer ActOnDump(int device, int requestOk, const QByteArray& dump, const ObjectQuery& query);
    static ObjectAnswer FailureAnswer(const ObjectQuery& query);

    int SelectItemByIndex(int device, const QString& className, const QString& listId, int position, int shiftX,
        int durationMs, bool reportFailures);
    int SelectItemByText(
        int device, const QString& className, const QString& listId, const QString& itemText, int durationMs);
    QByteArray ListDump(int device, const QByteArray& listId);

    // ---- Repository object internals.
    struct StoredKey {
        int device = 0;
        QString package;
        QString activity;
        QString name;
    };
    struct StoredValues {
        QString className;
        int replyLength = 0;
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        QString fullId;
        QString text;
        // Hands the values out through the public readers' out-parameters.
        void CopyTo(QString& cls, int& length, int& l, int& t, int& r, int& b, QString& id, QString& txt) const
        {
            cls = className;
            length = replyLength;
            l = left;
            t = top;
            r = right;
            b = bottom;
            id = fullId;
            txt = text;
        }
    };
    enum class RepoAct { Press, Center, Exists, State, Property };
    struct RepoAction {
        RepoAct act = RepoAct::Exists;
        int durationMs = 70;
        QString property;
    };
    // found: a line passed and the act took it (a property only when not empty).
    struct RepoResult {
        bool found = false;
        int number = 0;
        QString text;
    };
    using LineTest = std::function<bool(const QByteArray& line)>;
    using LineTestMaker = std::function<LineTest(const StoredValues& stored)>;

    // The stored record, or the empty one; *opened receives Open's result.
    static ViewNode LookupStored(const StoredKey& key, int* opened = nullptr);
    // Both stored-object dump fetches: viewKey null takes the stored full id.
    QByteArray FetchStoredDump(
        const StoredKey& key, const QString* viewKey, bool needShown, StoredValues& stored);
    QByteArray StoredDump(const StoredKey& key, const QString& viewKey, StoredValues& stored);
    RepoResult ActOnLine(int device, const QByteArray& line, const RepoAction& action);
    RepoResult MatchCandidates(
        const StoredKey& key, const QString& viewKey, const LineTestMaker& makeTest, const RepoAction& action);
    // option null: every stored value; else the values its tokens name.
    RepoResult MatchStored(const StoredKey& key, const QString* option, const RepoAction& action);
    RepoResult MatchPlain(const StoredKey& key, const QString& option, const RepoAction& action);
    RepoResult MatchByOption(const StoredKey& key, const QString& text, const QString& fullId, int left, int top,
        int right, int bottom, const RepoAction& action);
    RepoResult MatchByFullId(const StoredKey& key, const QString& fullId, const RepoAction& action);
    RepoResult MatchByText(const StoredKey& key, const QString& text, const RepoAction& action);
    RepoResult MatchByLeftTop(const StoredKey& key, int left, int top, const RepoAction& action);
    int SetStateAfter(const StoredKey& key, int wanted, const RepoResult& current);
    int SelectStoredItemByIndex(const StoredKey& key, int index, int durationMs);
    int SelectStoredItemByText(const StoredKey& key, const QString& itemText, int durationMs);

    QString m_strAdbPath;
    IScrDeviceLink* m_pLink = nullptr;
    HandsetRequest m_sHandsetReq;
    HandsetRequest m_sErrDumpReq; // SetErrDump's own block
    SerialRequest m_sSerialReq;
    LoraRequest m_sLoraReq;
    bool m_loraTextTooLong = false;
    std::map<QString, QString> m_mapVal;
    std::function<void(int)> m_wait;
    std::function<void(int, const QString&)> m_logLine;
};
