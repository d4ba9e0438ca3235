#include "runtime/qt/qt_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace vorlo::qt {

QIcon vorloIcon() {
    // Rendered here rather than through the SVG icon plugin: the icon then needs only the
    // library, which the package's dependencies name.
    QSvgRenderer svg(QStringLiteral(":/vorlo/vorlo.svg"));
    QIcon icon;
    if (!svg.isValid()) return icon;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace vorlo::qt
