#pragma once
#include <QFile>
#include <QString>

// xdotool's search walks the window tree and dies of an X error (BadWindow)
// when a window goes while it looks, as a closing menu, box or tooltip
// does: a wait for a box would end at once as if it never came, and a wait
// for a box to go as if it had gone. Puts an "xdotool" into `folder` that
// makes such a search again (every other answer is xdotool's own); answers
// the PATH with `folder` first, or `path` when it cannot be written.
inline QString PatientXdotoolPath(const QString& folder, const QString& path)
{
    QFile search(folder + QStringLiteral("/xdotool"));
    if (!search.open(QIODevice::WriteOnly))
        return path;
    search.write(R"sh(#!/bin/sh
[ "$1" = search ] || exec /usr/bin/xdotool "$@"
err=$(mktemp); tries=0
while :; do
  /usr/bin/xdotool "$@" 2>"$err"; rc=$?
  tries=$((tries+1))
  if [ $rc -ne 0 ] && [ $tries -lt 100 ] && grep -q BadWindow "$err"; then continue; fi
  cat "$err" >&2; rm -f "$err"; exit $rc
done
)sh");
    search.close();
    search.setPermissions(search.permissions() | QFile::ExeOwner);
    return folder + u':' + path;
}
