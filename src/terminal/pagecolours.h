#pragma once
#include <QRgb>
#include <array>

// The fourteen colours of a page.
struct PageColours
{
    QRgb text = qRgb(255, 255, 255);
    QRgb background = qRgb(0, 0, 0);
    QRgb lineNumber = qRgb(255, 255, 0);
    QRgb selection = qRgb(49, 105, 182);
    QRgb cursor = qRgb(0, 255, 0);
    std::array<QRgb, 8> ansi{qRgb(0, 0, 0),   qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                             qRgb(0, 0, 255), qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
    QRgb highlight = qRgb(255, 160, 160);
    bool operator==(const PageColours&) const = default;
};

// The grey that stands in for the selection colour while a page has no focus.
constexpr QRgb UnfocusedSelection = 0xFF969696;
