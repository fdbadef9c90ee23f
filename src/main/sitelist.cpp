#include "main/sitelist.h"

#include "global/clock.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <cmath>

QColor SiteStatusColor(int period, double submitted) {
    if (submitted == 0)
        return QColor(255, 0, 0);
    if (period == 0)
        return QColor(0, 255, 0);
    const double elapsed = Today() - std::trunc(submitted);
    return elapsed >= period ? QColor(255, 255, 0) : QColor(0, 255, 0);
}

void ListBoxSites::beginUpdate() {
    if (updateDepth_++ == 0) {
        wereUpdatesEnabled_ = list_->updatesEnabled();
        list_->setUpdatesEnabled(false);
    }
}

void ListBoxSites::endUpdate() {
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    applyRemovals();
    list_->addItems(pending_);
    pending_.clear();
    list_->setUpdatesEnabled(wereUpdatesEnabled_);
}

int ListBoxSites::shown() const {
    return kept_ >= 0 ? kept_ : list_->count();
}

void ListBoxSites::applyRemovals() {
    if (kept_ < 0)
        return;
    if (kept_ == 0)
        list_->clear();
    else
        list_->model()->removeRows(kept_, list_->count() - kept_);
    kept_ = -1;
}

int ListBoxSites::count() const {
    return shown() + int(pending_.size());
}

void ListBoxSites::deleteAt(int row) {
    const int visible = shown();
    if (row >= visible) {
        pending_.removeAt(row - visible);
    } else if (updateDepth_ > 0 && row == visible - 1 && pending_.isEmpty()) {
        kept_ = row;
    } else {
        applyRemovals();
        delete list_->takeItem(row);
    }
}

void ListBoxSites::append(const QString &text) {
    if (updateDepth_ > 0)
        pending_.append(text);
    else
        list_->addItem(text);
}

void SiteRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const {
    const int row = index.row();
    if (row < 0 || row >= CategoryView.size())
        return;
    const qint32 site = CategoryView[row];
    if (site < 0 || site >= Sites.size())
        return;
    painter->save();
    painter->fillRect(option.rect, SiteStatusColor(Sites[site].period, Sites[site].submitted));
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(option.palette.color(QPalette::Normal,
                                         selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(option);
        frame.backgroundColor = option.palette.color(QPalette::Highlight);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
    }
    painter->restore();
}

QSize SiteRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), SiteRowHeight};
}
