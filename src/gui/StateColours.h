#pragma once

#include <QColor>

namespace rv {

// Colours that carry a state (an expiry date, a breach verdict, a strength score) and must read on the palette in
// use, light or dark.

// The contrast ratio of two colours after WCAG 2: 1 (equal) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// wanted, darkened or lightened in its own hue until it stands out from background by at least minimum (4.5 for
// text, 3 for symbols); unchanged when it already does.
QColor readableOn(const QColor &wanted, const QColor &background, double minimum);

// The same for a control on a window of colour window: styles paint tab pages, group boxes and frames a shade
// lighter or darker than the window (Fusion's tab page on a dark window is some 25% lighter), so the colour is to
// stand out from each of those shades.
QColor readableOnWindow(const QColor &wanted, const QColor &window, double minimum);

// Black or white, whichever reads better on background.
QColor textColourOn(const QColor &background);

} // namespace rv
