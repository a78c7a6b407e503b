#pragma once
#include <QString>

// Script lines that the object and property panes put into the editor.
// Every text from the handset is written as a JavaScript string literal, so
// whatever a view's text holds it stays data and never becomes code.
namespace ScriptLines {

// The text as the inside of a double-quoted JavaScript string: backslash,
// quote, CR, LF, U+2028, U+2029 and the other control characters escaped,
// and "</" written "<\/" so the line can never end the page's script
// element.
QString JsString(const QString& text);

QString AppLaunch(const QString& package, const QString& activity); // M.AppLaunch("package/activity");
QString IsPackage(const QString& package);
QString IsActivity(const QString& package, const QString& activity);

// The property pane's commands; each needs the selected property to be the
// view's full identifier or its text.
enum class PropertyCommand { PushByFullIdRO, PushByTextRO, IsObjectByFullIdRO, IsObjectByTextRO };
struct PropertyCommandInfo {
    PropertyCommand command;
    int id;              // menu command id
    const char* caption; // menu text, also the script function's name
    const char* label;   // the property it needs: "Full_ID" or "mText"
};
const PropertyCommandInfo& InfoOf(PropertyCommand command);
// M.<function>("<class>", "<value>");
QString PropertyLine(PropertyCommand command, const QString& className, const QString& value);

} // namespace ScriptLines
