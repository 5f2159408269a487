/*
 * Free functions the desktop screens share to build small widgets, tint colours and word short
 * texts. None of them keeps state between calls, and each widget created here is owned by the
 * parent passed in.
 */
#include "widgets/desktop/widget_helpers.h"

#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include "utils/errors.h"
#include "utils/icon_font.h"
#include "widgets/desktop/shell_icons.h"

QColor withAlpha(const QColor &c, double alpha) {
    QColor r = c;
    // Only the alpha changes and the RGB is kept, e.g. withAlpha(accent, 0.3) gives the accent at
    // 30% opacity.
    r.setAlphaF(float(alpha));
    return r;
}

QLabel *iconLabel(QWidget *parent, int size) {
    auto *l = new QLabel(parent);
    l->setFixedSize(size, size);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QLabel *iconLabel(QWidget *parent, const QString &name, int size, const QColor &color) {
    auto *l = new QLabel(parent);
    l->setFixedSize(size, size);
    l->setPixmap(ShellIcons::pixmap(name, size, color));
    return l;
}

void setLabelIcon(QLabel *label, const QString &name, int size, const QColor &color) {
    // Rendered at the label's device pixel ratio so the icon stays sharp on high-density screens.
    label->setPixmap(IconFont::pixmap(name, size, color, label->devicePixelRatioF()));
}

void setVariant(QWidget *w, const char *variant) {
    w->setProperty("variant", QString::fromLatin1(variant));
    // Unpolish then polish makes the style read the property again; changing the property alone
    // does not restyle a widget that is already polished.
    w->style()->unpolish(w);
    w->style()->polish(w);
}

QFrame *divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setProperty("role", QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

QString errorText(const std::exception &e) {
    // The program's own errors show their display text; any other exception falls back to what(),
    // read as UTF-8.
    if (const auto *k = dynamic_cast<const KelmoraError *>(&e))
        return k->text();
    return QString::fromUtf8(e.what());
}

QToolButton *iconToolButton(QWidget *parent, const QString &objectName, int iconSize) {
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setProperty("variant", QStringLiteral("icon"));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setIconSize(QSize(iconSize, iconSize));
    return b;
}

// Any language code not listed here gets the English text.
QString backButtonText(const QString &language) {
    if (language == QLatin1String("cs")) return QStringLiteral("Zpět");
    if (language == QLatin1String("de")) return QStringLiteral("Zurück");
    if (language == QLatin1String("fr")) return QStringLiteral("Retour");
    if (language == QLatin1String("pl")) return QStringLiteral("Wstecz");
    if (language == QLatin1String("uk")) return QStringLiteral("Назад");
    return QStringLiteral("Back");
}
