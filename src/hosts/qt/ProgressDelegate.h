#pragma once
// Draws a progress bar under a table cell's text while the cell carries a
// percentage (0..100) in kProgressRole; other cells draw as usual.
#include <QStyledItemDelegate>

namespace hosts::qt {

inline constexpr int kProgressRole = Qt::UserRole + 1;

class ProgressDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace hosts::qt
