/*
 * Stands in for the device commands, the editor's line hook, the main frame, the output pane and
 * the stored-object repository around the script host, so that a run can be driven and checked
 * without a handset or a window. Each fake writes what it is handed into public fields that a test
 * reads afterwards, and answers from public fields or tables that a test fills before the run
 * starts. The command fake and the editor fake are called on the engine's thread, while the test
 * reads them from its own thread. Their containers have no lock, so a test reads them only while
 * the engine is held or finished. Two fields of the editor fake are atomic, because they are set
 * from the test thread and read inside the hook.
 */
#pragma once
// Fakes of the parts around the script host: the device commands (built by
// another group), the editor, the frame and a recording output pane.
#include "run/runinterfaces.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <functional>
#include <vector>

// Records every device call as "Name(arg,arg,...)" and answers from tables:
// a queued answer for the name first, else the fixed one, else 1 / "txt".
class FakeScrUserCmd : public IScrUserCmd {
public:
    // One entry per call in call order, shaped "Name(arg,arg)"; for example, Touch on device 0 at
    // 540,960 for 100 ms gives "Touch(0,540,960,100)". Entries are added only while recordCalls is
    // true.
    QStringList calls;
    // Setting this to false only stops the list from growing; onCall and onWait still run, and the
    // answer tables are still read.
    bool recordCalls = true;
    // Script variables: SetVal overwrites a name, GetVal of a name never set returns an empty
    // QString, and ClerVal empties the whole map.
    QMap<QString, QString> vars;
    std::function<void(int)> onWait;                // runs inside SetWait
    std::function<void(const QString&)> onCall;     // runs inside every other call, with its name
    // The fixed integer answer for a call name, used once that name's queue is empty; a name
    // absent from here and from the queue gives 1.
    QMap<QString, int> intAnswer;
    // Answers used one per call, front first: a queue {0, 0, 1} under "IsObject" makes the first
    // three calls return 0, 0 and 1, and later calls fall back to intAnswer.
    QMap<QString, QList<int>> intQueue;
    // String answers per call name, with "txt" for any name not listed; string calls never read
    // intQueue.
    QMap<QString, QString> textAnswer;
    // Returned by every FileWrite, which does not go through the name tables.
    int fileWriteAnswer = 1;

    // Recorded with Note, not Called, so onCall does not run and a counter kept in onCall does not
    // move for a wait; the test's pause-during-wait case relies on this when it expects zero
    // attempts.
    void SetWait(int ms) override
    {
        Note(QStringLiteral("SetWait(%1)").arg(ms));
        // onWait runs on the caller's thread after the call is recorded, so a blocking callback
        // holds the engine inside SetWait for as long as it blocks.
        if (onWait)
            onWait(ms);
    }
    // Also bypasses onCall; it clears only the variables and leaves calls and the answer tables as
    // they are.
    void ClerVal() override
    {
        Note(QStringLiteral("ClerVal()"));
        vars.clear();
    }
    // A second SetVal with the same name replaces the value, and both calls appear in calls.
    void SetVal(const QString& name, const QString& value) override
    {
        Note(QStringLiteral("SetVal(%1,%2)").arg(name, value));
        vars[name] = value;
    }
    // The interface makes this query const, so the call is noted through Self(); the variables
    // themselves are only read.
    QString GetVal(const QString& name) const override
    {
        Self().Note(QStringLiteral("GetVal(%1)").arg(name));
        return vars.value(name);
    }
    // Only noted: onCall does not run and there is no answer to give.
    void SendToLog(const QString& text, const QString& colour) override
    {
        Note(QStringLiteral("SendToLog(%1,%2)").arg(text, colour));
    }
    void GetBugreport(int device) override { Note(QStringLiteral("GetBugreport(%1)").arg(device)); }
    // Noted but answered from fileWriteAnswer, so intQueue and intAnswer entries under "FileWrite"
    // have no effect, and onCall does not run.
    int FileWrite(const QString& path, const QString& text) override
    {
        Note(QStringLiteral("FileWrite(%1,%2)").arg(path, text));
        return fileWriteAnswer;
    }

