/*
 * Declares a pure abstract interface through which script commands drive handsets, a LoRa server
 * and gateway, and a serial device; a class becomes instantiable only by overriding every method.
 * The interface has no data members, so any state the calls share, such as script variables, lives
 * in the implementation. Most handset calls return an int or a QString and locate a screen object
 * by package, activity and name plus one locator: an option string, a full id, a text, a left-top
 * point, or a full id, a text and a rectangle together. Several of these overloads take adjacent
 * QString parameters in differing orders, so a swapped argument still compiles.
 */
#pragma once
#include <QString>

// The device side of the script commands (the command object of the device
// layer, CScrUserCmd). Devices are 0 master, 1 slave; every handset operation
// takes the device first. Names and argument orders are the command object's
// own, so it implements this interface directly.
class IScrUserCmd {
public:
    // Virtual so that deleting an implementation through an IScrUserCmd pointer runs the
    // implementation's destructor; defaulted because the interface itself holds nothing.
    virtual ~IScrUserCmd() = default;

    // ---- Run control, variables, report
    // Waits that long on the calling thread while its events keep being delivered.
    virtual void SetWait(int ms) = 0;
    // Takes no name, unlike SetVal and GetVal, so it does not act on one chosen variable.
    virtual void ClerVal() = 0;
    // Names and values are both plain QStrings; nothing here constrains what a name may contain.
    virtual void SetVal(const QString& name, const QString& value) = 0;
    // Declared const, so a value can be read through a const reference to the interface, while
    // SetVal and ClerVal need a non-const one.
    virtual QString GetVal(const QString& name) const = 0;
    // A line on the "SendToLog" output tab, tagged by the colour name.
    virtual void SendToLog(const QString& text, const QString& colour) = 0;
    // Returns void, so a script gets no status from this call and cannot tell from it whether a
    // report was produced.
    virtual void GetBugreport(int device) = 0;
    // Appends every "^"-separated field of the text as one line; 1 written, 0 not opened or not written.
    virtual int FileWrite(const QString& path, const QString& text) = 0;

    // ---- Touch, keys (agent input)
    virtual int Touch(int device, int x, int y, int durationMs) = 0;
    // Same parameter order as Touch: device, point, then duration in milliseconds.
    virtual int PushTo(int device, int x, int y, int durationMs) = 0;
    // Takes no duration; the int named down sits where Touch has its duration, so a call copied
    // from Touch compiles but passes a different meaning.
    virtual int TouchDownUp(int device, int x, int y, int down) = 0;
    // Takes a start point plus offsets dx and dy, whereas TouchmovePoint takes two absolute
    // points; both end with the count n.
    virtual int Touchmove(int device, int x, int y, int dx, int dy, int n) = 0;
    virtual int TouchmovePoint(int device, int x1, int y1, int x2, int y2, int n) = 0;
    virtual int Type(int device, const QString& text) = 0;
    // The key is named by a string rather than a numeric code, and its duration follows the name.
    virtual int Keycode(int device, const QString& keyName, int durationMs) = 0;

    // ---- Repository object presses
    virtual int Push(int device, const QString& package, const QString& activity, const QString& name,
                     int durationMs, const QString& option) = 0;
    // Here fullId comes before text, then the rectangle as left, top, right, bottom;
    // GetPropertyByOption, GetStateByOption and SetStateByOption put text before fullId, so check
    // each overload before passing strings by position.
    virtual int PushByOption(int device, const QString& package, const QString& activity, const QString& name,
                             int durationMs, const QString& fullId, const QString& text, int left, int top,
                             int right, int bottom) = 0;
    // PushByFullId and PushByText have identical signatures, so calling the wrong one with the
    // same arguments compiles and uses a different locator.
    virtual int PushByFullId(int device, const QString& package, const QString& activity, const QString& name,
                             int durationMs, const QString& fullId) = 0;
    virtual int PushByText(int device, const QString& package, const QString& activity, const QString& name,
                           int durationMs, const QString& text) = 0;
    // Takes only left and top, the first two of the four rectangle values the ByOption variants
    // take.
    virtual int PushByLeftTop(int device, const QString& package, const QString& activity, const QString& name,
                              int durationMs, int left, int top) = 0;

