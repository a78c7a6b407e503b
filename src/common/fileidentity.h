#pragma once
#include <QtGlobal>
#include <sys/stat.h>

// Which file a path led to when it was read or checked: its device and
// inode, or NoFile when nothing was there. A save given one writes that
// file, or only a file of its own where there was none, or nothing.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;

    static FileIdentity Of(const struct stat& info) { return {quint64(info.st_dev), quint64(info.st_ino)}; }
    static FileIdentity NoFile() { return {}; }
    bool IsNoFile() const { return device == 0 && inode == 0; }
    bool Is(const struct stat& info) const { return *this == Of(info); }
    bool operator==(const FileIdentity&) const = default;
};
