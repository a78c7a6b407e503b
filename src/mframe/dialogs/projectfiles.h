#pragma once
#include <QString>
#include <QStringList>

// What the start wizard does on disk. Failures come back as texts to show.
namespace projectfiles {

// A folder a wizard step may use: it exists, or it is created now (one
// level: its parent must exist). A relative path is taken from the program
// folder. The folder's absolute path, or a null text when it is unusable.
QString PrepareFolder(const QString& path);

// Writes the template of a new plan as "PLAN.Plan" into the folder.
// The written file's path, or a null text with `error` set.
QString WriteEmptyPlan(const QString& folder, QString* error);

// Copies a plan file into the project folder at the place it has below the
// plan root, creating the folders on the way; a plan that does not lie below
// the plan root goes to the project folder itself, under its own name. An
// existing file is replaced. The destination, or a null text with `error`.
QString ImportPlan(const QString& planFile, const QString& planRoot, const QString& projectFolder, QString* error);

// Copies every file of the script folder whose name ends in ".KX" (any
// letter case) into the project's "Script" folder, made when missing,
// replacing existing files. One text per failure.
QStringList ImportScripts(const QString& scriptFolder, const QString& projectFolder);

} // namespace projectfiles
