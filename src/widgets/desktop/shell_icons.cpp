#include "widgets/desktop/shell_icons.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

namespace ShellIcons {

QPixmap pixmap(const QString &name, int size, const QColor &color) {
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f(QStringLiteral("Material Icons"));
    f.setPixelSize(size);
    p.setFont(f);
    p.setPen(color);
    QString ligature = name;
    if (ligature.endsWith(QStringLiteral("_outlined")))
        ligature.chop(9);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, ligature);
    return pm;
}

QIcon icon(const QString &name, int size, const QColor &color) { return QIcon(pixmap(name, size, color)); }

}  // namespace ShellIcons
