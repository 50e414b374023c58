/*
 * Picks the icons for the tool bar, the language flags and the program. commandIcon takes every
 * command icon from the desktop theme or every one from the bundled SVG resources. It decides this
 * per theme name, through themeHasAll over commandIconNames. flagIcon wraps the inactive flag in
 * FadedIconEngine, which repaints another QIcon at a fraction of the painter's opacity.
 */
#include "gui/Icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

namespace rv {

namespace {

// Opacity of the flag of the language not in use.
constexpr qreal FadedOpacity = 0.4;

// Builds the resource path of a bundled drawing: "flag-nl" becomes ":/icons/flag-nl.svg".
QString bundled(const QString &name) {
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

// False without a theme name, and false as soon as one listed name is missing, so a partial theme
// never mixes with bundled drawings.
bool themeHasAll() {
    if (QIcon::themeName().isEmpty()) return false;
    for (const QString &name : commandIconNames())
        if (!QIcon::hasThemeIcon(name)) return false;
    return true;
}

// Another icon, painted at reduced opacity in every mode and at every size.
class FadedIconEngine final : public QIconEngine {
public:
    FadedIconEngine(QIcon icon, qreal opacity) : m_icon(std::move(icon)), m_opacity(opacity) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override {
        // save and restore keep the changed opacity from leaking into the caller's later painting.
        painter->save();
        // Multiplied, not set, so an opacity the caller already applied stays in force: 0.5 on the
        // painter gives 0.2 for the flag.
        painter->setOpacity(painter->opacity() * m_opacity);
        m_icon.paint(painter, rect, Qt::AlignCenter, mode, state);
        painter->restore();
    }

    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return m_icon.actualSize(size, mode, state);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        // A null size gives a null pixmap, which is returned as is; otherwise the pixmap starts
        // transparent so only the faded drawing shows.
        QPixmap image(actualSize(size, mode, state));
        if (image.isNull()) return image;
        image.fill(Qt::transparent);
        QPainter p(&image);
        paint(&p, image.rect(), mode, state);
        return image;
    }

    // QIcon copies its engine through clone, so each copy keeps the wrapped icon and its opacity.
    QIconEngine *clone() const override { return new FadedIconEngine(m_icon, m_opacity); }
    QString key() const override { return QStringLiteral("faded"); }
    bool isNull() override { return m_icon.isNull(); }

private:
    QIcon m_icon;
    qreal m_opacity;
};

} // namespace

const QStringList &commandIconNames() {
    static const QStringList names{
        QStringLiteral("document-new"),     QStringLiteral("document-open"), QStringLiteral("document-save"),
        QStringLiteral("folder-new"),       QStringLiteral("edit-delete"),   QStringLiteral("edit-rename"),
        QStringLiteral("list-add"),         QStringLiteral("list-remove"),   QStringLiteral("view-sort-ascending"),
        QStringLiteral("application-exit"),
    };
    return names;
}

QIcon commandIcon(const QString &name) {
    // Asked once per theme: a desktop that changes its theme gets the new set for the icons made after it.
    static QString checkedTheme;
    static bool useTheme = false;
    static bool checked = false;
    // The first call always checks; later calls check again only when the theme name differs from
    // the one last checked.
    if (!checked || checkedTheme != QIcon::themeName()) {
        checked = true;
        checkedTheme = QIcon::themeName();
        useTheme = themeHasAll();
    }
    return useTheme ? QIcon::fromTheme(name) : QIcon(bundled(name));
}

QIcon flagIcon(bool dutch, bool active) {
    QIcon flag(bundled(dutch ? QStringLiteral("flag-nl") : QStringLiteral("flag-gb")));
    if (active) return flag;
    // QIcon takes ownership of the engine handed to it.
    return QIcon(new FadedIconEngine(flag, FadedOpacity));
}

QIcon programIcon() {
    return QIcon::fromTheme(QStringLiteral("rudavadu"), QIcon(bundled(QStringLiteral("rudavadu"))));
}

} // namespace rv
