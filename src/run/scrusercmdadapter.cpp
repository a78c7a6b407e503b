/*
 * Implements every script-host device command as one call on the stored command object, passing
 * the arguments through and returning that object's result unchanged. The adapter holds no state
 * besides that reference and takes no lock, so calls reach the command object in the order and on
 * the thread they arrive. Any ordering or setup the commands need is left to the command object.
 * Only three ByOption bodies (PushByOption, GetCenterByOption, IsObjectByOption) reorder the full
 * id and the text, and SetText adds a fixed trailing argument. Every other body keeps its
 * parameters in the order received.
 */
#include "run/scrusercmdadapter.h"

#include "agent/scrusercmd.h"

// The wait is not checked here, so zero or negative values reach the command object as given. It
// takes no device index, so this setting is not tied to any one device by the adapter.
void CScrUserCmdAdapter::SetWait(int ms) { m_cmd.SetWait(ms); }

// The name is spelled as both the interface and the command object spell it. Renaming it here
// alone would break either the override or the forwarded call.
void CScrUserCmdAdapter::ClerVal() { m_cmd.ClerVal(); }

// The adapter keeps no copy of stored values. A later GetVal sees only what the command object
// itself holds under that name.
void CScrUserCmdAdapter::SetVal(const QString& name, const QString& value) { m_cmd.SetVal(name, value); }

// Returns the command object's string unchanged. What comes back for an unknown name is decided
// there, not here.
QString CScrUserCmdAdapter::GetVal(const QString& name) { return m_cmd.GetVal(name); }

// The colour string is passed unparsed. Any interpretation or rejection of it happens in the
// command object.
void CScrUserCmdAdapter::SendToLog(const QString& text, const QString& colour) { m_cmd.SendToLog(text, colour); }

// Returns nothing, so the script cannot learn through this call whether the bug report succeeded.
void CScrUserCmdAdapter::GetBugreport(int device) { m_cmd.GetBugreport(device); }

// The int status comes from the command object unchanged. The adapter adds no failure code of its
// own for an empty path or text.
int CScrUserCmdAdapter::FileWrite(const QString& path, const QString& text) { return m_cmd.FileWrite(path, text); }

// Coordinates and duration are forwarded without bounds checks against the device size. Use
// DeviceWidth and DeviceHeight if a range is needed.
int CScrUserCmdAdapter::Touch(int device, int x, int y, int durationMs)
{
    return m_cmd.Touch(device, x, y, durationMs);
}

int CScrUserCmdAdapter::PushTo(int device, int x, int y, int durationMs)
{
    return m_cmd.PushTo(device, x, y, durationMs);
}

// The down flag stays an int rather than becoming a bool. Any nonzero value the script passes
// reaches the command object as that same number.
int CScrUserCmdAdapter::TouchDownUp(int device, int x, int y, int down)
{
    return m_cmd.TouchDownUp(device, x, y, down);
}

// The relative form takes a start point plus a dx, dy step and a count n. The absolute form below
// takes two end points. Both forward n untouched.
int CScrUserCmdAdapter::Touchmove(int device, int x, int y, int dx, int dy, int n)
{
    return m_cmd.Touchmove(device, x, y, dx, dy, n);
}

int CScrUserCmdAdapter::TouchmovePoint(int device, int x1, int y1, int x2, int y2, int n)
{
    return m_cmd.TouchmovePoint(device, x1, y1, x2, y2, n);
}

int CScrUserCmdAdapter::Type(int device, const QString& text) { return m_cmd.Type(device, text); }

// The key is named by a string, not a numeric key code. Mapping the name is the command object's
// job.
int CScrUserCmdAdapter::Keycode(int device, const QString& keyName, int durationMs)
{
    return m_cmd.Keycode(device, keyName, durationMs);
}

// The option string is forwarded as given. It is the only locator this generic form has, unlike
// the ByFullId, ByText and ByLeftTop forms that follow.
int CScrUserCmdAdapter::Push(int device, const QString& package, const QString& activity, const QString& name,
    int durationMs, const QString& option)
{
    return m_cmd.Push(device, package, activity, name, durationMs, option);
}