    // Each integer device command below goes through I, which records it, runs onCall with its
    // name and then takes a queued, fixed or default answer; the arguments are recorded in
    // parameter order.
    int Touch(int device, int x, int y, int durationMs) override { return I("Touch", device, x, y, durationMs); }
    int PushTo(int device, int x, int y, int durationMs) override { return I("PushTo", device, x, y, durationMs); }
    int TouchDownUp(int device, int x, int y, int down) override { return I("TouchDownUp", device, x, y, down); }
    int Touchmove(int device, int x, int y, int dx, int dy, int n) override { return I("Touchmove", device, x, y, dx, dy, n); }
    int TouchmovePoint(int device, int x1, int y1, int x2, int y2, int n) override { return I("TouchmovePoint", device, x1, y1, x2, y2, n); }
    int Type(int device, const QString& text) override { return I("Type", device, text); }
    int Keycode(int device, const QString& keyName, int durationMs) override { return I("Keycode", device, keyName, durationMs); }
    int Push(int device, const QString& package, const QString& activity, const QString& name, int durationMs, const QString& option) override { return I("Push", device, package, activity, name, durationMs, option); }
    int PushByOption(int device, const QString& package, const QString& activity, const QString& name, int durationMs, const QString& fullId, const QString& text, int left, int top, int right, int bottom) override { return I("PushByOption", device, package, activity, name, durationMs, fullId, text, left, top, right, bottom); }
    int PushByFullId(int device, const QString& package, const QString& activity, const QString& name, int durationMs, const QString& fullId) override { return I("PushByFullId", device, package, activity, name, durationMs, fullId); }
    int PushByText(int device, const QString& package, const QString& activity, const QString& name, int durationMs, const QString& text) override { return I("PushByText", device, package, activity, name, durationMs, text); }
    int PushByLeftTop(int device, const QString& package, const QString& activity, const QString& name, int durationMs, int left, int top) override { return I("PushByLeftTop", device, package, activity, name, durationMs, left, top); }
    int SetFocus(int device, const QString& package, const QString& activity, const QString& name) override { return I("SetFocus", device, package, activity, name); }
    // Each string-returning command goes through T, which records it and runs onCall like I, but
    // answers only from textAnswer.
    QString GetProperty(int device, const QString& package, const QString& activity, const QString& name, const QString& property, const QString& option) override { return T("GetProperty", device, package, activity, name, property, option); }
    QString GetPropertyByOption(int device, const QString& package, const QString& activity, const QString& name, const QString& property, const QString& text, const QString& fullId, int left, int top, int right, int bottom) override { return T("GetPropertyByOption", device, package, activity, name, property, text, fullId, left, top, right, bottom); }
    QString GetPropertyByFullId(int device, const QString& package, const QString& activity, const QString& name, const QString& property, const QString& fullId) override { return T("GetPropertyByFullId", device, package, activity, name, property, fullId); }
    QString GetPropertyByText(int device, const QString& package, const QString& activity, const QString& name, const QString& property, const QString& text) override { return T("GetPropertyByText", device, package, activity, name, property, text); }
    QString GetPropertyByLeftTop(int device, const QString& package, const QString& activity, const QString& name, const QString& property, int left, int top) override { return T("GetPropertyByLeftTop", device, package, activity, name, property, left, top); }
    QString GetText(int device, const QString& package, const QString& activity, const QString& name) override { return T("GetText", device, package, activity, name); }
    int GetState(int device, const QString& package, const QString& activity, const QString& name, const QString& option) override { return I("GetState", device, package, activity, name, option); }
    int GetStateByOption(int device, const QString& package, const QString& activity, const QString& name, const QString& text, const QString& fullId, int left, int top, int right, int bottom) override { return I("GetStateByOption", device, package, activity, name, text, fullId, left, top, right, bottom); }
    int GetStateByText(int device, const QString& package, const QString& activity, const QString& name, const QString& text) override { return I("GetStateByText", device, package, activity, name, text); }
    int GetStateByFullId(int device, const QString& package, const QString& activity, const QString& name, const QString& fullId) override { return I("GetStateByFullId", device, package, activity, name, fullId); }
    int GetStateByLeftTop(int device, const QString& package, const QString& activity, const QString& name, int left, int top) override { return I("GetStateByLeftTop", device, package, activity, name, left, top); }
    int SetState(int device, const QString& package, const QString& activity, const QString& name, int wanted, const QString& option) override { return I("SetState", device, package, activity, name, wanted, option); }
    int SetStateByOption(int device, const QString& package, const QString& activity, const QString& name, int wanted, const QString& text, const QString& fullId, int left, int top, int right, int bottom) override { return I("SetStateByOption", device, package, activity, name, wanted, text, fullId, left, top, right, bottom); }
    int SetStateByFullId(int device, const QString& package, const QString& activity, const QString& name, int wanted, const QString& fullId) override { return I("SetStateByFullId", device, package, activity, name, wanted, fullId); }
    int SetStateByText(int device, const QString& package, const QString& activity, const QString& name, int wanted, const QString& text) override { return I("SetStateByText", device, package, activity, name, wanted, text); }
    int SetStateByLeftTop(int device, const QString& package, const QString& activity, const QString& name, int wanted, int left, int top) override { return I("SetStateByLeftTop", device, package, activity, name, wanted, left, top); }
    int SetText(int device, const QString& package, const QString& activity, const QString& name, const QString& text) override { return I("SetText", device, package, activity, name, text); }
    QString GetCenter(int device, const QString& package, const QString& activity, const QString& name, const QString& option) override { return T("GetCenter", device, package, activity, name, option); }
    QString GetCenterByOption(int device, const QString& package, const QString& activity, const QString& name, const QString& fullId, const QString& text, int left, int top, int right, int bottom) override { return T("GetCenterByOption", device, package, activity, name, fullId, text, left, top, right, bottom); }
    QString GetCenterByFullId(int device, const QString& package, const QString& activity, const QString& name, const QString& fullId) override { return T("GetCenterByFullId", device, package, activity, name, fullId); }
    QString GetCenterByText(int device, const QString& package, const QString& activity, const QString& name, const QString& text) override { return T("GetCenterByText", device, package, activity, name, text); }
    QString GetCenterByLeftTop(int device, const QString& package, const QString& activity, const QString& name, int left, int top) override { return T("GetCenterByLeftTop", device, package, activity, name, left, top); }
    int IsObject(int device, const QString& package, const QString& activity, const QString& name, const QString& option) override { return I("IsObject", device, package, activity, name, option); }
    int IsObjectByOption(int device, const QString& package, const QString& activity, const QString& name, const QString& fullId, const QString& text, int left, int top, int right, int bottom) override { return I("IsObjectByOption", device, package, activity, name, fullId, text, left, top, right, bottom); }
    int IsObjectByFullId(int device, const QString& package, const QString& activity, const QString& name, const QString& fullId) override { return I("IsObjectByFullId", device, package, activity, name, fullId); }
    int IsObjectByText(int device, const QString& package, const QString& activity, const QString& name, const QString& text) override { return I("IsObjectByText", device, package, activity, name, text); }
    int IsObjectByLeftTop(int device, const QString& package, const QString& activity, const QString& name, int left, int top) override { return I("IsObjectByLeftTop", device, package, activity, name, left, top); }
    int GetItemCount(int device, const QString& package, const QString& activity, const QString& name) override { return I("GetItemCount", device, package, activity, name); }
    int GetItemCountByFullId(int device, const QString& package, const QString& activity, const QString& name, const QString& fullId) override { return I("GetItemCountByFullId", device, package, activity, name, fullId); }
    int SelectItemIndex(int device, const QString& package, const QString& activity, const QString& name, int index) override { return I("SelectItemIndex", device, package, activity, name, index); }
    int SelectItemText(int device, const QString& package, const QString& activity, const QString& name, const QString& text) override { return I("SelectItemText", device, package, activity, name, text); }
    int LongSelectItemIndex(int device, const QString& package, const QString& activity, const QString& name, int index, int durationMs) override { return I("LongSelectItemIndex", device, package, activity, name, index, durationMs); }
    int LongSelectItemText(int device, const QString& package, const QString& activity, const QString& name, const QString& text, int durationMs) override { return I("LongSelectItemText", device, package, activity, name, text, durationMs); }
    int GetIndexByTextRO(int device, const QString& key, const QString& text) override { return I("GetIndexByTextRO", device, key, text); }
    int GetIndexByFullIdRO(int device, const QString& key, const QString& fullId) override { return I("GetIndexByFullIdRO", device, key, fullId); }
    int GetItemCountRO(int device, const QString& key, const QString& fullId, int n) override { return I("GetItemCountRO", device, key, fullId, n); }
    int SelectItemIndexRO(int device, const QString& key, const QString& listId, int index) override { return I("SelectItemIndexRO", device, key, listId, index); }
    int SelectItemIndexLRO(int device, const QString& key, const QString& listId, int index) override { return I("SelectItemIndexLRO", device, key, listId, index); }
    int SelectItemIndexRRO(int device, const QString& key, const QString& listId, int index) override { return I("SelectItemIndexRRO", device, key, listId, index); }
    int SelectItemTextRO(int device, const QString& key, const QString& listId, const QString& text) override { return I("SelectItemTextRO", device, key, listId, text); }
    int LongSelectItemIndexRO(int device, const QString& key, const QString& listId, int index, int durationMs) override { return I("LongSelectItemIndexRO", device, key, listId, index, durationMs); }
    int LongSelectItemTextRO(int device, const QString& key, const QString& listId, const QString& text, int durationMs) override { return I("LongSelectItemTextRO", device, key, listId, text, durationMs); }
    int PushByTextRO(int device, int durationMs, const QString& key, const QString& text, int index) override { return I("PushByTextRO", device, durationMs, key, text, index); }
    int PushByFullIdRO(int device, int durationMs, const QString& key, const QString& fullId, int index) override { return I("PushByFullIdRO", device, durationMs, key, fullId, index); }
    int PushByDescriptionRO(int device, int durationMs, const QString& key, const QString& description, int index) override { return I("PushByDescriptionRO", device, durationMs, key, description, index); }
    int NaviBarPushByFullIdRO(int device, int durationMs, const QString& key, const QString& fullId, int index) override { return I("NaviBarPushByFullIdRO", device, durationMs, key, fullId, index); }
    int LongPushByTextRO(int device, const QString& key, const QString& text, int durationMs, int index) override { return I("LongPushByTextRO", device, key, text, durationMs, index); }
    int LongPushByFullIdRO(int device, const QString& key, const QString& fullId, int durationMs, int index) override { return I("LongPushByFullIdRO", device, key, fullId, durationMs, index); }
    int IsObjectByTextRO(int device, const QString& key, const QString& text, int index) override { return I("IsObjectByTextRO", device, key, text, index); }
    int IsObjectByFullIdRO(int device, const QString& key, const QString& fullId, int index) override { return I("IsObjectByFullIdRO", device, key, fullId, index); }
    int IsObjectByDescriptionRO(int device, const QString& key, const QString& description, int index) override { return I("IsObjectByDescriptionRO", device, key, description, index); }
    int StatusBarIsObjectByFullIdRO(int device, const QString& key, const QString& fullId, int index) override { return I("StatusBarIsObjectByFullIdRO", device, key, fullId, index); }
    QString GetPropertyByTextRO(int device, const QString& key, const QString& text, const QString& property, int index) override { return T("GetPropertyByTextRO", device, key, text, property, index); }
    QString GetPropertyByFullIdRO(int device, const QString& key, const QString& fullId, const QString& property, int index) override { return T("GetPropertyByFullIdRO", device, key, fullId, property, index); }
    QString StatusBarGetPropertyByFullIdRO(int device, const QString& key, const QString& fullId, const QString& property, int index) override { return T("StatusBarGetPropertyByFullIdRO", device, key, fullId, property, index); }
    QString GetTextByFullIdRO(int device, const QString& key, const QString& fullId, int index) override { return T("GetTextByFullIdRO", device, key, fullId, index); }
    QString StatusBarGetTextByFullIdRO(int device, const QString& key, const QString& fullId, int index) override { return T("StatusBarGetTextByFullIdRO", device, key, fullId, index); }
    QString GetCenterByFullIdRO(int device, const QString& key, const QString& fullId, int index) override { return T("GetCenterByFullIdRO", device, key, fullId, index); }
    QString GetCenterByTextRO(int device, const QString& key, const QString& text, int index) override { return T("GetCenterByTextRO", device, key, text, index); }
    int GetStateByFullIdRO(int device, const QString& key, const QString& fullId, int index) override { return I("GetStateByFullIdRO", device, key, fullId, index); }
    int SetStateByFullIdRO(int device, const QString& key, const QString& fullId, int wanted, int index) override { return I("SetStateByFullIdRO", device, key, fullId, wanted, index); }
    int SetTextByFullIdRO(int device, const QString& key, const QString& fullId, const QString& text, int index) override { return I("SetTextByFullIdRO", device, key, fullId, text, index); }
    int AppLaunch(int device, const QString& component) override { return I("AppLaunch", device, component); }
    int IsAppLaunched(int device, const QString& component) override { return I("IsAppLaunched", device, component); }
    void Wake(int device) override { I("Wake", device); }
    int ActivityMonitorPause(int device) override { return I("ActivityMonitorPause", device); }
    int ActivityMonitorResume(int device) override { return I("ActivityMonitorResume", device); }
    // Const in the interface, so the call goes through Self() in order to be recorded and to reach
    // onCall.
    int IsConnected(int device) const override { return Self().I("IsConnected", device); }
    int IsDeviceLocked(int device) override { return I("IsDeviceLocked", device); }
    int IsPhoneRadioOn(int device) override { return I("IsPhoneRadioOn", device); }
    int IsWifiStateConnected(int device) override { return I("IsWifiStateConnected", device); }
    int IsActivity(int device, const QString& package, const QString& activity) override { return I("IsActivity", device, package, activity); }
    int IsPackage(int device, const QString& package) override { return I("IsPackage", device, package); }
    int IsSleep(int device) override { return I("IsSleep", device); }
    int DeviceWidth(int device) const override { return Self().I("DeviceWidth", device); }
    int DeviceHeight(int device) const override { return Self().I("DeviceHeight", device); }
    QString PhoneNumber(int device) override { return T("PhoneNumber", device); }
    int BatteryInfo(int device) override { return I("BatteryInfo", device); }
    QString DeviceName(int device) override { return T("DeviceName", device); }
    QString GetMeminfo(int device) override { return T("GetMeminfo", device); }
    // A call with no arguments records as "UsbConnect()", because the empty argument list joins to
    // an empty string.
    int UsbConnect() override { return I("UsbConnect"); }
    int UsbDisconnect() override { return I("UsbDisconnect"); }
    QString GetActivity(int device) override { return T("GetActivity", device); }
    QString GetPackage(int device) override { return T("GetPackage", device); }
    int IsPopupWindow(int device) override { return I("IsPopupWindow", device); }
    int Rotate(int device, const QString& orientation) override { return I("Rotate", device, orientation); }
    int GetPixel(int device, int x, int y) override { return I("GetPixel", device, x, y); }
    int SaveImage(int device, int x, int y, int width, int height, const QString& fileName) override { return I("SaveImage", device, x, y, width, height, fileName); }
    int ImageCompare(int device, int x, int y, int width, int height, const QString& fileName) override { return I("ImageCompare", device, x, y, width, height, fileName); }
    int SubImage(int device, int x, int y, int width, int height) override { return I("SubImage", device, x, y, width, height); }
    int AdbPush(int device, const QString& localPath, const QString& handsetPath) override { return I("AdbPush", device, localPath, handsetPath); }
    int AdbPull(int device, const QString& handsetPath, const QString& localPath) override { return I("AdbPull", device, handsetPath, localPath); }
    int AdbInstall(int device, const QString& packageFile) override { return I("AdbInstall", device, packageFile); }
    int AdbUninstall(int device, const QString& packageName) override { return I("AdbUninstall", device, packageName); }
    QString AdbShell(int device, const QString& command) override { return T("AdbShell", device, command); }
    int PathExist(int device, const QString& path) override { return I("PathExist", device, path); }
    int CreateDirectory(int device, const QString& path) override { return I("CreateDirectory", device, path); }
    int DeletePath(int device, const QString& path, int directory) override { return I("DeletePath", device, path, directory); }
    int SetErrDump(int device) override { return I("SetErrDump", device); }
    int AtCommand(int device, const QString& text) override { return I("AtCommand", device, text); }
    QString GetFileNum(int device, const QString& path) override { return T("GetFileNum", device, path); }
    int srvOn() override { return I("srvOn"); }
    int srvOff() override { return I("srvOff"); }
    int srvTxOn() override { return I("srvTxOn"); }
    int srvTxOff() override { return I("srvTxOff"); }
    int srvSetConfirmed(int on) override { return I("srvSetConfirmed", on); }
    int srvSetMacData(const QString& port, const QString& hex) override { return I("srvSetMacData", port, hex); }
    int srvSetAppData(const QString& port, const QString& hex) override { return I("srvSetAppData", port, hex); }
    QString srvGetParam(const QString& name) override { return T("srvGetParam", name); }
    QString srvGetState() override { return T("srvGetState"); }
    int srvSetParam(const QString& name, const QString& value) override { return I("srvSetParam", name, value); }
    int LoraMaxQueueCount(int maximum) override { return I("LoraMaxQueueCount", maximum); }
    int loraPopQueueClear() override { return I("loraPopQueueClear"); }
    int loraPopQueueMove() override { return I("loraPopQueueMove"); }
    int loraPopQueueCount() override { return I("loraPopQueueCount"); }
    int LoraMHTType(int index) override { return I("LoraMHTType", index); }
    int LoraMic(int index) override { return I("LoraMic", index); }
    QString LoraRxJoin(int index) override { return T("LoraRxJoin", index); }
    QString LoraRxFrmHD(int index) override { return T("LoraRxFrmHD", index); }
    QString LoraRxMac(int index) override { return T("LoraRxMac", index); }
    QString LoraRxApp(int index) override { return T("LoraRxApp", index); }
    int gateOn() override { return I("gateOn"); }
    int gateOff() override { return I("gateOff"); }
    int gateRestart() override { return I("gateRestart"); }
    QString gateGetParam(const QString& name, int number) override { return T("gateGetParam", name, number); }
    int gateSetParam(const QString& name, const QString& value) override { return I("gateSetParam", name, value); }
    int devOpen(int comPort, int baud) override { return I("devOpen", comPort, baud); }
    int devClose() override { return I("devClose"); }
    QString devSetATCmd(const QString& command) override { return T("devSetATCmd", command); }
    QString devGetATCmd(const QString& command) override { return T("devGetATCmd", command); }

private:
    // The answering queries are const on the command object; the fake still records them.
    FakeScrUserCmd& Self() const { return const_cast<FakeScrUserCmd&>(*this); }
    // Renders a recorded argument: integers in decimal and strings as they are. Each command above
    // passes only int and QString values, which these two overloads take.
    static QString Arg(int v) { return QString::number(v); }
    static QString Arg(const QString& v) { return v; }

