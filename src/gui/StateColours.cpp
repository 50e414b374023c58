/*
 * Computes WCAG 2 relative luminance and contrast. It shifts a colour's HSL lightness in steps of
 * 0.01 until the colour meets a minimum ratio against one background, or against a window and its
 * lighter and darker shades.
 */
#include "gui/StateColours.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace rv {

namespace {

double linear(double channel) {
    // Converts an sRGB channel to linear light: small values scale linearly, larger ones follow
    // the 2.4 power curve.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b) {
    const double la = luminance(a), lb = luminance(b);
    // The 0.05 offset bounds the ratio: black on white gives (1 + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor textColourOn(const QColor &background) {
    const QColor black(Qt::black), white(Qt::white);
    // On a tie, black wins.
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

namespace {

QColor readableOnAll(const QColor &wanted, std::initializer_list<QColor> backgrounds, double minimum) {
    const auto readable = [&](const QColor &c) {
        return std::all_of(backgrounds.begin(), backgrounds.end(),
                           [&](const QColor &b) { return contrastRatio(c, b) >= minimum; });
    };
    if (readable(wanted)) return wanted;
    // Towards black on a light background, towards white on a dark one: one of the two ends always reaches 4.58.
    const bool darken = textColourOn(*backgrounds.begin()) == QColor(Qt::black);
    float hue = 0, saturation = 0, lightness = 0, alpha = 0;
    wanted.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
    QColor result = wanted;
    // 100 steps of 0.01 reach either end from any lightness: from 0.5, darkening gets to 0 after
    // 50 steps and then stays there.
    for (int step = 0; step < 100 && !readable(result); ++step) {
        lightness = std::clamp(lightness + (darken ? -0.01f : 0.01f), 0.0f, 1.0f);
        result = QColor::fromHslF(hue, saturation, lightness, alpha).toRgb();
    }
    return result;
}

} // namespace

QColor readableOn(const QColor &wanted, const QColor &background, double minimum) {
    return readableOnAll(wanted, {background}, minimum);
}

QColor readableOnWindow(const QColor &wanted, const QColor &window, double minimum) {
    return readableOnAll(wanted, {window, window.lighter(130), window.darker(110)}, minimum);
}

} // namespace rv