// The interface gives the full id before the text, but the command object takes the text first, so
// the two are swapped here. A script call with fullId "a" and text "b" arrives as (..., "a", "b",
// ...) and goes on as (..., "b", "a", ...). The rectangle stays in place.
int CScrUserCmdAdapter::PushByOption(int device, const QString& package, const QString& activity, const QString& name,
    int durationMs, const QString& fullId, const QString& text, int left, int top, int right, int bottom)
{
    return m_cmd.PushByOption(device, package, activity, name, durationMs, text, fullId, left, top, right, bottom);
}

// The full id is the only locator passed. No text or rectangle is involved in this form.
int CScrUserCmdAdapter::PushByFullId(int device, const QString& package, const QString& activity, const QString& name,
    int durationMs, const QString& fullId)
{
    return m_cmd.PushByFullId(device, package, activity, name, durationMs, fullId);
}

int CScrUserCmdAdapter::PushByText(int device, const QString& package, const QString& activity, const QString& name,
    int durationMs, const QString& text)
{
    return m_cmd.PushByText(device, package, activity, name, durationMs, text);
}

// Only the left and top corner are passed. There is no right or bottom, unlike the ByOption form.
int CScrUserCmdAdapter::PushByLeftTop(
    int device, const QString& package, const QString& activity, const QString& name, int durationMs, int left, int top)
{
    return m_cmd.PushByLeftTop(device, package, activity, name, durationMs, left, top);
}

int CScrUserCmdAdapter::SetFocus(int device, const QString& package, const QString& activity, const QString& name)
{
    return m_cmd.SetFocus(device, package, activity, name);
}

// The property name and option are both plain strings, forwarded unchanged. The returned string is
// whatever the command object produces.
QString CScrUserCmdAdapter::GetProperty(int device, const QString& package, const QString& activity,
    const QString& name, const QString& property, const QString& option)
{
    return m_cmd.GetProperty(device, package, activity, name, property, option);
}

// Unlike PushByOption, the text already comes before the full id on both sides, so the order is
// kept as received. Any change to either signature must keep the two orders aligned.
QString CScrUserCmdAdapter::GetPropertyByOption(int device, const QString& package, const QString& activity,
    const QString& name, const QString& property, const QString& text, const QString& fullId, int left, int top,
    int right, int bottom)
{
    return m_cmd.GetPropertyByOption(device, package, activity, name, property, text, fullId, left, top, right, bottom);
}

QString CScrUserCmdAdapter::GetPropertyByFullId(int device, const QString& package, const QString& activity,
    const QString& name, const QString& property, const QString& fullId)
{
    return m_cmd.GetPropertyByFullId(device, package, activity, name, property, fullId);
}

QString CScrUserCmdAdapter::GetPropertyByText(int device, const QString& package, const QString& activity,
    const QString& name, const QString& property, const QString& text)
{
    return m_cmd.GetPropertyByText(device, package, activity, name, property, text);
}

QString CScrUserCmdAdapter::GetPropertyByLeftTop(int device, const QString& package, const QString& activity,
    const QString& name, const QString& property, int left, int top)
{
    return m_cmd.GetPropertyByLeftTop(device, package, activity, name, property, left, top);
}

// Takes no property name. It is a separate command on the command object, not a GetProperty call
// with a fixed property.
QString CScrUserCmdAdapter::GetText(int device, const QString& package, const QString& activity, const QString& name)
{
    return m_cmd.GetText(device, package, activity, name);
}

// The int state is passed back unchanged. Its meaning is defined by the command object.
int CScrUserCmdAdapter::GetState(
    int device, const QString& package, const QString& activity, const QString& name, const QString& option)
{
    return m_cmd.GetState(device, package, activity, name, option);
}

