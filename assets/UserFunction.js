// UserFunction.js: the script library of the Quibex run page.
//
// The run page inlines this file inside the page head's open <script>
// element. It defines the device class UserFunction (the page creates M and
// S from it), LineCommand, ToolQuit and the global commands, closes that
// script element and adds every command and reply element the page's tail
// does not hold.
//
// A command call writes its arguments into the "value" of the hidden element
// named after the command and clicks it; the host answers in the reply
// element before the click returns. Arguments are joined with "|" (with ","
// for AdbPush, AdbPull and AdbInstall); an argument the script leaves out
// reaches the host as "undefined", which several commands read as "not
// given". Numeric answers come back as Numbers, texts as strings.
//
// Inside an argument "|" and "," are escaped the way Windows command lines
// quote: a backslash goes before the separator, and a run of backslashes
// before a separator or at the end of the argument is doubled. Any other
// backslash (a Windows path) passes as it is. The host undoes this, so every
// argument arrives whole.

// Thrown to leave the script once it has ended (Exit, a device exception).
var QbScriptEnded = "QUIBEX SCRIPT ENDED";

function QbElement(id) {
    var element = document.getElementById(id);
    if (element === null)
        throw new Error("the page has no element " + id);
    return element;
}

function QbEscape(arg) {
    var text = String(arg);
    // Most arguments hold nothing to escape: no regular expression runs
    // and no new string is made for them.
    if (text.indexOf("|") < 0 && text.indexOf(",") < 0 && text.indexOf("\\") < 0)
        return text;
    return text.replace(/(\\*)([|,])/g, "$1$1\\$2").replace(/(\\+)$/, "$1$1");
}

function QbJoin(args, separator) {
    var text = QbEscape(args[0]);
    for (var i = 1; i < args.length; i++)
        text += separator + QbEscape(args[i]);
    return text;
}

function QbCall(id, value, reply, kind) {
    var element = QbElement(id);
    element.value = value;
    element.click();
    if (reply === null)
        return undefined;
    var answer = QbElement(reply).value;
    if (kind === "N") {
        var number = parseInt(answer, 10);
        return isNaN(number) ? 0 : number;
    }
    return answer;
}

function QbDevice(device, id, args, reply, kind, separator) {
    var sep = separator === undefined ? "|" : separator;
    return QbCall(id, device.device + sep + QbJoin(args, sep), reply, kind);
}

// ---- The handset commands: M and S --------------------------------------

function UserFunction(device) {
    this.device = String(device);
}

UserFunction.prototype.DeviceWidth = function () {
    return QbCall("DeviceWidth", this.device, "retDeviceWidth", "N");
};

UserFunction.prototype.DeviceHeight = function () {
    return QbCall("DeviceHeight", this.device, "retDeviceHeight", "N");
};

UserFunction.prototype.PhoneNumber = function () {
    return QbCall("PhoneNumber", this.device, "retPhoneNumber", "T");
};

UserFunction.prototype.BatteryInfo = function () {
    return QbCall("BatteryInfo", this.device, "retBatteryInfo", "N");
};

UserFunction.prototype.DeviceName = function () {
    return QbCall("DeviceName", this.device, "retDeviceName", "T");
};

UserFunction.prototype.PathExist = function (path) {
    return QbDevice(this, "PathExist", [path], "retPathExist", "N");
};

UserFunction.prototype.CreateDirectory = function (path) {
    return QbDevice(this, "CreateDirectory", [path], "retCreateDirectory", "N");
};

UserFunction.prototype.DeletePath = function (path, isDirectory) {
    return QbDevice(this, "DeletePath", [path, isDirectory], "retDeletePath", "N");
};

UserFunction.prototype.AdbPush = function (localPath, devicePath) {
    return QbDevice(this, "AdbPush", [localPath, devicePath], null, null, ",");
};

UserFunction.prototype.AdbPull = function (devicePath, localPath) {
    return QbDevice(this, "AdbPull", [devicePath, localPath], null, null, ",");
};

UserFunction.prototype.AdbInstall = function (apkPath) {
    return QbDevice(this, "AdbInstall", [apkPath], null, null, ",");
};

UserFunction.prototype.AdbUninstall = function (packageName) {
    return QbDevice(this, "AdbUninstall", [packageName], null, null);
};

UserFunction.prototype.AdbShell = function (command) {
    return QbDevice(this, "AdbShell", [command], "retAdbShell", "T");
};

UserFunction.prototype.AppLaunch = function (component) {
    return QbDevice(this, "AppLaunch", [component], "retAppLaunch", "N");
};

UserFunction.prototype.IsDeviceLocked = function () {
    return QbCall("IsDeviceLocked", this.device, "retDeviceLocked", "N");
};

UserFunction.prototype.IsPhoneRadioOn = function () {
    return QbCall("IsPhoneRadioOn", this.device, "retPhoneRadioOn", "N");
};

UserFunction.prototype.IsWifiStateConnected = function () {
    return QbCall("IsWifiStateConnected", this.device, "retWifiStateConnected", "N");
};

UserFunction.prototype.Touch = function (x, y, duration) {
    return QbDevice(this, "Touch", [x, y, duration], "retTouch", "N");
};

UserFunction.prototype.Touchdown = function (x, y) {
    return QbDevice(this, "Touchdown", [x, y], "retTouchdown", "N");
};

UserFunction.prototype.Touchup = function (x, y) {
    return QbDevice(this, "Touchup", [x, y], "retTouchup", "N");
};

UserFunction.prototype.Touchmove = function (x, y, dx, dy, n) {
    return QbDevice(this, "Touchmove", [x, y, dx, dy, n], "retTouchmove", "N");
};

UserFunction.prototype.LongPushTo = function (pkg, activity, name, duration) {
    return QbDevice(this, "LongPushTo", [pkg, activity, name, duration], "retLongPushTo", "N");
};

UserFunction.prototype.LongPush = function (pkg, activity, name, duration, option) {
    return QbDevice(this, "LongPush", [pkg, activity, name, duration, option], "retLongPush", "N");
};

UserFunction.prototype.LongPushByOption = function (pkg, activity, name, duration, fullId, text, left, top, right, bottom) {
    return QbDevice(this, "LongPushByOption", [pkg, activity, name, duration, fullId, text, left, top, right, bottom], "retLongPushByOption", "N");
};

UserFunction.prototype.LongPushByFullId = function (pkg, activity, name, duration, fullId) {
    return QbDevice(this, "LongPushByFullId", [pkg, activity, name, duration, fullId], "retLongPushByFullId", "N");
};

UserFunction.prototype.LongPushByText = function (pkg, activity, name, duration, text) {
    return QbDevice(this, "LongPushByText", [pkg, activity, name, duration, text], "retLongPushByText", "N");
};

