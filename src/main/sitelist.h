#pragma once

#include "global/global.h"

#include <QColor>
#include <QStyledItemDelegate>

class QListWidget;

// Status colour of one site row: red never submitted, yellow due again,
// green done. `submitted` is a day number, 0 = never; `period` in days.
QColor SiteStatusColor(int period, double submitted);

// Contrast ratio of two colours by their relative luminance, 1 to 21.
double ContrastRatio(const QColor &a, const QColor &b);

// Black or white, whichever reads better on `background`.
QColor ReadableTextColor(const QColor &background);

inline constexpr int SiteRowHeight = 13;

// ShowCategory's view of the main window's site list. During an update, rows
// removed from the end and rows appended reach the list in one batch when the
// update ends, so rebuilding a long list stays quick.
class ListBoxSites : public SiteListControl {
public:
    explicit ListBoxSites(QListWidget *list) : list_(list) {}
    void beginUpdate() override;
    void endUpdate() override;
    int count() const override;
    void deleteAt(int row) override;
    void append(const QString &text) override;

private:
    QListWidget *list_;
    int shown() const;
    void applyRemovals();

    QStringList pending_;
    int kept_ = -1; // rows of the list still kept, -1 when none are removed
    int updateDepth_ = 0;
    bool wereUpdatesEnabled_ = true;
};

// Paints each row in its site's status colour with text that stays readable
// on it; the selection shows as a frame in the highlight colour.
class SiteRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
