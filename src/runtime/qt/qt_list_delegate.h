// The rows of a list view, painted by the style as usual, from only the part of a long row that
// can show.
#pragma once

#include <QFontMetricsF>
#include <QString>
#include <QStyledItemDelegate>

namespace vorlo::qt {

// The style lays out and shapes a row's whole text every time it paints it, though the view
// never wraps or elides and shows only what fits its width: the batch analysis's lines run to
// twice the output window's width, and repainting them as the window follows the batch cost the
// batch a seventh of its time. The style is handed the start of such a row instead; what shows
// is the same.
class RowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

// The start of text that certainly covers `width` pixels from its first character, drawn in
// `metrics`' font: its characters are measured one by one up to well past that width, and a few
// more are kept. The whole text when it is short, or holds a character that may shape with its
// neighbours, run from right to left or break the line (anything but the Latin letters, digits,
// signs and blanks).
QString visibleStart(const QString& text, const QFontMetricsF& metrics, qreal width);

}  // namespace vorlo::qt