    // The single point where calls grows, so recordCalls governs every recorded entry, including
    // those from SetWait, SetVal and the other methods that bypass Called.
    void Note(const QString& call)
    {
        if (recordCalls)
            calls << call;
    }
    // Builds the recorded text and then runs onCall. The braced list expands the arguments left to
    // right, so "Touch(0,540,960,100)" keeps the parameter order; onCall sees the name alone,
    // without the arguments.
    template <typename... A>
    void Called(const char* name, const A&... args)
    {
        // Each argument is converted through the Arg overload for its type.
        const QStringList parts{Arg(args)...};
        Note(QLatin1String(name) + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')'));
        // The name is recorded before onCall runs, so a callback that reads calls already sees
        // this call.
        if (onCall)
            onCall(QLatin1String(name));
    }
    // Records first and answers second, so an onCall callback that pushes onto intQueue for the
    // same name changes the answer of the call in progress.
    template <typename... A>
    int I(const char* name, const A&... args)
    {
        Called(name, args...);
        // operator[] inserts an empty queue the first time a name is seen; the empty queue then
        // falls through to intAnswer on this call and on every later call until a test adds to it.
        QList<int>& queue = intQueue[QLatin1String(name)];
        if (!queue.isEmpty())
            return queue.takeFirst();
        // With no queued answer, the fixed answer is used, else 1; for example,
        // intAnswer["IsObjectByTextRO"] = 0 makes every presence poll report the object as absent.
        return intAnswer.value(QLatin1String(name), 1);
    }
    // Same recording path as I; the answer comes only from textAnswer, with no queue, so each call
    // of one name returns the same text.
    template <typename... A>
    QString T(const char* name, const A&... args)
    {
        Called(name, args...);
        // A name without an entry returns "txt".
        return textAnswer.value(QLatin1String(name), QStringLiteral("txt"));
    }
};