UserFunction.prototype.LongPushByLeftTop = function (pkg, activity, name, duration, left, top) {
    return QbDevice(this, "LongPushByLeftTop", [pkg, activity, name, duration, left, top], "retLongPushByLeftTop", "N");
};

UserFunction.prototype.PushTo = function (pkg, activity, name) {
    return QbDevice(this, "PushTo", [pkg, activity, name], "retPushTo", "N");
};

UserFunction.prototype.Push = function (pkg, activity, name, option) {
    return QbDevice(this, "Push", [pkg, activity, name, option], "retPush", "N");
};

UserFunction.prototype.PushByOption = function (pkg, activity, name, fullId, text, left, top, right, bottom) {
    return QbDevice(this, "PushByOption", [pkg, activity, name, fullId, text, left, top, right, bottom], "retPushByOption", "N");
};

UserFunction.prototype.PushByFullId = function (pkg, activity, name, fullId) {
    return QbDevice(this, "PushByFullId", [pkg, activity, name, fullId], "retPushByFullId", "N");
};

UserFunction.prototype.PushByText = function (pkg, activity, name, text) {
    return QbDevice(this, "PushByText", [pkg, activity, name, text], "retPushByText", "N");
};

UserFunction.prototype.PushByLeftTop = function (pkg, activity, name, left, top) {
    return QbDevice(this, "PushByLeftTop", [pkg, activity, name, left, top], "retPushByLeftTop", "N");
};

UserFunction.prototype.Type = function (text) {
    return QbDevice(this, "Type", [text], "retType", "N");
};

UserFunction.prototype.Keycode = function (keyName, duration) {
    return QbDevice(this, "Keycode", [keyName, duration], "retKeycode", "N");
};

UserFunction.prototype.IsObject = function (pkg, activity, name, option) {
    return QbDevice(this, "IsObject", [pkg, activity, name, option], "retObject", "N");
};

UserFunction.prototype.IsObjectByOption = function (pkg, activity, name, fullId, text, left, top, right, bottom) {
    return QbDevice(this, "IsObjectByOption", [pkg, activity, name, fullId, text, left, top, right, bottom], "retObjectByOption", "N");
};

UserFunction.prototype.IsObjectByFullId = function (pkg, activity, name, fullId) {
    return QbDevice(this, "IsObjectByFullId", [pkg, activity, name, fullId], "retObjectByFullId", "N");
};

UserFunction.prototype.IsObjectByText = function (pkg, activity, name, text) {
    return QbDevice(this, "IsObjectByText", [pkg, activity, name, text], "retObjectByText", "N");
};

UserFunction.prototype.IsObjectByLeftTop = function (pkg, activity, name, left, top) {
    return QbDevice(this, "IsObjectByLeftTop", [pkg, activity, name, left, top], "retObjectByLeftTop", "N");
};

UserFunction.prototype.IsActivity = function (pkg, activity) {
    return QbDevice(this, "IsActivity", [pkg, activity], "retActivity", "N");
};

UserFunction.prototype.IsPackage = function (pkg) {
    return QbDevice(this, "IsPackage", [pkg], "retPackage", "N");
};

UserFunction.prototype.GetItemCount = function (pkg, activity, name) {
    return QbDevice(this, "GetItemCount", [pkg, activity, name], "retItemCount", "N");
};

UserFunction.prototype.GetItemCountByFullId = function (pkg, activity, name, fullId) {
    return QbDevice(this, "GetItemCountByFullId", [pkg, activity, name, fullId], "retItemCountByFullId", "N");
};

UserFunction.prototype.GetProperty = function (pkg, activity, name, property, option) {
    return QbDevice(this, "GetProperty", [pkg, activity, name, property, option], "retGetProperty", "T");
};

UserFunction.prototype.GetPropertyByOption = function (pkg, activity, name, property, text, fullId, left, top, right, bottom) {
    return QbDevice(this, "GetPropertyByOption", [pkg, activity, name, property, text, fullId, left, top, right, bottom], "retGetPropertyByOption", "T");
};

UserFunction.prototype.GetPropertyByFullId = function (pkg, activity, name, property, fullId) {
    return QbDevice(this, "GetPropertyByFullId", [pkg, activity, name, property, fullId], "retGetPropertyByFullId", "T");
};

UserFunction.prototype.GetPropertyByText = function (pkg, activity, name, property, text) {
    return QbDevice(this, "GetPropertyByText", [pkg, activity, name, property, text], "retGetPropertyByText", "T");
};

UserFunction.prototype.GetPropertyByLeftTop = function (pkg, activity, name, property, left, top) {
    return QbDevice(this, "GetPropertyByLeftTop", [pkg, activity, name, property, left, top], "retGetPropertyByLeftTop", "T");
};

UserFunction.prototype.GetText = function (pkg, activity, name) {
    return QbDevice(this, "GetText", [pkg, activity, name], "retGetText", "T");
};

UserFunction.prototype.SetText = function (pkg, activity, name, text) {
    return QbDevice(this, "SetText", [pkg, activity, name, text], "retSetText", "N");
};

UserFunction.prototype.GetState = function (pkg, activity, name, option) {
    return QbDevice(this, "GetState", [pkg, activity, name, option], "retGetState", "N");
};

UserFunction.prototype.GetStateByOption = function (pkg, activity, name, text, fullId, left, top, right, bottom) {
    return QbDevice(this, "GetStateByOption", [pkg, activity, name, text, fullId, left, top, right, bottom], "retGetStateByOption", "N");
};

UserFunction.prototype.GetStateByFullId = function (pkg, activity, name, fullId) {
    return QbDevice(this, "GetStateByFullId", [pkg, activity, name, fullId], "retGetStateByFullId", "N");
};

UserFunction.prototype.GetStateByText = function (pkg, activity, name, text) {
    return QbDevice(this, "GetStateByText", [pkg, activity, name, text], "retGetStateByText", "N");
};

UserFunction.prototype.GetStateByLeftTop = function (pkg, activity, name, left, top) {
    return QbDevice(this, "GetStateByLeftTop", [pkg, activity, name, left, top], "retGetStateByLeftTop", "N");
};

UserFunction.prototype.SetState = function (pkg, activity, name, state, option) {
    return QbDevice(this, "SetState", [pkg, activity, name, state, option], "retSetState", "N");
};

UserFunction.prototype.SetStateByOption = function (pkg, activity, name, state, text, fullId, left, top, right, bottom) {
    return QbDevice(this, "SetStateByOption", [pkg, activity, name, state, text, fullId, left, top, right, bottom], "retSetStateByOption", "N");
};

UserFunction.prototype.SetStateByFullId = function (pkg, activity, name, state, fullId) {
    return QbDevice(this, "SetStateByFullId", [pkg, activity, name, state, fullId], "retSetStateByFullId", "N");
};

