/*
 * Paints a table cell either as usual or, when kProgressRole holds a percentage, as a style-drawn
 * progress bar labelled with the cell's text and the percentage.
 */
#include "hosts/qt/ProgressDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionProgressBar>

namespace hosts::qt {

void ProgressDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QVariant value = index.data(kProgressRole);
    // A missing role value becomes -1, so cells without progress take the ordinary path.
    int percent = value.isValid() ? value.toInt() : -1;
    if (percent < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(1, 1, -1, -1);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = percent;
    // A cell reading "Upgrade" at 45 is labelled "Upgrade  45%".
    bar.text = QString("%1  %2%").arg(index.data(Qt::DisplayRole).toString()).arg(percent);
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    // State_Horizontal makes the style lay the bar out left to right.
    bar.state = option.state | QStyle::State_Horizontal;
    const QWidget* widget = option.widget;
    // Without a view widget, the application's style draws the bar.
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
}

}  // namespace hosts::qt