// The editor's line hook; called on the script engine's thread.
class FakeEditor : public IScriptEditor {
public:
    // Every line number handed to the hook, in order, appended before onLine runs.
    std::vector<int> reported;
    // Returned unchanged from each OnScriptLine call.
    int hookAnswer = 1;
    // Runs after the line is recorded and before the answer is returned, so a blocking callback
    // holds the engine at that line.
    std::function<void(int)> onLine; // runs inside the hook
    // Atomic because SetStepFlag can come from the test thread while the engine thread reads it.
    std::atomic<bool> step{false};

    // Records the line, runs onLine if one is set, then returns hookAnswer.
    int OnScriptLine(int line) override
    {
        reported.push_back(line);
        if (onLine)
            onLine(line);
        return hookAnswer;
    }
    bool GetStepFlag() const override { return step.load(); }
    void SetStepFlag(bool s) override { step.store(s); }
};

// The main frame; the script host calls it on the UI thread.
class FakeFrame : public IScriptFrame {
public:
    // End codes in the order they arrive; the tests expect {0} after a run that reaches its end,
    // and an empty list after a stop.
    std::vector<int> ends;
    // The thread that made the latest OnScriptEnd call, so that a test can compare it with its own
    // thread.
    QThread* endThread = nullptr;
    // Incremented once per OnStop call.
    int stops = 0;
    // For example, SetStatus(3, "0003") appends "3:0003".
    QStringList status; // "code:text"
    // Returned unchanged by GetLoopCount.
    int loopCount = 0;
    // Returned by CurrentStep as a ScriptStepInfo value; a test sets it before the run.
    ScriptStepInfo step;