// The text and full id keep their order here, since both sides take the text first. This differs
// from GetCenterByOption and IsObjectByOption.
int CScrUserCmdAdapter::GetStateByOption(int device, const QString& package, const QString& activity,
    const QString& name, const QString& text, const QString& fullId, int left, int top, int right, int bottom)
{
    return m_cmd.GetStateByOption(device, package, activity, name, text, fullId, left, top, right, bottom);
}

int CScrUserCmdAdapter::GetStateByText(
    int device, const QString& package, const QString& activity, const QString& name, const QString& text)
{
    return m_cmd.GetStateByText(device, package, activity, name, text);
}

int CScrUserCmdAdapter::GetStateByFullId(
    int device, const QString& package, const QString& activity, const QString& name, const QString& fullId)
{
    return m_cmd.GetStateByFullId(device, package, activity, name, fullId);
}

int CScrUserCmdAdapter::GetStateByLeftTop(
    int device, const QString& package, const QString& activity, const QString& name, int left, int top)
{
    return m_cmd.GetStateByLeftTop(device, package, activity, name, left, top);
}

// The wanted state is an int, forwarded unchanged. The result is the command object's int.
int CScrUserCmdAdapter::SetState(
    int device, const QString& package, const QString& activity, const QString& name, int wanted, const QString& option)
{
    return m_cmd.SetState(device, package, activity, name, wanted, option);
}

// The order here is wanted, text, full id, then the rectangle, the same on both sides. Nothing is
// reordered.
int CScrUserCmdAdapter::SetStateByOption(int device, const QString& package, const QString& activity,
    const QString& name, int wanted, const QString& text, const QString& fullId, int left, int top, int right,
    int bottom)
{
    return m_cmd.SetStateByOption(device, package, activity, name, wanted, text, fullId, left, top, right, bottom);
}

int CScrUserCmdAdapter::SetStateByFullId(
    int device, const QString& package, const QString& activity, const QString& name, int wanted, const QString& fullId)
{
    return m_cmd.SetStateByFullId(device, package, activity, name, wanted, fullId);
}

int CScrUserCmdAdapter::SetStateByText(
    int device, const QString& package, const QString& activity, const QString& name, int wanted, const QString& text)
{
    return m_cmd.SetStateByText(device, package, activity, name, wanted, text);
}

int CScrUserCmdAdapter::SetStateByLeftTop(
    int device, const QString& package, const QString& activity, const QString& name, int wanted, int left, int top)
{
    return m_cmd.SetStateByLeftTop(device, package, activity, name, wanted, left, top);
}

// The interface has no fifth numeric argument, so the adapter always passes 0 in that position. A
// script cannot pick any other value through this path.
int CScrUserCmdAdapter::SetText(
    int device, const QString& package, const QString& activity, const QString& name, const QString& text)
{
    return m_cmd.SetText(device, package, activity, name, text, 0);
}

// Returns the centre as a string from the command object. The adapter does not parse it into
// coordinates.
QString CScrUserCmdAdapter::GetCenter(
    int device, const QString& package, const QString& activity, const QString& name, const QString& option)
{
    return m_cmd.GetCenter(device, package, activity, name, option);
}

// This is a reordering case like PushByOption. A call with fullId "a" and text "b" reaches the
// command object as text "b", fullId "a". The left, top, right and bottom values keep their
// positions.
QString CScrUserCmdAdapter::GetCenterByOption(int device, const QString& package, const QString& activity,
    const QString& name, const QString& fullId, const QString& text, int left, int top, int right, int bottom)
{
    return m_cmd.GetCenterByOption(device, package, activity, name, text, fullId, left, top, right, bottom);
}

QString CScrUserCmdAdapter::GetCenterByFullId(
    int device, const QString& package, const QString& activity, const QString& name, const QString& fullId)
{
    return m_cmd.GetCenterByFullId(device, package, activity, name, fullId);
}

QString CScrUserCmdAdapter::GetCenterByText(
    int device, const QString& package, const QString& activity, const QString& name, const QString& text)
{
    return m_cmd.GetCenterByText(device, package, activity, name, text);
}

