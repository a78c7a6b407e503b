#pragma once
#include <QByteArray>
#include <QStringList>

// A chunk of device or LoRa log text as the output pane shows it: cut to
// its first 6142 bytes when it holds 6144 or more, split at "\n" (dropped),
// and, with a filter, only the lines that contain it (case-sensitive).
constexpr int kLogChunkLimit = 6144;
constexpr int kLogChunkCut = 6142;

QStringList SplitLogChunk(const char* text, int length, const QString& filter = QString());