UserFunction.prototype.SetStateByText = function (pkg, activity, name, state, text) {
    return QbDevice(this, "SetStateByText", [pkg, activity, name, state, text], "retSetStateByText", "N");
};

UserFunction.prototype.SetStateByLeftTop = function (pkg, activity, name, state, left, top) {
    return QbDevice(this, "SetStateByLeftTop", [pkg, activity, name, state, left, top], "retSetStateByLeftTop", "N");
};

UserFunction.prototype.GetCenter = function (pkg, activity, name, option) {
    return QbDevice(this, "GetCenter", [pkg, activity, name, option], "retGetCenter", "T");
};

UserFunction.prototype.GetCenterByOption = function (pkg, activity, name, fullId, text, left, top, right, bottom) {
    return QbDevice(this, "GetCenterByOption", [pkg, activity, name, fullId, text, left, top, right, bottom], "retGetCenterByOption", "T");
};

UserFunction.prototype.GetCenterByFullId = function (pkg, activity, name, fullId) {
    return QbDevice(this, "GetCenterByFullId", [pkg, activity, name, fullId], "retGetCenterByFullId", "T");
};

UserFunction.prototype.GetCenterByText = function (pkg, activity, name, text) {
    return QbDevice(this, "GetCenterByText", [pkg, activity, name, text], "retGetCenterByText", "T");
};

UserFunction.prototype.GetCenterByLeftTop = function (pkg, activity, name, left, top) {
    return QbDevice(this, "GetCenterByLeftTop", [pkg, activity, name, left, top], "retGetCenterByLeftTop", "T");
};

UserFunction.prototype.SelectItemIndex = function (pkg, activity, name, position) {
    return QbDevice(this, "SelectItemIndex", [pkg, activity, name, position], "retItemIndex", "N");
};

UserFunction.prototype.SelectItemText = function (pkg, activity, name, itemText) {
    return QbDevice(this, "SelectItemText", [pkg, activity, name, itemText], "retItemText", "N");
};

UserFunction.prototype.SetFocus = function (pkg, activity, name) {
    return QbDevice(this, "SetFocus", [pkg, activity, name], "retSetFocus", "N");
};

UserFunction.prototype.GetMeminfo = function () {
    return QbCall("GetMeminfo", this.device, "retMeminfo", "T");
};

UserFunction.prototype.IsSleep = function () {
    return QbCall("IsSleep", this.device, "retSleep", "N");
};

UserFunction.prototype.Wake = function () {
    return QbCall("Wake", this.device, null, null);
};

UserFunction.prototype.GetBugreport = function () {
    return QbCall("GetBugreport", this.device, null, null);
};

// The command has no reply element: the script gets an empty text, and the
// run log says how the command went.
UserFunction.prototype.AtCommand = function (command) {
    QbDevice(this, "AtCommand", [command], null, null);
    return "";
};

UserFunction.prototype.SetErrDump = function () {
    return QbCall("SetErrDump", this.device, null, null);
};

UserFunction.prototype.GetPixel = function (x, y) {
    return QbDevice(this, "GetPixel", [x, y], "retGetPixel", "T");
};

UserFunction.prototype.SaveImage = function (x, y, width, height, fileName) {
    return QbDevice(this, "SaveImage", [x, y, width, height, fileName], null, null);
};

UserFunction.prototype.ImageCompare = function (x, y, width, height, fileName) {
    return QbDevice(this, "ImageCompare", [x, y, width, height, fileName], "retImageCompare", "N");
};

UserFunction.prototype.SubImage = function (x, y, width, height) {
    return QbDevice(this, "SubImage", [x, y, width, height], null, null);
};

UserFunction.prototype.ActivityMonitorPause = function () {
    return QbCall("ActivityMonitorPause", this.device, "retActivityMonitorPause", "N");
};

UserFunction.prototype.ActivityMonitorResume = function () {
    return QbCall("ActivityMonitorResume", this.device, "retActivityMonitorResume", "N");
};

UserFunction.prototype.TouchmovePoint = function (x1, y1, x2, y2, n) {
    return QbDevice(this, "TouchmovePoint", [x1, y1, x2, y2, n], "retTouchmovePoint", "N");
};

UserFunction.prototype.IsConnected = function () {
    return QbCall("IsConnected", this.device, "retIsConnected", "N");
};

UserFunction.prototype.PushByTextRO = function (key, text, index) {
    return QbDevice(this, "PushByTextRO", [key, text, index], "retPushByTextRO", "N");
};

UserFunction.prototype.PushByFullIdRO = function (key, fullId, index) {
    return QbDevice(this, "PushByFullIdRO", [key, fullId, index], "retPushByFullIdRO", "N");
};

UserFunction.prototype.LongSelectItemIndex = function (pkg, activity, name, position, duration) {
    return QbDevice(this, "LongSelectItemIndex", [pkg, activity, name, position, duration], "retLongSelectItemIndex", "N");
};

UserFunction.prototype.LongSelectItemText = function (pkg, activity, name, itemText, duration) {
    return QbDevice(this, "LongSelectItemText", [pkg, activity, name, itemText, duration], "retLongSelectItemText", "N");
};

UserFunction.prototype.GetActivity = function () {
    return QbCall("GetActivity", this.device, "retGetActivity", "T");
};

UserFunction.prototype.GetPackage = function () {
    return QbCall("GetPackage", this.device, "retGetPackage", "T");
};

UserFunction.prototype.IsObjectByTextRO = function (key, text, index) {
    return QbDevice(this, "IsObjectByTextRO", [key, text, index], "retIsObjectByTextRO", "N");
};

UserFunction.prototype.IsObjectByFullIdRO = function (key, fullId, index) {
    return QbDevice(this, "IsObjectByFullIdRO", [key, fullId, index], "retIsObjectByFullIdRO", "N");
};

UserFunction.prototype.GetPropertyByTextRO = function (key, text, property, index) {
    return QbDevice(this, "GetPropertyByTextRO", [key, text, property, index], "retGetPropertyByTextRO", "T");
};

UserFunction.prototype.GetPropertyByFullIdRO = function (key, fullId, property, index) {
    return QbDevice(this, "GetPropertyByFullIdRO", [key, fullId, property, index], "retGetPropertyByFullIdRO", "T");
};

UserFunction.prototype.SetTextByFullIdRO = function (key, fullId, text, index) {
    return QbDevice(this, "SetTextByFullIdRO", [key, fullId, text, index], "retSetTextByFullIdRO", "N");
};

UserFunction.prototype.LongPushByTextRO = function (key, text, duration, index) {
    return QbDevice(this, "LongPushByTextRO", [key, text, duration, index], "retLongPushByTextRO", "N");
};

UserFunction.prototype.LongPushByFullIdRO = function (key, fullId, duration, index) {
    return QbDevice(this, "LongPushByFullIdRO", [key, fullId, duration, index], "retLongPushByFullIdRO", "N");
};