QString CScrUserCmdAdapter::GetCenterByLeftTop(
    int device, const QString& package, const QString& activity, const QString& name, int left, int top)
{
    return m_cmd.GetCenterByLeftTop(device, package, activity, name, left, top);
}

int CScrUserCmdAdapter::IsObject(
    int device, const QString& package, const QString& activity, const QString& name, const QString& option)
{
    return m_cmd.IsObject(device, package, activity, name, option);
}

// The full id and text are swapped here as well, matching GetCenterByOption. Swapping them back
// would make the command object search for the id as text.
int CScrUserCmdAdapter::IsObjectByOption(int device, const QString& package, const QString& activity,
    const QString& name, const QString& fullId, const QString& text, int left, int top, int right, int bottom)
{
    return m_cmd.IsObjectByOption(device, package, activity, name, text, fullId, left, top, right, bottom);
}

int CScrUserCmdAdapter::IsObjectByFullId(
    int device, const QString& package, const QString& activity, const QString& name, const QString& fullId)
{
    return m_cmd.IsObjectByFullId(device, package, activity, name, fullId);
}

int CScrUserCmdAdapter::IsObjectByText(
    int device, const QString& package, const QString& activity, const QString& name, const QString& text)
{
    return m_cmd.IsObjectByText(device, package, activity, name, text);
}

int CScrUserCmdAdapter::IsObjectByLeftTop(
    int device, const QString& package, const QString& activity, const QString& name, int left, int top)
{
    return m_cmd.IsObjectByLeftTop(device, package, activity, name, left, top);
}

// The list is located only by package, activity and name. The ByFullId form below adds an id.
int CScrUserCmdAdapter::GetItemCount(int device, const QString& package, const QString& activity, const QString& name)
{
    return m_cmd.GetItemCount(device, package, activity, name);
}

int CScrUserCmdAdapter::GetItemCountByFullId(
    int device, const QString& package, const QString& activity, const QString& name, const QString& fullId)
{
    return m_cmd.GetItemCountByFullId(device, package, activity, name, fullId);
}

// The index is forwarded as is. Negative or out-of-range values are for the command object to
// handle.
int CScrUserCmdAdapter::SelectItemIndex(
    int device, const QString& package, const QString& activity, const QString& name, int index)
{
    return m_cmd.SelectItemIndex(device, package, activity, name, index);
}

int CScrUserCmdAdapter::SelectItemText(
    int device, const QString& package, const QString& activity, const QString& name, const QString& text)
{
    return m_cmd.SelectItemText(device, package, activity, name, text);
}

// The Long forms add a duration after the index or text. The value is not checked here.
int CScrUserCmdAdapter::LongSelectItemIndex(
    int device, const QString& package, const QString& activity, const QString& name, int index, int durationMs)
{
    return m_cmd.LongSelectItemIndex(device, package, activity, name, index, durationMs);
}

int CScrUserCmdAdapter::LongSelectItemText(int device, const QString& package, const QString& activity,
    const QString& name, const QString& text, int durationMs)
{
    return m_cmd.LongSelectItemText(device, package, activity, name, text, durationMs);
}

// The RO commands locate objects through a single key string instead of package, activity and
// name. The key, ids and texts are all forwarded unchanged.
int CScrUserCmdAdapter::GetIndexByTextRO(int device, const QString& key, const QString& text)
{
    return m_cmd.GetIndexByTextRO(device, key, text);
}

int CScrUserCmdAdapter::GetIndexByFullIdRO(int device, const QString& key, const QString& fullId)
{
    return m_cmd.GetIndexByFullIdRO(device, key, fullId);
}

// The trailing n is passed through untouched. The adapter gives it no meaning of its own.
int CScrUserCmdAdapter::GetItemCountRO(int device, const QString& key, const QString& fullId, int n)
{
    return m_cmd.GetItemCountRO(device, key, fullId, n);
}

