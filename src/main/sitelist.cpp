/*
 * Colours the main window's site rows by submission status and keeps their text readable.
 * SiteStatusColor picks the row colour; ReadableTextColor then chooses black or white by contrast
 * ratio, and SiteRowDelegate paints both for each row. ListBoxSites batches list changes made
 * during an update: rows deleted from the end and rows appended are held back, then applied in one
 * pass when the outermost update ends.
 */
#include "main/sitelist.h"

#include "global/clock.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>
#include <algorithm>
#include <cmath>

QColor SiteStatusColor(int period, double submitted) {
    if (submitted == 0)
        return QColor(255, 0, 0);
    if (period == 0)
        return QColor(0, 255, 0);
    // trunc drops the time-of-day fraction. Example: period 30, submitted 45000.7, today 45030
    // gives 30 days elapsed, so the row is yellow; at 45029 it stays green.
    const double elapsed = Today() - std::trunc(submitted);
    return elapsed >= period ? QColor(255, 255, 0) : QColor(0, 255, 0);
}

namespace {
double Luminance(const QColor &colour) {
    const auto linear = [](double c) {
        // Converts each sRGB channel from 0 to 1 into linear light before weighting. Pure red
        // (1,0,0) gives a luminance of 0.2126.
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}
} // namespace

double ContrastRatio(const QColor &a, const QColor &b) {
    // minmax makes the argument order irrelevant. Black against red: (0.2126+0.05)/0.05 ≈ 5.25,
    // while white gives 1.05/0.2626 ≈ 4.0.
    const auto [dark, light] = std::minmax({Luminance(a), Luminance(b)});
    return (light + 0.05) / (dark + 0.05);
}

QColor ReadableTextColor(const QColor &background) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // A tie goes to black; red, green and yellow rows all get black text.
    return ContrastRatio(black, background) >= ContrastRatio(white, background) ? black : white;
}

void ListBoxSites::beginUpdate() {
    // Only the outermost begin saves the list's repaint state and turns repainting off; nested
    // begins only deepen the count.
    if (updateDepth_++ == 0) {
        wereUpdatesEnabled_ = list_->updatesEnabled();
        list_->setUpdatesEnabled(false);
    }
}

void ListBoxSites::endUpdate() {
    // An end without a begin is ignored, and inner ends only count down. Tail removals are applied
    // before appends, because kept_ counts rows already in the list.
    if (updateDepth_ == 0 || --updateDepth_ > 0)
        return;
    applyRemovals();
    list_->addItems(pending_);
    pending_.clear();
    list_->setUpdatesEnabled(wereUpdatesEnabled_);
}

int ListBoxSites::shown() const {
    // While a tail cut is pending, only the first kept_ rows still count as shown.
    return kept_ >= 0 ? kept_ : list_->count();
}

void ListBoxSites::applyRemovals() {
    if (kept_ < 0)
        return;
    // Example: 10 rows with kept_ 4 removes rows 4 to 9 in a single call.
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
        // Any other row is removed at once, after applying the pending tail cut so row numbers
        // match the list.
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
    // CategoryView maps a row to its index in Sites; a row with no valid site is left unpainted.
    if (row < 0 || row >= CategoryView.size())
        return;
    const qint32 site = CategoryView[row];
    if (site < 0 || site >= Sites.size())
        return;
    painter->save();
    const QColor status = SiteStatusColor(Sites[site].period, Sites[site].submitted);
    painter->fillRect(option.rect, status);
    if (option.state & QStyle::State_Selected) {
        // The text colour cannot mark the selection: on pure red only dark text
        // stays readable.
        painter->setPen(QPen(option.palette.color(QPalette::Normal, QPalette::Highlight), 2));
        // The 2-pixel pen is inset by one pixel so the whole frame stays inside the row and is not
        // clipped by its neighbours.
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
    }
    painter->setPen(ReadableTextColor(status));
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data(Qt::DisplayRole).toString());
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect frame;
        frame.QStyleOption::operator=(option);
        frame.backgroundColor = option.palette.color(QPalette::Highlight);
        const QWidget *widget = option.widget;
        // The focus frame is drawn in the widget's style, or the application's style when the
        // option names no widget.
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, painter, widget);
    }
    painter->restore();
}

QSize SiteRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    // Every row has the same fixed height, whatever its font; only the width comes from the base
    // class.
    return {QStyledItemDelegate::sizeHint(option, index).width(), SiteRowHeight};
}