    void OnScriptEnd(int code) override
    {
        // The code is appended first and then the calling thread is stored, so endThread always
        // belongs to the last entry.
        ends.push_back(code);
        endThread = QThread::currentThread();
    }
    void OnStop() override { ++stops; }
    void SetStatus(int code, const QString& text) override { status << QStringLiteral("%1:%2").arg(code).arg(text); }
    int GetLoopCount() override { return loopCount; }
    ScriptStepInfo CurrentStep() override { return step; }
};

// Collects what a run writes to its output: log lines per tab, report records, and how many times
// the log files were closed.
class RecordingOutput : public IRunOutput {
public:
    // Each log line is prefixed with its tab number, as "tab:line".
    QStringList lines;
    // Only the records that came with a zero skip value.
    std::vector<ReportRecord> records;
    // Incremented once per CloseLogFiles call.
    int closes = 0;
    // Returned unchanged by CurrentFolder.
    QString folder;

    void AddLogLine(int tab, const QString& line) override { lines << QStringLiteral("%1:%2").arg(tab).arg(line); }
    // Any nonzero skip drops the record without a trace; only zero-skip records are kept.
    void Report(int skip, const ReportRecord& record) override
    {
        if (!skip)
            records.push_back(record);
    }
    void CloseLogFiles() override { ++closes; }
    QString CurrentFolder() override { return folder; }
};