int CScrUserCmdAdapter::SelectItemIndexRO(int device, const QString& key, const QString& listId, int index)
{
    return m_cmd.SelectItemIndexRO(device, key, listId, index);
}

// The L and R variants share one signature with SelectItemIndexRO and differ only in the command
// object member they reach.
int CScrUserCmdAdapter::SelectItemIndexLRO(int device, const QString& key, const QString& listId, int index)
{
    return m_cmd.SelectItemIndexLRO(device, key, listId, index);
}

int CScrUserCmdAdapter::SelectItemIndexRRO(int device, const QString& key, const QString& listId, int index)
{
    return m_cmd.SelectItemIndexRRO(device, key, listId, index);
}

int CScrUserCmdAdapter::SelectItemTextRO(int device, const QString& key, const QString& listId, const QString& text)
{
    return m_cmd.SelectItemTextRO(device, key, listId, text);
}

int CScrUserCmdAdapter::LongSelectItemIndexRO(
    int device, const QString& key, const QString& listId, int index, int durationMs)
{
    return m_cmd.LongSelectItemIndexRO(device, key, listId, index, durationMs);
}

int CScrUserCmdAdapter::LongSelectItemTextRO(
    int device, const QString& key, const QString& listId, const QString& text, int durationMs)
{
    return m_cmd.LongSelectItemTextRO(device, key, listId, text, durationMs);
}

// Here the duration comes before the key. LongPushByTextRO below takes it after the text instead.
// Each keeps its own order on both sides, so callers must follow the interface order for each
// method.
int CScrUserCmdAdapter::PushByTextRO(int device, int durationMs, const QString& key, const QString& text, int index)
{
    return m_cmd.PushByTextRO(device, durationMs, key, text, index);
}

int CScrUserCmdAdapter::PushByFullIdRO(int device, int durationMs, const QString& key, const QString& fullId, int index)
{
    return m_cmd.PushByFullIdRO(device, durationMs, key, fullId, index);
}

int CScrUserCmdAdapter::PushByDescriptionRO(
    int device, int durationMs, const QString& key, const QString& description, int index)
{
    return m_cmd.PushByDescriptionRO(device, durationMs, key, description, index);
}

// This shares its parameter list with PushByFullIdRO but calls the command object's navigation-bar
// member.
int CScrUserCmdAdapter::NaviBarPushByFullIdRO(
    int device, int durationMs, const QString& key, const QString& fullId, int index)
{
    return m_cmd.NaviBarPushByFullIdRO(device, durationMs, key, fullId, index);
}

int CScrUserCmdAdapter::LongPushByTextRO(int device, const QString& key, const QString& text, int durationMs, int index)
{
    return m_cmd.LongPushByTextRO(device, key, text, durationMs, index);
}

int CScrUserCmdAdapter::LongPushByFullIdRO(
    int device, const QString& key, const QString& fullId, int durationMs, int index)
{
    return m_cmd.LongPushByFullIdRO(device, key, fullId, durationMs, index);
}

int CScrUserCmdAdapter::IsObjectByTextRO(int device, const QString& key, const QString& text, int index)
{
    return m_cmd.IsObjectByTextRO(device, key, text, index);
}

int CScrUserCmdAdapter::IsObjectByFullIdRO(int device, const QString& key, const QString& fullId, int index)
{
    return m_cmd.IsObjectByFullIdRO(device, key, fullId, index);
}

int CScrUserCmdAdapter::IsObjectByDescriptionRO(int device, const QString& key, const QString& description, int index)
{
    return m_cmd.IsObjectByDescriptionRO(device, key, description, index);
}

// The StatusBar forms take the same key, full id and index as their plain counterparts but reach
// separate command object members.
int CScrUserCmdAdapter::StatusBarIsObjectByFullIdRO(int device, const QString& key, const QString& fullId, int index)
{
    return m_cmd.StatusBarIsObjectByFullIdRO(device, key, fullId, index);
}

QString CScrUserCmdAdapter::GetPropertyByTextRO(
    int device, const QString& key, const QString& text, const QString& property, int index)
{
    return m_cmd.GetPropertyByTextRO(device, key, text, property, index);
}