UserFunction.prototype.GetIndexByTextRO = function (key, text) {
    return QbDevice(this, "GetIndexByTextRO", [key, text], "retGetIndexByTextRO", "N");
};

UserFunction.prototype.GetIndexByFullIdRO = function (key, fullId) {
    return QbDevice(this, "GetIndexByFullIdRO", [key, fullId], "retGetIndexByFullIdRO", "N");
};

UserFunction.prototype.SelectItemIndexRO = function (key, listFullId, position) {
    return QbDevice(this, "SelectItemIndexRO", [key, listFullId, position], "retSelectItemIndexRO", "N");
};

UserFunction.prototype.SelectItemIndexLRO = function (key, listFullId, position) {
    return QbDevice(this, "SelectItemIndexLRO", [key, listFullId, position], "retSelectItemIndexLRO", "N");
};

UserFunction.prototype.SelectItemIndexRRO = function (key, listFullId, position) {
    return QbDevice(this, "SelectItemIndexRRO", [key, listFullId, position], "retSelectItemIndexRRO", "N");
};

UserFunction.prototype.SelectItemTextRO = function (key, listFullId, itemText) {
    return QbDevice(this, "SelectItemTextRO", [key, listFullId, itemText], "retSelectItemTextRO", "N");
};

UserFunction.prototype.GetCenterByFullIdRO = function (key, fullId, index) {
    return QbDevice(this, "GetCenterByFullIdRO", [key, fullId, index], "retGetCenterByFullIdRO", "T");
};

UserFunction.prototype.GetCenterByTextRO = function (key, text, index) {
    return QbDevice(this, "GetCenterByTextRO", [key, text, index], "retGetCenterByTextRO", "T");
};

UserFunction.prototype.GetItemCountRO = function (key, fullId, n) {
    return QbDevice(this, "GetItemCountRO", [key, fullId, n], "retGetItemCountRO", "N");
};

UserFunction.prototype.GetStateByFullIdRO = function (key, fullId, index) {
    return QbDevice(this, "GetStateByFullIdRO", [key, fullId, index], "retGetStateByFullIdRO", "N");
};

UserFunction.prototype.LongSelectItemIndexRO = function (key, listFullId, position, duration) {
    return QbDevice(this, "LongSelectItemIndexRO", [key, listFullId, position, duration], "retLongSelectItemIndexRO", "N");
};

UserFunction.prototype.LongSelectItemTextRO = function (key, listFullId, itemText, duration) {
    return QbDevice(this, "LongSelectItemTextRO", [key, listFullId, itemText, duration], "retLongSelectItemTextRO", "N");
};

UserFunction.prototype.SetStateByFullIdRO = function (key, fullId, state, index) {
    return QbDevice(this, "SetStateByFullIdRO", [key, fullId, state, index], "retSetStateByFullIdRO", "N");
};

UserFunction.prototype.GetTextByFullIdRO = function (key, fullId, index) {
    return QbDevice(this, "GetTextByFullIdRO", [key, fullId, index], "retGetTextByFullIdRO", "T");
};

UserFunction.prototype.IsPopupWindow = function () {
    return QbCall("IsPopupWindow", this.device, "retIsPopupWindow", "N");
};

UserFunction.prototype.NaviBarPushByFullIdRO = function (key, fullId, index) {
    return QbDevice(this, "NaviBarPushByFullIdRO", [key, fullId, index], "retNaviBarPushByFullIdRO", "N");
};

UserFunction.prototype.NaviBarLongPushByFullIdRO = function (key, fullId, duration, index) {
    return QbDevice(this, "NaviBarLongPushByFullIdRO", [key, fullId, duration, index], "retNaviBarLongPushByFullIdRO", "N");
};

UserFunction.prototype.StatusBarIsObjectByFullIdRO = function (key, fullId, index) {
    return QbDevice(this, "StatusBarIsObjectByFullIdRO", [key, fullId, index], "retStatusBarIsObjectByFullIdRO", "N");
};

UserFunction.prototype.StatusBarGetTextByFullIdRO = function (key, fullId, index) {
    return QbDevice(this, "StatusBarGetTextByFullIdRO", [key, fullId, index], "retStatusBarGetTextByFullIdRO", "T");
};

UserFunction.prototype.StatusBarGetPropertyByFullIdRO = function (key, fullId, property, index) {
    return QbDevice(this, "StatusBarGetPropertyByFullIdRO", [key, fullId, property, index], "retStatusBarGetPropertyByFullIdRO", "T");
};

UserFunction.prototype.PushByDescriptionRO = function (key, description, index) {
    return QbDevice(this, "PushByDescriptionRO", [key, description, index], "retPushByDescriptionRO", "N");
};

UserFunction.prototype.LongPushByDescriptionRO = function (key, description, duration, index) {
    return QbDevice(this, "LongPushByDescriptionRO", [key, description, duration, index], "retLongPushByDescriptionRO", "N");
};

UserFunction.prototype.IsObjectByDescriptionRO = function (key, description, index) {
    return QbDevice(this, "IsObjectByDescriptionRO", [key, description, index], "retIsObjectByDescriptionRO", "N");
};

UserFunction.prototype.Rotate = function (orientation) {
    return QbDevice(this, "Rotate", [orientation], "retRotate", "N");
};

UserFunction.prototype.GetFileNum = function (path) {
    return QbDevice(this, "GetFileNum", [path], "retGetFileNum", "T");
};

// Keycode under its other name.
UserFunction.prototype.Keycodetype = function (keyName, duration) {
    return this.Keycode(keyName, duration);
};

// The handset's model name, screen size, battery level and phone number.
UserFunction.prototype.DeviceInformation = function () {
    return {
        name: this.DeviceName(),
        width: this.DeviceWidth(),
        height: this.DeviceHeight(),
        battery: this.BatteryInfo(),
        phoneNumber: this.PhoneNumber()
    };
};


// ---- Run control -----------------------------------------------------------

// Reports the line about to run; the host stops here at break points and
// single steps. A device exception ends the script: the exception script
// takes over.
function LineCommand(line) {
    QbCall("LINE", String(line), null, null);
    var exception = document.getElementById("Exception");
    if (exception !== null && exception.value === "1") {
        exception.value = "0";
        ToolQuit();
        throw QbScriptEnded;
    }
}

// The last statement of every script: the end-of-script record, then the end.
function ToolQuit() {
    QbCall("LoopCountMsg", "1", null, null);
    QbCall("End_Execute", "0", null, null);
}

// Ends the script here, as its last line would.
function Exit() {
    ToolQuit();
    throw QbScriptEnded;
}

// A message box; the page builder turns alert in script lines into this.
function AlertCommand(text) {
    QbCall("AlertCommand", String(text), null, null);
}

function End_Execute(code) {
    QbCall("End_Execute", String(code), null, null);
}

