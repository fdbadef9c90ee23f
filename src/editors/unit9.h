#pragma once

#include <QDialog>
#include <QString>

namespace Ui {
class TForm9;
}

// A site's field and value lists as a two-column table, edited on behalf of
// the site editor (which hides while the table is open).
class TForm9 : public QDialog {
    Q_OBJECT
public:
    explicit TForm9(QWidget *parent = nullptr);
    ~TForm9() override;

    // Row (from 1) of the cell most recently selected in this run; 0 = none.
    static int LastSelectedRow;

    // One row per field item, with the value item of the same place. A row
    // whose value is empty shows the suggestion of the same place, in grey
    // italics, until it is taken.
    void Fill(const QString &fields, const QString &values, const QStringList &suggestions = {});

    void BitBtn1Click(); // Save
    void BitBtn2Click(); // Delete
    void BitBtn3Click(); // Cancel
    void BitBtn4Click(); // Take All Suggestions
    // Puts the row's suggestion into its empty value; row counted from 0.
    void TakeSuggestion(int row);
    void ValueListEditor1SelectCell(int row, int column);
    void DeleteRow(int row); // row counted from 1

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    Ui::TForm9 *ui;

    void Clear();
    void SetButtonIcons();
    void AppendRow(const QString &key, const QString &value, const QString &suggestion = {});
    void EnsureBlankRow();
    QStringList Column(int column) const;

    bool blankRow_ = false; // the table shows its one blank row
    bool quiet_ = false;    // rows are being rebuilt: selections are not the user's
};