QString CScrUserCmdAdapter::GetPropertyByFullIdRO(
    int device, const QString& key, const QString& fullId, const QString& property, int index)
{
    return m_cmd.GetPropertyByFullIdRO(device, key, fullId, property, index);
}

QString CScrUserCmdAdapter::StatusBarGetPropertyByFullIdRO(
    int device, const QString& key, const QString& fullId, const QString& property, int index)
{
    return m_cmd.StatusBarGetPropertyByFullIdRO(device, key, fullId, property, index);
}

QString CScrUserCmdAdapter::GetTextByFullIdRO(int device, const QString& key, const QString& fullId, int index)
{
    return m_cmd.GetTextByFullIdRO(device, key, fullId, index);
}

QString CScrUserCmdAdapter::StatusBarGetTextByFullIdRO(int device, const QString& key, const QString& fullId, int index)
{
    return m_cmd.StatusBarGetTextByFullIdRO(device, key, fullId, index);
}

QString CScrUserCmdAdapter::GetCenterByFullIdRO(int device, const QString& key, const QString& fullId, int index)
{
    return m_cmd.GetCenterByFullIdRO(device, key, fullId, index);
}

QString CScrUserCmdAdapter::GetCenterByTextRO(int device, const QString& key, const QString& text, int index)
{
    return m_cmd.GetCenterByTextRO(device, key, text, index);
}

int CScrUserCmdAdapter::GetStateByFullIdRO(int device, const QString& key, const QString& fullId, int index)
{
    return m_cmd.GetStateByFullIdRO(device, key, fullId, index);
}

// Passes wanted before index, the reverse of where SetStateByFullId puts its locator relative to
// wanted. Both sides agree on this order.
int CScrUserCmdAdapter::SetStateByFullIdRO(int device, const QString& key, const QString& fullId, int wanted, int index)
{
    return m_cmd.SetStateByFullIdRO(device, key, fullId, wanted, index);
}

int CScrUserCmdAdapter::SetTextByFullIdRO(
    int device, const QString& key, const QString& fullId, const QString& text, int index)
{
    return m_cmd.SetTextByFullIdRO(device, key, fullId, text, index);
}

// The component string is forwarded unparsed. Its format is whatever the command object accepts.
int CScrUserCmdAdapter::AppLaunch(int device, const QString& component) { return m_cmd.AppLaunch(device, component); }

int CScrUserCmdAdapter::IsAppLaunched(int device, const QString& component)
{
    return m_cmd.IsAppLaunched(device, component);
}

// Returns nothing, so a failed wake is invisible to the script through this call.
void CScrUserCmdAdapter::Wake(int device) { m_cmd.Wake(device); }

int CScrUserCmdAdapter::ActivityMonitorPause(int device) { return m_cmd.ActivityMonitorPause(device); }

int CScrUserCmdAdapter::ActivityMonitorResume(int device) { return m_cmd.ActivityMonitorResume(device); }

int CScrUserCmdAdapter::IsConnected(int device) { return m_cmd.IsConnected(device); }

int CScrUserCmdAdapter::IsDeviceLocked(int device) { return m_cmd.IsDeviceLocked(device); }

int CScrUserCmdAdapter::IsPhoneRadioOn(int device) { return m_cmd.IsPhoneRadioOn(device); }

int CScrUserCmdAdapter::IsWifiStateConnected(int device) { return m_cmd.IsWifiStateConnected(device); }

int CScrUserCmdAdapter::IsActivity(int device, const QString& package, const QString& activity)
{
    return m_cmd.IsActivity(device, package, activity);
}

int CScrUserCmdAdapter::IsPackage(int device, const QString& package) { return m_cmd.IsPackage(device, package); }

int CScrUserCmdAdapter::IsSleep(int device) { return m_cmd.IsSleep(device); }

