#pragma once
#include <QString>

#include <functional>

// Progress lines of the worker's procedures: to the output pane's first tab
// ("Log Report"), or to the sink that tests install.
void IfsAddLogLine(const QString& line);

using IfsLineSink = std::function<void(int tab, const QString& line)>;
// An empty sink restores the output pane.
void SetIfsLineSink(IfsLineSink sink);
