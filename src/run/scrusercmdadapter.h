/*
 * Declares the adapter that lets the script host drive the device layer. It overrides each
 * IScrUserCmd member it lists and keeps only a reference to a CScrUserCmd. The source file
 * forwards every call from the first to the second. Each signature must match the interface
 * exactly, and its body must call the command object member with the argument order that member
 * expects. Most commands come in families sharing a package, activity and name prefix with
 * different trailing locators. A separate RO family locates objects by a key string, and the srv,
 * lora, gate and dev groups take no device index.
 */
#pragma once
#include "run/runinterfaces.h"

// A forward declaration is enough because the class stores only a reference. The full definition
// is included by the source file.
class CScrUserCmd;

// The script host's device commands on the command object of the device
// layer. Every call is forwarded as it is, except where the two differ:
// the ByOption forms of GetCenter, IsObject and Push take the full id before
// the text here and the text first on the command object, and SetText hands
// the command object the unused number 0.
class CScrUserCmdAdapter : public IScrUserCmd {
public:
    // The command object is not owned and must outlive the adapter.
    explicit CScrUserCmdAdapter(CScrUserCmd& cmd)
        : m_cmd(cmd)
    {
    }

    // Every method here is marked override, so a name or parameter that drifts from the interface
    // becomes a compile error rather than a new, unreachable member.
    void SetWait(int ms) override;
    void ClerVal() override;
    void SetVal(const QString& name, const QString& value) override;
    QString GetVal(const QString& name) override;
    void SendToLog(const QString& text, const QString& colour) override;
    void GetBugreport(int device) override;
    int FileWrite(const QString& path, const QString& text) override;
    int Touch(int device, int x, int y, int durationMs) override;
    int PushTo(int device, int x, int y, int durationMs) override;
    int TouchDownUp(int device, int x, int y, int down) override;
    int Touchmove(int device, int x, int y, int dx, int dy, int n) override;
    int TouchmovePoint(int device, int x1, int y1, int x2, int y2, int n) override;
    int Type(int device, const QString& text) override;
    int Keycode(int device, const QString& keyName, int durationMs) override;
    // The Push family shares the device, package, activity, name and duration prefix. Only the
    // trailing locator differs between the generic, ByOption, ByFullId, ByText and ByLeftTop
    // forms.
    int Push(int device, const QString& package, const QString& activity, const QString& name, int durationMs,
        const QString& option) override;
    // In this declaration the full id precedes the text. The source file swaps them for the
    // command object, so changing the order here also means changing that call.
    int PushByOption(int device, const QString& package, const QString& activity, const QString& name, int durationMs,
        const QString& fullId, const QString& text, int left, int top, int right, int bottom) override;
    int PushByFullId(int device, const QString& package, const QString& activity, const QString& name, int durationMs,
        const QString& fullId) override;
    int PushByText(int device, const QString& package, const QString& activity, const QString& name, int durationMs,
        const QString& text) override;
    int PushByLeftTop(int device, const QString& package, const QString& activity, const QString& name, int durationMs,
        int left, int top) override;
    int SetFocus(int device, const QString& package, const QString& activity, const QString& name) override;
    QString GetProperty(int device, const QString& package, const QString& activity, const QString& name,
        const QString& property, const QString& option) override;
    // Unlike PushByOption, this ByOption form lists the text before the full id, as do the
    // GetState and SetState ByOption forms.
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
    int GetState(int device, const QString& package, const QString& activity, const QString& name,
        const QString& option) override;
    int GetStateByOption(int device, const QString& package, const QString& activity, const QString& name,
        const QString& text, const QString& fullId, int left, int top, int right, int bottom) override;
    int GetStateByText(
        int device, const QString& package, const QString& activity, const QString& name, const QString& text) override;
    int GetStateByFullId(int device, const QString& package, const QString& activity, const QString& name,
        const QString& fullId) override;
    int GetStateByLeftTop(
        int device, const QString& package, const QString& activity, const QString& name, int left, int top) override;
    int SetState(int device, const QString& package, const QString& activity, const QString& name, int wanted,
        const QString& option) override;
    int SetStateByOption(int device, const QString& package, const QString& activity, const QString& name, int wanted,
        const QString& text, const QString& fullId, int left, int top, int right, int bottom) override;
    int SetStateByFullId(int device, const QString& package, const QString& activity, const QString& name, int wanted,
        const QString& fullId) override;
    int SetStateByText(int device, const QString& package, const QString& activity, const QString& name, int wanted,
        const QString& text) override;
    int SetStateByLeftTop(int device, const QString& package, const QString& activity, const QString& name, int wanted,
        int left, int top) override;
    // The interface form has no trailing number. The adapter supplies one itself when forwarding.
    int SetText(
        int device, const QString& package, const QString& activity, const QString& name, const QString& text) override;
    QString GetCenter(int device, const QString& package, const QString& activity, const QString& name,
        const QString& option) override;
    // The full id precedes the text here, as in PushByOption. Like that method, it is reordered
    // when forwarded.
    QString GetCenterByOption(int device, const QString& package, const QString& activity, const QString& name,
        const QString& fullId, const QString& text, int left, int top, int right, int bottom) override;
    QString GetCenterByFullId(int device, const QString& package, const QString& activity, const QString& name,
        const QString& fullId) override;
    QString GetCenterByText(
        int device, const QString& package, const QString& activity, const QString& name, const QString& text) override;
    QString GetCenterByLeftTop(
        int device, const QString& package, const QString& activity, const QString& name, int left, int top) override;
    int IsObject(int device, const QString& package, const QString& activity, const QString& name,
        const QString& option) override;
    // The full id comes first here too. It is one of the three ByOption forms whose argument order
    // differs from the command object's.
    int IsObjectByOption(int device, const QString& package, const QString& activity, const QString& name,
        const QString& fullId, const QString& text, int left, int top, int right, int bottom) override;
    int IsObjectByFullId(int device, const QString& package, const QString& activity, const QString& name,
        const QString& fullId) override;
    int IsObjectByText(
        int device, const QString& package, const QString& activity, const QString& name, const QString& text) override;
    int IsObjectByLeftTop(
        int device, const QString& package, const QString& activity, const QString& name, int left, int top) override;
    int GetItemCount(int device, const QString& package, const QString& activity, const QString& name) override;
    int GetItemCountByFullId(int device, const QString& package, const QString& activity, const QString& name,
        const QString& fullId) override;
    int SelectItemIndex(
        int device, const QString& package, const QString& activity, const QString& name, int index) override;
    int SelectItemText(
        int device, const QString& package, const QString& activity, const QString& name, const QString& text) override;
    int LongSelectItemIndex(int device, const QString& package, const QString& activity, const QString& name, int index,
        int durationMs) override;
    int LongSelectItemText(int device, const QString& package, const QString& activity, const QString& name,
        const QString& text, int durationMs) override;
    // From here the RO forms replace package, activity and name with one key. Most also end with
    // an index choosing among matches.
    int GetIndexByTextRO(int device, const QString& key, const QString& text) override;
    int GetIndexByFullIdRO(int device, const QString& key, const QString& fullId) override;
    int GetItemCountRO(int device, const QString& key, const QString& fullId, int n) override;
    int SelectItemIndexRO(int device, const QString& key, const QString& listId, int index) override;
    int SelectItemIndexLRO(int device, const QString& key, const QString& listId, int index) override;
    int SelectItemIndexRRO(int device, const QString& key, const QString& listId, int index) override;
    int SelectItemTextRO(int device, const QString& key, const QString& listId, const QString& text) override;
    int LongSelectItemIndexRO(
        int device, const QString& key, const QString& listId, int index, int durationMs) override;
    int LongSelectItemTextRO(
        int device, const QString& key, const QString& listId, const QString& text, int durationMs) override;
    // These Push RO forms put the duration right after the device. The LongPush RO forms below put
    // it after the locator instead.
    int PushByTextRO(int device, int durationMs, const QString& key, const QString& text, int index) override;
    int PushByFullIdRO(int device, int durationMs, const QString& key, const QString& fullId, int index) override;
    int PushByDescriptionRO(
        int device, int durationMs, const QString& key, const QString& description, int index) override;
    int NaviBarPushByFullIdRO(
        int device, int durationMs, const QString& key, const QString& fullId, int index) override;
    int LongPushByTextRO(int device, const QString& key, const QString& text, int durationMs, int index) override;
    int LongPushByFullIdRO(int device, const QString& key, const QString& fullId, int durationMs, int index) override;
    int IsObjectByTextRO(int device, const QString& key, const QString& text, int index) override;
    int IsObjectByFullIdRO(int device, const QString& key, const QString& fullId, int index) override;
    int IsObjectByDescriptionRO(int device, const QString& key, const QString& description, int index) override;
    // The StatusBar and NaviBar forms share their parameter lists with the plain RO forms. They
    // exist as separate members because they call separate command object members.
    int StatusBarIsObjectByFullIdRO(int device, const QString& key, const QString& fullId, int index) override;
    QString GetPropertyByTextRO(
        int device, const QString& key, const QString& text, const QString& property, int index) override;
    QString GetPropertyByFullIdRO(
        int device, const QString& key, const QString& fullId, const QString& property, int index) override;
    QString StatusBarGetPropertyByFullIdRO(
        int device, const QString& key, const QString& fullId, const QString& property, int index) override;
    QString GetTextByFullIdRO(int device, const QString& key, const QString& fullId, int index) override;
    QString StatusBarGetTextByFullIdRO(int device, const QString& key, const QString& fullId, int index) override;
    QString GetCenterByFullIdRO(int device, const QString& key, const QString& fullId, int index) override;
    QString GetCenterByTextRO(int device, const QString& key, const QString& text, int index) override;
    int GetStateByFullIdRO(int device, const QString& key, const QString& fullId, int index) override;
    int SetStateByFullIdRO(int device, const QString& key, const QString& fullId, int wanted, int index) override;
    int SetTextByFullIdRO(
        int device, const QString& key, const QString& fullId, const QString& text, int index) override;
    int AppLaunch(int device, const QString& component) override;
    int IsAppLaunched(int device, const QString& component) override;
    // Wake is one of the few void commands, along with SetWait, ClerVal, SetVal, SendToLog and
    // GetBugreport, so none of them report a status to the script.
    void Wake(int device) override;
    int ActivityMonitorPause(int device) override;
    int ActivityMonitorResume(int device) override;
    int IsConnected(int device) override;
    int IsDeviceLocked(int device) override;
    int IsPhoneRadioOn(int device) override;
    int IsWifiStateConnected(int device) override;
    int IsActivity(int device, const QString& package, const QString& activity) override;
    int IsPackage(int device, const QString& package) override;
    int IsSleep(int device) override;
    int DeviceWidth(int device) override;
    int DeviceHeight(int device) override;
    QString PhoneNumber(int device) override;
    int BatteryInfo(int device) override;
    QString DeviceName(int device) override;
    QString GetMeminfo(int device) override;
    // No device index is taken by the USB pair. This separates them from the per-device queries
    // around them.
    int UsbConnect() override;
    int UsbDisconnect() override;
    QString GetActivity(int device) override;
    QString GetPackage(int device) override;
    int IsPopupWindow(int device) override;
    int Rotate(int device, const QString& orientation) override;
    int GetPixel(int device, int x, int y) override;
    int SaveImage(int device, int x, int y, int width, int height, const QString& fileName) override;
    int ImageCompare(int device, int x, int y, int width, int height, const QString& fileName) override;
    int SubImage(int device, int x, int y, int width, int height) override;
    // The push and pull paths are declared in opposite orders, local first for push and handset
    // first for pull. Keep them matching the interface.
    int AdbPush(int device, const QString& localPath, const QString& handsetPath) override;
    int AdbPull(int device, const QString& handsetPath, const QString& localPath) override;
    int AdbInstall(int device, const QString& packageFile) override;
    int AdbUninstall(int device, const QString& packageName) override;
    QString AdbShell(int device, const QString& command) override;
    int PathExist(int device, const QString& path) override;
    int CreateDirectory(int device, const QString& path) override;
    int DeletePath(int device, const QString& path, int directory) override;
    int SetErrDump(int device) override;
    int AtCommand(int device, const QString& text) override;
    QString GetFileNum(int device, const QString& path) override;
    // The srv, lora, gate and dev members take no device argument at all.
    int srvOn() override;
    int srvOff() override;
    int srvTxOn() override;
    int srvTxOff() override;
    int srvSetConfirmed(int on) override;
    int srvSetMacData(const QString& port, const QString& hex) override;
    int srvSetAppData(const QString& port, const QString& hex) override;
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
    // The port is a number and the baud rate an int, both passed unchanged.
    int devOpen(int comPort, int baud) override;
    int devClose() override;
    QString devSetATCmd(const QString& command) override;
    QString devGetATCmd(const QString& command) override;

private:
    // The member is a reference, so the adapter cannot be reseated or copy-assigned. It stays
    // bound to the one command object it was built with.
    CScrUserCmd& m_cmd;
};