// Width and height come back as the command object reports them. They are useful for keeping Touch
// and Touchmove coordinates in range.
int CScrUserCmdAdapter::DeviceWidth(int device) { return m_cmd.DeviceWidth(device); }

int CScrUserCmdAdapter::DeviceHeight(int device) { return m_cmd.DeviceHeight(device); }

QString CScrUserCmdAdapter::PhoneNumber(int device) { return m_cmd.PhoneNumber(device); }

int CScrUserCmdAdapter::BatteryInfo(int device) { return m_cmd.BatteryInfo(device); }

QString CScrUserCmdAdapter::DeviceName(int device) { return m_cmd.DeviceName(device); }

QString CScrUserCmdAdapter::GetMeminfo(int device) { return m_cmd.GetMeminfo(device); }

// The two USB calls take no device index. Which connection they act on is up to the command
// object.
int CScrUserCmdAdapter::UsbConnect() { return m_cmd.UsbConnect(); }

int CScrUserCmdAdapter::UsbDisconnect() { return m_cmd.UsbDisconnect(); }

QString CScrUserCmdAdapter::GetActivity(int device) { return m_cmd.GetActivity(device); }

QString CScrUserCmdAdapter::GetPackage(int device) { return m_cmd.GetPackage(device); }

int CScrUserCmdAdapter::IsPopupWindow(int device) { return m_cmd.IsPopupWindow(device); }

int CScrUserCmdAdapter::Rotate(int device, const QString& orientation) { return m_cmd.Rotate(device, orientation); }

int CScrUserCmdAdapter::GetPixel(int device, int x, int y) { return m_cmd.GetPixel(device, x, y); }

// SaveImage, ImageCompare and SubImage share the x, y, width, height rectangle, forwarded without
// clipping to the screen.
int CScrUserCmdAdapter::SaveImage(int device, int x, int y, int width, int height, const QString& fileName)
{
    return m_cmd.SaveImage(device, x, y, width, height, fileName);
}

int CScrUserCmdAdapter::ImageCompare(int device, int x, int y, int width, int height, const QString& fileName)
{
    return m_cmd.ImageCompare(device, x, y, width, height, fileName);
}

int CScrUserCmdAdapter::SubImage(int device, int x, int y, int width, int height)
{
    return m_cmd.SubImage(device, x, y, width, height);
}

// Push takes the local path first and Pull takes the handset path first. Each keeps that order
// when forwarding, so swapping the arguments in a script copies in the wrong direction.
int CScrUserCmdAdapter::AdbPush(int device, const QString& localPath, const QString& handsetPath)
{
    return m_cmd.AdbPush(device, localPath, handsetPath);
}

int CScrUserCmdAdapter::AdbPull(int device, const QString& handsetPath, const QString& localPath)
{
    return m_cmd.AdbPull(device, handsetPath, localPath);
}

int CScrUserCmdAdapter::AdbInstall(int device, const QString& packageFile)
{
    return m_cmd.AdbInstall(device, packageFile);
}

int CScrUserCmdAdapter::AdbUninstall(int device, const QString& packageName)
{
    return m_cmd.AdbUninstall(device, packageName);
}

// The shell output comes back as a string. No status code is returned for the command itself.
QString CScrUserCmdAdapter::AdbShell(int device, const QString& command) { return m_cmd.AdbShell(device, command); }

int CScrUserCmdAdapter::PathExist(int device, const QString& path) { return m_cmd.PathExist(device, path); }

int CScrUserCmdAdapter::CreateDirectory(int device, const QString& path) { return m_cmd.CreateDirectory(device, path); }

// The directory flag is an int, passed without conversion.
int CScrUserCmdAdapter::DeletePath(int device, const QString& path, int directory)
{
    return m_cmd.DeletePath(device, path, directory);
}

int CScrUserCmdAdapter::SetErrDump(int device) { return m_cmd.SetErrDump(device); }

int CScrUserCmdAdapter::AtCommand(int device, const QString& text) { return m_cmd.AtCommand(device, text); }

QString CScrUserCmdAdapter::GetFileNum(int device, const QString& path) { return m_cmd.GetFileNum(device, path); }