function LoopCountMsg() {
    QbCall("LoopCountMsg", "1", null, null);
}

// ---- GPIB instruments ------------------------------------------------------

function QbGpib(operation, address, data, kind) {
    return QbCall("GPIB", QbJoin([operation, address, data], "|"), "retGPIB", kind);
}

function DeviceOpen(address) { return QbGpib("DeviceOpen", address, undefined, "N"); }
function ClearGPIB(unit) { return QbGpib("ClearGPIB", unit, undefined, "N"); }
function SendGPIB(unit, data) { return QbGpib("SendGPIB", unit, data, "N"); }
function ReadGPIB(unit) { return QbGpib("ReadGPIB", unit, undefined, "T"); }
function ReadGPIB_W(unit) { return QbGpib("ReadGPIB_W", unit, undefined, "T"); }
function DeviceOff(unit) { return QbGpib("DeviceOff", unit, undefined, "N"); }

// ---- Global commands -------------------------------------------------------

function SetWait(ms) {
    return QbCall("SetWait", String(ms), null, null);
}

function SendToLog(text, colour) {
    return QbCall("SendToLog", QbJoin([text, colour], "|"), null, null);
}

function SendSuccessRate(a, b, c) {
    return QbCall("SendSuccessRate", QbJoin([a, b, c], "|"), null, null);
}

function SendToReport(a, b) {
    return QbCall("SendToReport", QbJoin([a, b], "|"), null, null);
}

function GetLoopCount() {
    return QbCall("GetLoopCount", "", "retGetLoopCount", "N");
}

function ClerVal() {
    return QbCall("ClerVal", "", null, null);
}

// Joined without QbJoin's array: a script sets variables in its tightest
// loops, and every object it makes brings the engine's next collection nearer.
function SetVal(name, value) {
    return QbCall("SetVal", QbEscape(name) + "|" + QbEscape(value), null, null);
}

function GetVal(name) {
    return QbCall("GetVal", String(name), "retGetVal", "T");
}

function ErrorCount(text) {
    return QbCall("ErrorCount", String(text), null, null);
}

function UsbConnect() {
    return QbCall("UsbConnect", "", "retUsbConnect", "N");
}

function UsbDisconnect() {
    return QbCall("UsbDisconnect", "", "retUsbDisconnect", "N");
}

function FTInit() {
    return QbCall("FTInit", "", "retFTInit", "N");
}

function FTConnect() {
    return QbCall("FTConnect", "", "retFTConnect", "N");
}

function FTDisconnect() {
    return QbCall("FTDisconnect", "", "retFTDisconnect", "N");
}

function FTUSBOff() {
    return QbCall("FTUSBOff", "", "retFTUSBOff", "N");
}

function FTUSBOn() {
    return QbCall("FTUSBOn", "", "retFTUSBOn", "N");
}

function TestStop() {
    return QbCall("TestStop", "", "retTestStop", "N");
}

function FileWrite(path, text) {
    return QbCall("FileWrite", QbJoin([path, text], "|"), "retFileWrite", "N");
}

function SrvOn() {
    return QbCall("SrvOn", "", "retSrvOn", "N");
}

function SrvOff() {
    return QbCall("SrvOff", "", "retSrvOff", "N");
}

function SrvTxOn() {
    return QbCall("SrvTxOn", "", "retSrvTxOn", "N");
}

function SrvTxOff() {
    return QbCall("SrvTxOff", "", "retSrvTxOff", "N");
}

function SrvSetConfirmed(on) {
    return QbCall("SrvSetConfirmed", QbJoin([on], "|"), "retSrvSetConfirmed", "N");
}

function SrvSetMacData(macId, hexData) {
    return QbCall("SrvSetMacData", QbJoin([macId, hexData], "|"), "retSrvSetMacData", "N");
}

function SrvSetAppData(fport, hexPayload) {
    return QbCall("SrvSetAppData", QbJoin([fport, hexPayload], "|"), "retSrvSetAppData", "N");
}

function SrvSetParam(name, value) {
    return QbCall("SrvSetParam", QbJoin([name, value], "|"), "retSrvSetParam", "N");
}

function SrvGetParam(name) {
    return QbCall("SrvGetParam", QbJoin([name], "|"), "retSrvGetParam", "T");
}

function SrvGetState() {
    return QbCall("SrvGetState", "", "retSrvGetState", "T");
}

function LoraMaxQueueCount(maximum) {
    return QbCall("LoraMaxQueueCount", QbJoin([maximum], "|"), "retLoraMaxQueueCount", "N");
}

function LoraPopQueueClear() {
    return QbCall("LoraPopQueueClear", "", "retLoraPopQueueClear", "N");
}

function LoraPopQueueMove() {
    return QbCall("LoraPopQueueMove", "", "retLoraPopQueueMove", "N");
}

function LoraPopQueueCount() {
    return QbCall("LoraPopQueueCount", "", "retLoraPopQueueCount", "N");
}

function LoraMHTType(index) {
    return QbCall("LoraMHTType", QbJoin([index], "|"), "retLoraMHTType", "N");
}

function LoraMic(index) {
    return QbCall("LoraMic", QbJoin([index], "|"), "retLoraMic", "T");
}

function LoraRxJoin(index) {
    return QbCall("LoraRxJoin", QbJoin([index], "|"), "retLoraRxJoin", "T");
}

function LoraRxFrmHD(index) {
    return QbCall("LoraRxFrmHD", QbJoin([index], "|"), "retLoraRxFrmHD", "T");
}

function LoraRxMac(index) {
    return QbCall("LoraRxMac", QbJoin([index], "|"), "retLoraRxMac", "T");
}

function LoraRxApp(index) {
    return QbCall("LoraRxApp", QbJoin([index], "|"), "retLoraRxApp", "T");
}

function GateOn() {
    return QbCall("GateOn", "", "retGateOn", "N");
}

function GateOff() {
    return QbCall("GateOff", "", "retGateOff", "N");
}

function GateRestart() {
    return QbCall("GateRestart", "", "retGateRestart", "N");
}

function GateGetParam(name, number) {
    return QbCall("GateGetParam", QbJoin([name, number], "|"), "retGateGetParam", "T");
}

function GateSetParam(name, value) {
    return QbCall("GateSetParam", QbJoin([name, value], "|"), "retGateSetParam", "N");
}

function DevOpen(comPort, baud) {
    return QbCall("DevOpen", QbJoin([comPort, baud], "|"), "retDevOpen", "N");
}

function DevClose() {
    return QbCall("DevClose", "", "retDevClose", "N");
}

function DevSetATCmd(command) {
    return QbCall("DevSetATCmd", QbJoin([command], "|"), "retDevSetATCmd", "T");
}