// The repository as a table of stored objects ("package/activity/name" ->
// centre); lookups are noted.
class FakeStoredObjects : public IStoredObjects {
public:
    // One stored object: its ID and its centre coordinates, copied into the lookup result.
    struct Entry {
        int id;
        int x;
        int y;
    };
    // Keyed "package/activity/name", the same shape Lookup builds from its arguments.
    QMap<QString, Entry> objects;
    // When zero, every lookup is still noted but returns with only opened set.
    int opened = 1;
    // One entry per lookup, shaped "device:package/activity/name", for example "0:pkg/Main/OK",
    // and added before opened is checked.
    QStringList lookups;

    // Holds every object but those whose display name begins with "missing";
    // `objects` gives the ones whose ID and centre matter.
    StoredObjectLookup Lookup(int device, const QString& package, const QString& activity,
                              const QString& name) override
    {
        // The three parts are joined with '/', so this key matches the keys a test puts in
        // objects.
        const QString key = package + QLatin1Char('/') + activity + QLatin1Char('/') + name;
        lookups << QStringLiteral("%1:%2").arg(device).arg(key);
        StoredObjectLookup result;
        result.opened = opened;
        // Returns before found, id or the centre are assigned, so they keep the values
        // StoredObjectLookup starts with.
        if (!opened)
            return result;
        // The table is checked before the name prefix, so an entry listed here is found even when
        // its name begins with "missing".
        if (objects.contains(key)) {
            const Entry e = objects.value(key);
            result.found = true;
            result.id = e.id;
            result.centerX = e.x;
            result.centerY = e.y;
        } else if (!name.startsWith(QLatin1String("missing"))) {
            result.found = true;
            result.id = 1;
        }
        return result;
    }
};