    // ---- Repository object properties, states, text, focus
    virtual int SetFocus(int device, const QString& package, const QString& activity, const QString& name) = 0;
    // The property name comes before the option string; both are QString, so swapping them still
    // compiles.
    virtual QString GetProperty(int device, const QString& package, const QString& activity, const QString& name,
                                const QString& property, const QString& option) = 0;
    // Text precedes fullId here, the reverse of PushByOption, and the rectangle follows both.
    virtual QString GetPropertyByOption(int device, const QString& package, const QString& activity,
                                        const QString& name, const QString& property, const QString& text,
                                        const QString& fullId, int left, int top, int right, int bottom) = 0;
    virtual QString GetPropertyByFullId(int device, const QString& package, const QString& activity,
                                        const QString& name, const QString& property, const QString& fullId) = 0;
    virtual QString GetPropertyByText(int device, const QString& package, const QString& activity,
                                      const QString& name, const QString& property, const QString& text) = 0;
    virtual QString GetPropertyByLeftTop(int device, const QString& package, const QString& activity,
                                         const QString& name, const QString& property, int left, int top) = 0;
    // Takes no locator at all, only package, activity and name, unlike every GetProperty variant.
    virtual QString GetText(int device, const QString& package, const QString& activity, const QString& name) = 0;
    // Returns an int where the GetProperty family returns a QString.
    virtual int GetState(int device, const QString& package, const QString& activity, const QString& name,
                         const QString& option) = 0;
    // Text then fullId, as in GetPropertyByOption.
    virtual int GetStateByOption(int device, const QString& package, const QString& activity, const QString& name,
                                 const QString& text, const QString& fullId, int left, int top, int right,
                                 int bottom) = 0;
    virtual int GetStateByText(int device, const QString& package, const QString& activity, const QString& name,
                               const QString& text) = 0;
    virtual int GetStateByFullId(int device, const QString& package, const QString& activity, const QString& name,
                                 const QString& fullId) = 0;
    virtual int GetStateByLeftTop(int device, const QString& package, const QString& activity, const QString& name,
                                  int left, int top) = 0;
    // In every repository SetState variant the int wanted comes before the locator arguments; the
    // focused-window SetStateByFullIdRO puts it after the locator.
    virtual int SetState(int device, const QString& package, const QString& activity, const QString& name,
                         int wanted, const QString& option) = 0;
    // After wanted come text, then fullId, then the rectangle.
    virtual int SetStateByOption(int device, const QString& package, const QString& activity, const QString& name,
                                 int wanted, const QString& text, const QString& fullId, int left, int top,
                                 int right, int bottom) = 0;
    virtual int SetStateByFullId(int device, const QString& package, const QString& activity, const QString& name,
                                 int wanted, const QString& fullId) = 0;
    virtual int SetStateByText(int device, const QString& package, const QString& activity, const QString& name,
                               int wanted, const QString& text) = 0;
    virtual int SetStateByLeftTop(int device, const QString& package, const QString& activity, const QString& name,
                                  int wanted, int left, int top) = 0;
    // The text to set occupies the slot the locator text takes in the ByText calls, so SetText has
    // the same shape as GetStateByText.
    virtual int SetText(int device, const QString& package, const QString& activity, const QString& name,
                        const QString& text) = 0;

