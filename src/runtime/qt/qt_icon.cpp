#include "runtime/qt/qt_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vorlo::qt {

namespace {

bool isSmallPrime(int n) {
    if (n < 2) return false;
    for (int d = 2; d * d <= n; ++d)
        if (n % d == 0) return false;
    return true;
}

// Draws on a 64 x 64 canvas, scaled to the pixmap.
QPixmap drawIcon(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1d, 0x2e, 0x4d));
    p.drawRoundedRect(QRectF(1, 1, 62, 62), 11, 11);
    for (int k = 0; k < 36; ++k) {
        QPointF at(10 + (k % 6) * 8.8, 10 + (k / 6) * 8.8);
        bool prime = isSmallPrime(k + 1);
        p.setBrush(prime ? QColor(0xff, 0xc9, 0x3c) : QColor(0x60, 0x73, 0x9a));
        double r = prime ? 3.1 : 1.9;
        p.drawEllipse(at, r, r);
    }
    // y = 55 - 46 ((x - 32) / 23)^2 from x = 9 to 55.
    QPainterPath curve;
    for (int x = 9; x <= 55; ++x) {
        double t = (x - 32) / 23.0;
        QPointF pt(x, 55 - 46 * t * t);
        x == 9 ? curve.moveTo(pt) : curve.lineTo(pt);
    }
    QPen pen(QColor(0xff, 0x5f, 0x57), 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    return pm;
}

}  // namespace

QIcon vorloIcon() {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) icon.addPixmap(drawIcon(size));
    return icon;
}

}  // namespace vorlo::qt