function DevGetATCmd(command) {
    return QbCall("DevGetATCmd", QbJoin([command], "|"), "retDevGetATCmd", "T");
}
</script>
<input type="hidden" name="DeviceWidth" ID="DeviceWidth">
<input type="hidden" name="retDeviceWidth" ID="retDeviceWidth">
<input type="hidden" name="DeviceHeight" ID="DeviceHeight">
<input type="hidden" name="retDeviceHeight" ID="retDeviceHeight">
<input type="hidden" name="PhoneNumber" ID="PhoneNumber">
<input type="hidden" name="retPhoneNumber" ID="retPhoneNumber">
<input type="hidden" name="BatteryInfo" ID="BatteryInfo">
<input type="hidden" name="retBatteryInfo" ID="retBatteryInfo">
<input type="hidden" name="DeviceName" ID="DeviceName">
<input type="hidden" name="retDeviceName" ID="retDeviceName">
<input type="hidden" name="PathExist" ID="PathExist">
<input type="hidden" name="retPathExist" ID="retPathExist">
<input type="hidden" name="CreateDirectory" ID="CreateDirectory">
<input type="hidden" name="retCreateDirectory" ID="retCreateDirectory">
<input type="hidden" name="DeletePath" ID="DeletePath">
<input type="hidden" name="retDeletePath" ID="retDeletePath">
<input type="hidden" name="AdbPush" ID="AdbPush">
<input type="hidden" name="AdbPull" ID="AdbPull">
<input type="hidden" name="AdbInstall" ID="AdbInstall">
<input type="hidden" name="AdbUninstall" ID="AdbUninstall">
<input type="hidden" name="AdbShell" ID="AdbShell">
<input type="hidden" name="retAdbShell" ID="retAdbShell">
<input type="hidden" name="AppLaunch" ID="AppLaunch">
<input type="hidden" name="retAppLaunch" ID="retAppLaunch">
<input type="hidden" name="IsDeviceLocked" ID="IsDeviceLocked">
<input type="hidden" name="retDeviceLocked" ID="retDeviceLocked">
<input type="hidden" name="IsPhoneRadioOn" ID="IsPhoneRadioOn">
<input type="hidden" name="retPhoneRadioOn" ID="retPhoneRadioOn">
<input type="hidden" name="IsWifiStateConnected" ID="IsWifiStateConnected">
<input type="hidden" name="retWifiStateConnected" ID="retWifiStateConnected">
<input type="hidden" name="Touch" ID="Touch">
<input type="hidden" name="retTouch" ID="retTouch">
<input type="hidden" name="Touchdown" ID="Touchdown">
<input type="hidden" name="retTouchdown" ID="retTouchdown">
<input type="hidden" name="Touchup" ID="Touchup">
<input type="hidden" name="retTouchup" ID="retTouchup">
<input type="hidden" name="Touchmove" ID="Touchmove">
<input type="hidden" name="retTouchmove" ID="retTouchmove">
<input type="hidden" name="LongPushTo" ID="LongPushTo">
<input type="hidden" name="retLongPushTo" ID="retLongPushTo">
<input type="hidden" name="LongPush" ID="LongPush">
<input type="hidden" name="retLongPush" ID="retLongPush">
<input type="hidden" name="LongPushByOption" ID="LongPushByOption">
<input type="hidden" name="retLongPushByOption" ID="retLongPushByOption">
<input type="hidden" name="LongPushByFullId" ID="LongPushByFullId">
<input type="hidden" name="retLongPushByFullId" ID="retLongPushByFullId">
<input type="hidden" name="LongPushByText" ID="LongPushByText">
<input type="hidden" name="retLongPushByText" ID="retLongPushByText">
<input type="hidden" name="LongPushByLeftTop" ID="LongPushByLeftTop">
<input type="hidden" name="retLongPushByLeftTop" ID="retLongPushByLeftTop">
<input type="hidden" name="PushTo" ID="PushTo">
<input type="hidden" name="retPushTo" ID="retPushTo">
<input type="hidden" name="Push" ID="Push">
<input type="hidden" name="retPush" ID="retPush">
<input type="hidden" name="PushByOption" ID="PushByOption">
<input type="hidden" name="retPushByOption" ID="retPushByOption">
<input type="hidden" name="PushByFullId" ID="PushByFullId">
<input type="hidden" name="retPushByFullId" ID="retPushByFullId">
<input type="hidden" name="PushByText" ID="PushByText">
<input type="hidden" name="retPushByText" ID="retPushByText">
<input type="hidden" name="PushByLeftTop" ID="PushByLeftTop">
<input type="hidden" name="retPushByLeftTop" ID="retPushByLeftTop">
<input type="hidden" name="Type" ID="Type">
<input type="hidden" name="retType" ID="retType">
<input type="hidden" name="Keycode" ID="Keycode">
<input type="hidden" name="retKeycode" ID="retKeycode">
<input type="hidden" name="IsObject" ID="IsObject">
<input type="hidden" name="retObject" ID="retObject">
<input type="hidden" name="IsObjectByOption" ID="IsObjectByOption">
<input type="hidden" name="retObjectByOption" ID="retObjectByOption">
<input type="hidden" name="IsObjectByFullId" ID="IsObjectByFullId">
<input type="hidden" name="retObjectByFullId" ID="retObjectByFullId">
<input type="hidden" name="IsObjectByText" ID="IsObjectByText">
<input type="hidden" name="retObjectByText" ID="retObjectByText">
<input type="hidden" name="IsObjectByLeftTop" ID="IsObjectByLeftTop">
<input type="hidden" name="retObjectByLeftTop" ID="retObjectByLeftTop">
<input type="hidden" name="IsActivity" ID="IsActivity">
<input type="hidden" name="retActivity" ID="retActivity">
<input type="hidden" name="IsPackage" ID="IsPackage">
<input type="hidden" name="retPackage" ID="retPackage">
<input type="hidden" name="GetItemCount" ID="GetItemCount">
<input type="hidden" name="retItemCount" ID="retItemCount">
<input type="hidden" name="GetItemCountByFullId" ID="GetItemCountByFullId">
<input type="hidden" name="retItemCountByFullId" ID="retItemCountByFullId">
<input type="hidden" name="GetProperty" ID="GetProperty">
<input type="hidden" name="retGetProperty" ID="retGetProperty">
<input type="hidden" name="GetPropertyByOption" ID="GetPropertyByOption">
<input type="hidden" name="retGetPropertyByOption" ID="retGetPropertyByOption">
<input type="hidden" name="GetPropertyByFullId" ID="GetPropertyByFullId">
<input type="hidden" name="retGetPropertyByFullId" ID="retGetPropertyByFullId">
<input type="hidden" name="GetPropertyByText" ID="GetPropertyByText">
<input type="hidden" name="retGetPropertyByText" ID="retGetPropertyByText">
<input type="hidden" name="GetPropertyByLeftTop" ID="GetPropertyByLeftTop">
<input type="hidden" name="retGetPropertyByLeftTop" ID="retGetPropertyByLeftTop">
<input type="hidden" name="GetText" ID="GetText">
<input type="hidden" name="retGetText" ID="retGetText">
<input type="hidden" name="SetText" ID="SetText">
<input type="hidden" name="retSetText" ID="retSetText">
<input type="hidden" name="GetState" ID="GetState">
<input type="hidden" name="retGetState" ID="retGetState">
<input type="hidden" name="GetStateByOption" ID="GetStateByOption">
<input type="hidden" name="retGetStateByOption" ID="retGetStateByOption">
<input type="hidden" name="GetStateByFullId" ID="GetStateByFullId">
<input type="hidden" name="retGetStateByFullId" ID="retGetStateByFullId">
<input type="hidden" name="GetStateByText" ID="GetStateByText">
<input type="hidden" name="retGetStateByText" ID="retGetStateByText">
<input type="hidden" name="GetStateByLeftTop" ID="GetStateByLeftTop">
<input type="hidden" name="retGetStateByLeftTop" ID="retGetStateByLeftTop">
<input type="hidden" name="SetState" ID="SetState">
<input type="hidden" name="retSetState" ID="retSetState">
<input type="hidden" name="SetStateByOption" ID="SetStateByOption">
<input type="hidden" name="retSetStateByOption" ID="retSetStateByOption">
<input type="hidden" name="SetStateByFullId" ID="SetStateByFullId">
<input type="hidden" name="retSetStateByFullId" ID="retSetStateByFullId">
<input type="hidden" name="SetStateByText" ID="SetStateByText">
<input type="hidden" name="retSetStateByText" ID="retSetStateByText">
<input type="hidden" name="SetStateByLeftTop" ID="SetStateByLeftTop">
<input type="hidden" name="retSetStateByLeftTop" ID="retSetStateByLeftTop">
<input type="hidden" name="GetCenter" ID="GetCenter">
<input type="hidden" name="retGetCenter" ID="retGetCenter">
<input type="hidden" name="GetCenterByOption" ID="GetCenterByOption">
<input type="hidden" name="retGetCenterByOption" ID="retGetCenterByOption">
<input type="hidden" name="GetCenterByFullId" ID="GetCenterByFullId">
<input type="hidden" name="retGetCenterByFullId" ID="retGetCenterByFullId">
<input type="hidden" name="GetCenterByText" ID="GetCenterByText">
<input type="hidden" name="retGetCenterByText" ID="retGetCenterByText">
<input type="hidden" name="GetCenterByLeftTop" ID="GetCenterByLeftTop">
<input type="hidden" name="retGetCenterByLeftTop" ID="retGetCenterByLeftTop">
<input type="hidden" name="SelectItemIndex" ID="SelectItemIndex">
<input type="hidden" name="retItemIndex" ID="retItemIndex">
<input type="hidden" name="SelectItemText" ID="SelectItemText">
<input type="hidden" name="retItemText" ID="retItemText">
<input type="hidden" name="SetFocus" ID="SetFocus">
<input type="hidden" name="retSetFocus" ID="retSetFocus">
<input type="hidden" name="GetMeminfo" ID="GetMeminfo">
<input type="hidden" name="retMeminfo" ID="retMeminfo">
<input type="hidden" name="IsSleep" ID="IsSleep">
<input type="hidden" name="retSleep" ID="retSleep">
<input type="hidden" name="Wake" ID="Wake">
<input type="hidden" name="GetBugreport" ID="GetBugreport">
<input type="hidden" name="GPIB" ID="GPIB">
<input type="hidden" name="retGPIB" ID="retGPIB">
<input type="hidden" name="AtCommand" ID="AtCommand">
<input type="hidden" name="SetErrDump" ID="SetErrDump">
<input type="hidden" name="GetPixel" ID="GetPixel">
<input type="hidden" name="retGetPixel" ID="retGetPixel">
<input type="hidden" name="SaveImage" ID="SaveImage">
<input type="hidden" name="ImageCompare" ID="ImageCompare">
<input type="hidden" name="retImageCompare" ID="retImageCompare">
<input type="hidden" name="SubImage" ID="SubImage">
<input type="hidden" name="ActivityMonitorPause" ID="ActivityMonitorPause">
<input type="hidden" name="retActivityMonitorPause" ID="retActivityMonitorPause">
<input type="hidden" name="ActivityMonitorResume" ID="ActivityMonitorResume">
<input type="hidden" name="retActivityMonitorResume" ID="retActivityMonitorResume">
<input type="hidden" name="TouchmovePoint" ID="TouchmovePoint">
<input type="hidden" name="retTouchmovePoint" ID="retTouchmovePoint">
<input type="hidden" name="IsConnected" ID="IsConnected">
<input type="hidden" name="retIsConnected" ID="retIsConnected">
<input type="hidden" name="GetLoopCount" ID="GetLoopCount">
<input type="hidden" name="retGetLoopCount" ID="retGetLoopCount">
<input type="hidden" name="ClerVal" ID="ClerVal">
<input type="hidden" name="SetVal" ID="SetVal">
<input type="hidden" name="GetVal" ID="GetVal">
<input type="hidden" name="retGetVal" ID="retGetVal">
<input type="hidden" name="ErrorCount" ID="ErrorCount">
<input type="hidden" name="UsbConnect" ID="UsbConnect">
<input type="hidden" name="retUsbConnect" ID="retUsbConnect">
<input type="hidden" name="UsbDisconnect" ID="UsbDisconnect">
<input type="hidden" name="retUsbDisconnect" ID="retUsbDisconnect">
<input type="hidden" name="AlertCommand" ID="AlertCommand">
<input type="hidden" name="PushByTextRO" ID="PushByTextRO">
<input type="hidden" name="retPushByTextRO" ID="retPushByTextRO">
<input type="hidden" name="PushByFullIdRO" ID="PushByFullIdRO">
<input type="hidden" name="retPushByFullIdRO" ID="retPushByFullIdRO">
<input type="hidden" name="LongSelectItemIndex" ID="LongSelectItemIndex">
<input type="hidden" name="retLongSelectItemIndex" ID="retLongSelectItemIndex">
<input type="hidden" name="LongSelectItemText" ID="LongSelectItemText">
<input type="hidden" name="retLongSelectItemText" ID="retLongSelectItemText">
<input type="hidden" name="GetActivity" ID="GetActivity">
<input type="hidden" name="retGetActivity" ID="retGetActivity">
<input type="hidden" name="GetPackage" ID="GetPackage">
<input type="hidden" name="retGetPackage" ID="retGetPackage">
<input type="hidden" name="IsObjectByTextRO" ID="IsObjectByTextRO">
<input type="hidden" name="retIsObjectByTextRO" ID="retIsObjectByTextRO">
<input type="hidden" name="IsObjectByFullIdRO" ID="IsObjectByFullIdRO">
<input type="hidden" name="retIsObjectByFullIdRO" ID="retIsObjectByFullIdRO">
<input type="hidden" name="GetPropertyByTextRO" ID="GetPropertyByTextRO">
<input type="hidden" name="retGetPropertyByTextRO" ID="retGetPropertyByTextRO">
<input type="hidden" name="GetPropertyByFullIdRO" ID="GetPropertyByFullIdRO">
<input type="hidden" name="retGetPropertyByFullIdRO" ID="retGetPropertyByFullIdRO">
<input type="hidden" name="SetTextByFullIdRO" ID="SetTextByFullIdRO">
<input type="hidden" name="retSetTextByFullIdRO" ID="retSetTextByFullIdRO">
<input type="hidden" name="LongPushByTextRO" ID="LongPushByTextRO">
<input type="hidden" name="retLongPushByTextRO" ID="retLongPushByTextRO">
<input type="hidden" name="LongPushByFullIdRO" ID="LongPushByFullIdRO">
<input type="hidden" name="retLongPushByFullIdRO" ID="retLongPushByFullIdRO">
<input type="hidden" name="GetIndexByTextRO" ID="GetIndexByTextRO">
<input type="hidden" name="retGetIndexByTextRO" ID="retGetIndexByTextRO">
<input type="hidden" name="GetIndexByFullIdRO" ID="GetIndexByFullIdRO">
<input type="hidden" name="retGetIndexByFullIdRO" ID="retGetIndexByFullIdRO">
<input type="hidden" name="FTInit" ID="FTInit">
<input type="hidden" name="retFTInit" ID="retFTInit">
<input type="hidden" name="FTConnect" ID="FTConnect">
<input type="hidden" name="retFTConnect" ID="retFTConnect">
<input type="hidden" name="FTDisconnect" ID="FTDisconnect">
<input type="hidden" name="retFTDisconnect" ID="retFTDisconnect">
<input type="hidden" name="FTUSBOff" ID="FTUSBOff">
<input type="hidden" name="retFTUSBOff" ID="retFTUSBOff">
<input type="hidden" name="FTUSBOn" ID="FTUSBOn">
<input type="hidden" name="retFTUSBOn" ID="retFTUSBOn">
<input type="hidden" name="SelectItemIndexRO" ID="SelectItemIndexRO">
<input type="hidden" name="retSelectItemIndexRO" ID="retSelectItemIndexRO">
<input type="hidden" name="SelectItemIndexLRO" ID="SelectItemIndexLRO">
<input type="hidden" name="retSelectItemIndexLRO" ID="retSelectItemIndexLRO">
<input type="hidden" name="SelectItemIndexRRO" ID="SelectItemIndexRRO">
<input type="hidden" name="retSelectItemIndexRRO" ID="retSelectItemIndexRRO">
<input type="hidden" name="SelectItemTextRO" ID="SelectItemTextRO">
<input type="hidden" name="retSelectItemTextRO" ID="retSelectItemTextRO">
<input type="hidden" name="GetCenterByFullIdRO" ID="GetCenterByFullIdRO">
<input type="hidden" name="retGetCenterByFullIdRO" ID="retGetCenterByFullIdRO">
<input type="hidden" name="GetCenterByTextRO" ID="GetCenterByTextRO">
<input type="hidden" name="retGetCenterByTextRO" ID="retGetCenterByTextRO">
<input type="hidden" name="GetItemCountRO" ID="GetItemCountRO">
<input type="hidden" name="retGetItemCountRO" ID="retGetItemCountRO">
<input type="hidden" name="GetStateByFullIdRO" ID="GetStateByFullIdRO">
<input type="hidden" name="retGetStateByFullIdRO" ID="retGetStateByFullIdRO">
<input type="hidden" name="LongSelectItemIndexRO" ID="LongSelectItemIndexRO">
<input type="hidden" name="retLongSelectItemIndexRO" ID="retLongSelectItemIndexRO">
<input type="hidden" name="LongSelectItemTextRO" ID="LongSelectItemTextRO">
<input type="hidden" name="retLongSelectItemTextRO" ID="retLongSelectItemTextRO">
<input type="hidden" name="SetStateByFullIdRO" ID="SetStateByFullIdRO">
<input type="hidden" name="retSetStateByFullIdRO" ID="retSetStateByFullIdRO">
<input type="hidden" name="GetTextByFullIdRO" ID="GetTextByFullIdRO">
<input type="hidden" name="retGetTextByFullIdRO" ID="retGetTextByFullIdRO">
<input type="hidden" name="IsPopupWindow" ID="IsPopupWindow">
<input type="hidden" name="retIsPopupWindow" ID="retIsPopupWindow">
<input type="hidden" name="NaviBarPushByFullIdRO" ID="NaviBarPushByFullIdRO">
<input type="hidden" name="retNaviBarPushByFullIdRO" ID="retNaviBarPushByFullIdRO">
<input type="hidden" name="NaviBarLongPushByFullIdRO" ID="NaviBarLongPushByFullIdRO">
<input type="hidden" name="retNaviBarLongPushByFullIdRO" ID="retNaviBarLongPushByFullIdRO">
<input type="hidden" name="StatusBarIsObjectByFullIdRO" ID="StatusBarIsObjectByFullIdRO">
<input type="hidden" name="retStatusBarIsObjectByFullIdRO" ID="retStatusBarIsObjectByFullIdRO">
<input type="hidden" name="StatusBarGetTextByFullIdRO" ID="StatusBarGetTextByFullIdRO">
<input type="hidden" name="retStatusBarGetTextByFullIdRO" ID="retStatusBarGetTextByFullIdRO">
<input type="hidden" name="StatusBarGetPropertyByFullIdRO" ID="StatusBarGetPropertyByFullIdRO">
<input type="hidden" name="retStatusBarGetPropertyByFullIdRO" ID="retStatusBarGetPropertyByFullIdRO">
<input type="hidden" name="PushByDescriptionRO" ID="PushByDescriptionRO">
<input type="hidden" name="retPushByDescriptionRO" ID="retPushByDescriptionRO">
<input type="hidden" name="LongPushByDescriptionRO" ID="LongPushByDescriptionRO">
<input type="hidden" name="retLongPushByDescriptionRO" ID="retLongPushByDescriptionRO">
<input type="hidden" name="IsObjectByDescriptionRO" ID="IsObjectByDescriptionRO">
<input type="hidden" name="retIsObjectByDescriptionRO" ID="retIsObjectByDescriptionRO">
<input type="hidden" name="Rotate" ID="Rotate">
<input type="hidden" name="retRotate" ID="retRotate">
<input type="hidden" name="GetFileNum" ID="GetFileNum">
<input type="hidden" name="retGetFileNum" ID="retGetFileNum">