    // ---- Repository object presence and centre
    virtual QString GetCenter(int device, const QString& package, const QString& activity, const QString& name,
                              const QString& option) = 0;
    // FullId before text, matching PushByOption and IsObjectByOption but not GetPropertyByOption.
    virtual QString GetCenterByOption(int device, const QString& package, const QString& activity,
                                      const QString& name, const QString& fullId, const QString& text, int left,
                                      int top, int right, int bottom) = 0;
    virtual QString GetCenterByFullId(int device, const QString& package, const QString& activity,
                                      const QString& name, const QString& fullId) = 0;
    virtual QString GetCenterByText(int device, const QString& package, const QString& activity,
                                    const QString& name, const QString& text) = 0;
    virtual QString GetCenterByLeftTop(int device, const QString& package, const QString& activity,
                                       const QString& name, int left, int top) = 0;
    // Reports presence as an int rather than a bool.
    virtual int IsObject(int device, const QString& package, const QString& activity, const QString& name,
                         const QString& option) = 0;
    // FullId then text, as in GetCenterByOption.
    virtual int IsObjectByOption(int device, const QString& package, const QString& activity, const QString& name,
                                 const QString& fullId, const QString& text, int left, int top, int right,
                                 int bottom) = 0;
    virtual int IsObjectByFullId(int device, const QString& package, const QString& activity, const QString& name,
                                 const QString& fullId) = 0;
    virtual int IsObjectByText(int device, const QString& package, const QString& activity, const QString& name,
                               const QString& text) = 0;
    virtual int IsObjectByLeftTop(int device, const QString& package, const QString& activity, const QString& name,
                                  int left, int top) = 0;

    // ---- Lists
    virtual int GetItemCount(int device, const QString& package, const QString& activity, const QString& name) = 0;
    // Among the repository calls only the full-id locator has an item-count variant.
    virtual int GetItemCountByFullId(int device, const QString& package, const QString& activity,
                                     const QString& name, const QString& fullId) = 0;
    virtual int SelectItemIndex(int device, const QString& package, const QString& activity, const QString& name,
                                int index) = 0;
    virtual int SelectItemText(int device, const QString& package, const QString& activity, const QString& name,
                               const QString& text) = 0;
    // The duration comes last, after the index, whereas Touch and Push put the duration right
    // after their position or name.
    virtual int LongSelectItemIndex(int device, const QString& package, const QString& activity,
                                    const QString& name, int index, int durationMs) = 0;
    virtual int LongSelectItemText(int device, const QString& package, const QString& activity, const QString& name,
                                   const QString& text, int durationMs) = 0;
    // The RO list calls replace package, activity and name with a single key string.
    virtual int GetIndexByTextRO(int device, const QString& key, const QString& text) = 0;
    virtual int GetIndexByFullIdRO(int device, const QString& key, const QString& fullId) = 0;
    // Takes fullId plus an extra int n, where the other RO list calls take a listId.
    virtual int GetItemCountRO(int device, const QString& key, const QString& fullId, int n) = 0;
    virtual int SelectItemIndexRO(int device, const QString& key, const QString& listId, int index) = 0;
    // SelectItemIndexRO, SelectItemIndexLRO and SelectItemIndexRRO have identical signatures and
    // differ only in name.
    virtual int SelectItemIndexLRO(int device, const QString& key, const QString& listId, int index) = 0;
    virtual int SelectItemIndexRRO(int device, const QString& key, const QString& listId, int index) = 0;
    virtual int SelectItemTextRO(int device, const QString& key, const QString& listId, const QString& text) = 0;
    virtual int LongSelectItemIndexRO(int device, const QString& key, const QString& listId, int index,
                                      int durationMs) = 0;
    // Duration last, as in LongSelectItemIndexRO.
    virtual int LongSelectItemTextRO(int device, const QString& key, const QString& listId, const QString& text,
                                     int durationMs) = 0;