// The srv, lora, gate and dev groups take no device index. They act on whatever the command object
// keeps for them.
int CScrUserCmdAdapter::srvOn() { return m_cmd.srvOn(); }

int CScrUserCmdAdapter::srvOff() { return m_cmd.srvOff(); }

int CScrUserCmdAdapter::srvTxOn() { return m_cmd.srvTxOn(); }

int CScrUserCmdAdapter::srvTxOff() { return m_cmd.srvTxOff(); }

int CScrUserCmdAdapter::srvSetConfirmed(int on) { return m_cmd.srvSetConfirmed(on); }

// The port and hex payload are forwarded as strings. Hex validation, if any, happens in the
// command object.
int CScrUserCmdAdapter::srvSetMacData(const QString& port, const QString& hex)
{
    return m_cmd.srvSetMacData(port, hex);
}

int CScrUserCmdAdapter::srvSetAppData(const QString& port, const QString& hex)
{
    return m_cmd.srvSetAppData(port, hex);
}

QString CScrUserCmdAdapter::srvGetParam(const QString& name) { return m_cmd.srvGetParam(name); }

QString CScrUserCmdAdapter::srvGetState() { return m_cmd.srvGetState(); }

int CScrUserCmdAdapter::srvSetParam(const QString& name, const QString& value)
{
    return m_cmd.srvSetParam(name, value);
}

// The queue limit is forwarded without a range check.
int CScrUserCmdAdapter::LoraMaxQueueCount(int maximum) { return m_cmd.LoraMaxQueueCount(maximum); }

int CScrUserCmdAdapter::loraPopQueueClear() { return m_cmd.loraPopQueueClear(); }

int CScrUserCmdAdapter::loraPopQueueMove() { return m_cmd.loraPopQueueMove(); }

int CScrUserCmdAdapter::loraPopQueueCount() { return m_cmd.loraPopQueueCount(); }

// The lora accessors below all take one index. An index outside the queue is for the command
// object to handle.
int CScrUserCmdAdapter::LoraMHTType(int index) { return m_cmd.LoraMHTType(index); }

int CScrUserCmdAdapter::LoraMic(int index) { return m_cmd.LoraMic(index); }

QString CScrUserCmdAdapter::LoraRxJoin(int index) { return m_cmd.LoraRxJoin(index); }

QString CScrUserCmdAdapter::LoraRxFrmHD(int index) { return m_cmd.LoraRxFrmHD(index); }

QString CScrUserCmdAdapter::LoraRxMac(int index) { return m_cmd.LoraRxMac(index); }

QString CScrUserCmdAdapter::LoraRxApp(int index) { return m_cmd.LoraRxApp(index); }

int CScrUserCmdAdapter::gateOn() { return m_cmd.gateOn(); }

int CScrUserCmdAdapter::gateOff() { return m_cmd.gateOff(); }

int CScrUserCmdAdapter::gateRestart() { return m_cmd.gateRestart(); }

// Unlike srvGetParam, this takes a number alongside the name. It is forwarded unchanged.
QString CScrUserCmdAdapter::gateGetParam(const QString& name, int number) { return m_cmd.gateGetParam(name, number); }

int CScrUserCmdAdapter::gateSetParam(const QString& name, const QString& value)
{
    return m_cmd.gateSetParam(name, value);
}

// The port number and baud rate are forwarded as ints. Opening and its failure result are decided
// by the command object.
int CScrUserCmdAdapter::devOpen(int comPort, int baud) { return m_cmd.devOpen(comPort, baud); }

int CScrUserCmdAdapter::devClose() { return m_cmd.devClose(); }

// Both AT calls return the reply string from the command object. Neither returns a numeric status.
QString CScrUserCmdAdapter::devSetATCmd(const QString& command) { return m_cmd.devSetATCmd(command); }

QString CScrUserCmdAdapter::devGetATCmd(const QString& command) { return m_cmd.devGetATCmd(command); }