    // ---- Focused-window (repository-free) objects
    virtual int PushByTextRO(int device, int durationMs, const QString& key, const QString& text, int index) = 0;
    // In the Push RO calls the duration follows the device directly, but in the LongPush RO calls
    // it follows the locator; index ends the argument list of every call in this group.
    virtual int PushByFullIdRO(int device, int durationMs, const QString& key, const QString& fullId, int index) = 0;
    virtual int PushByDescriptionRO(int device, int durationMs, const QString& key, const QString& description,
                                    int index) = 0;
    // Same signature as PushByFullIdRO.
    virtual int NaviBarPushByFullIdRO(int device, int durationMs, const QString& key, const QString& fullId,
                                      int index) = 0;
    virtual int LongPushByTextRO(int device, const QString& key, const QString& text, int durationMs, int index) = 0;
    virtual int LongPushByFullIdRO(int device, const QString& key, const QString& fullId, int durationMs,
                                   int index) = 0;
    virtual int IsObjectByTextRO(int device, const QString& key, const QString& text, int index) = 0;
    virtual int IsObjectByFullIdRO(int device, const QString& key, const QString& fullId, int index) = 0;
    virtual int IsObjectByDescriptionRO(int device, const QString& key, const QString& description, int index) = 0;
    // Same signature as IsObjectByFullIdRO.
    virtual int StatusBarIsObjectByFullIdRO(int device, const QString& key, const QString& fullId, int index) = 0;
    // The property name comes after the locator here, whereas the repository GetProperty calls put
    // it before theirs.
    virtual QString GetPropertyByTextRO(int device, const QString& key, const QString& text, const QString& property,
                                        int index) = 0;
    virtual QString GetPropertyByFullIdRO(int device, const QString& key, const QString& fullId,
                                          const QString& property, int index) = 0;
    virtual QString StatusBarGetPropertyByFullIdRO(int device, const QString& key, const QString& fullId,
                                                   const QString& property, int index) = 0;
    virtual QString GetTextByFullIdRO(int device, const QString& key, const QString& fullId, int index) = 0;
    virtual QString StatusBarGetTextByFullIdRO(int device, const QString& key, const QString& fullId, int index) = 0;
    virtual QString GetCenterByFullIdRO(int device, const QString& key, const QString& fullId, int index) = 0;
    virtual QString GetCenterByTextRO(int device, const QString& key, const QString& text, int index) = 0;
    virtual int GetStateByFullIdRO(int device, const QString& key, const QString& fullId, int index) = 0;
    // The int wanted follows fullId and precedes index.
    virtual int SetStateByFullIdRO(int device, const QString& key, const QString& fullId, int wanted, int index) = 0;
    // The text to set follows fullId and precedes index.
    virtual int SetTextByFullIdRO(int device, const QString& key, const QString& fullId, const QString& text,
                                  int index) = 0;

    // ---- Device, application and status
    virtual int AppLaunch(int device, const QString& component) = 0;
    // Takes the same component string as AppLaunch.
    virtual int IsAppLaunched(int device, const QString& component) = 0;
    // Returns void, so no status comes back.
    virtual void Wake(int device) = 0;
    virtual int ActivityMonitorPause(int device) = 0;
    virtual int ActivityMonitorResume(int device) = 0;
    // Declared const, as are DeviceWidth and DeviceHeight, so these can be asked through a const
    // reference.
    virtual int IsConnected(int device) const = 0;
    virtual int IsDeviceLocked(int device) = 0;
    virtual int IsPhoneRadioOn(int device) = 0;
    virtual int IsWifiStateConnected(int device) = 0;
    // Takes package and activity but no object name.
    virtual int IsActivity(int device, const QString& package, const QString& activity) = 0;
    virtual int IsPackage(int device, const QString& package) = 0;
    virtual int IsSleep(int device) = 0;
    virtual int DeviceWidth(int device) const = 0;
    virtual int DeviceHeight(int device) const = 0;
    virtual QString PhoneNumber(int device) = 0;
    virtual int BatteryInfo(int device) = 0;
    virtual QString DeviceName(int device) = 0;
    virtual QString GetMeminfo(int device) = 0;
    // UsbConnect and UsbDisconnect take no device argument, unlike their neighbours.
    virtual int UsbConnect() = 0;
    virtual int UsbDisconnect() = 0;
    virtual QString GetActivity(int device) = 0;
    virtual QString GetPackage(int device) = 0;
    virtual int IsPopupWindow(int device) = 0;
    // The orientation is passed as a string.
    virtual int Rotate(int device, const QString& orientation) = 0;

    // ---- Screen images
    virtual int GetPixel(int device, int x, int y) = 0;
    // SaveImage and ImageCompare take the same region and file name in the same order.
    virtual int SaveImage(int device, int x, int y, int width, int height, const QString& fileName) = 0;
    virtual int ImageCompare(int device, int x, int y, int width, int height, const QString& fileName) = 0;
    // Takes the same region as SaveImage without a file name.
    virtual int SubImage(int device, int x, int y, int width, int height) = 0;

    // ---- Files, adb, modem
    virtual int AdbPush(int device, const QString& localPath, const QString& handsetPath) = 0;
    // Mirrors AdbPush, which takes the local path first; here the handset path precedes the local
    // path.
    virtual int AdbPull(int device, const QString& handsetPath, const QString& localPath) = 0;
    virtual int AdbInstall(int device, const QString& packageFile) = 0;
    virtual int AdbUninstall(int device, const QString& packageName) = 0;
    // Returns the output as a QString instead of an int status.
    virtual QString AdbShell(int device, const QString& command) = 0;
    virtual int PathExist(int device, const QString& path) = 0;
    virtual int CreateDirectory(int device, const QString& path) = 0;
    // The int named directory is a flag passed as int rather than bool.
    virtual int DeletePath(int device, const QString& path, int directory) = 0;
    virtual int SetErrDump(int device) = 0;
    // Returns an int, while devGetATCmd returns a QString.
    virtual int AtCommand(int device, const QString& text) = 0;
    virtual QString GetFileNum(int device, const QString& path) = 0;

    // ---- LoRa (no device)
    virtual int srvOn() = 0;
    virtual int srvOff() = 0;
    virtual int srvTxOn() = 0;
    virtual int srvTxOff() = 0;
    // Takes its switch as an int named on.
    virtual int srvSetConfirmed(int on) = 0;
    // The port is passed as a QString rather than an int, and the data as hex text.
    virtual int srvSetMacData(const QString& port, const QString& hex) = 0;
    virtual int srvSetAppData(const QString& port, const QString& hex) = 0;
    // Read by name; srvSetParam writes by the same name.
    virtual QString srvGetParam(const QString& name) = 0;
    virtual QString srvGetState() = 0;
    virtual int srvSetParam(const QString& name, const QString& value) = 0;
    virtual int LoraMaxQueueCount(int maximum) = 0;
    virtual int loraPopQueueClear() = 0;
    virtual int loraPopQueueMove() = 0;
    virtual int loraPopQueueCount() = 0;
    virtual int LoraMHTType(int index) = 0;
    // Returned as int, so where int is 32 bits a MIC with its top bit set comes back negative.
    virtual int LoraMic(int index) = 0; // the 32-bit MIC
    virtual QString LoraRxJoin(int index) = 0;
    virtual QString LoraRxFrmHD(int index) = 0;
    virtual QString LoraRxMac(int index) = 0;
    virtual QString LoraRxApp(int index) = 0;
    virtual int gateOn() = 0;
    virtual int gateOff() = 0;
    virtual int gateRestart() = 0;
    // Takes a number besides the name; gateSetParam takes no number.
    virtual QString gateGetParam(const QString& name, int number) = 0;
    virtual int gateSetParam(const QString& name, const QString& value) = 0;
    // The port is a number, not a device path; devClose takes no arguments.
    virtual int devOpen(int comPort, int baud) = 0;
    virtual int devClose() = 0;
    // Same signature as devGetATCmd.
    virtual QString devSetATCmd(const QString& command) = 0;
    virtual QString devGetATCmd(const QString& command) = 0;
};
