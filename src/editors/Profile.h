#pragma once

#include "global/types.h"

#include <QDialog>
#include <QString>

namespace Ui {
class TForm6;
}
class QLabel;

// Profile editor; its caption ("Add Profile" / "Edit Profile") is its mode.
// The five Additional captions rename the Additional variables.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget *parent = nullptr);
    ~TForm6() override;

    // Every box empty except the three address boxes, which read "http://".
    void ClearBoxes();
    void ShowProfile(const TStringprofile &profile);
    TStringprofile ProfileFromBoxes() const;
    // Adding: the name tab, the name box enabled and focused. Editing: the
    // details tab, the name box locked (a profile's name names its log).
    void SetNameEditable(bool editable);

    void Button1Click(); // Save
    void Button2Click(); // Cancel
    void AdditionalCaptionClick(QLabel *caption);

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Ui::TForm6 *ui;

    void FormCreate();
    void FitTabsToWidth();
    void WriteDisplayNames();
    void ConnectControls();
    void ShowNameTab();
    void ShowBox(QWidget *box);
    bool FitsCodePage();
    bool NameIsUsable(const QString &name);
    bool AddProfile(const TStringprofile &profile);
    bool ReplaceProfile(const TStringprofile &profile);
    QList<QLabel *> AdditionalCaptions() const;
    void SetCaptionsBold(QLabel *hovered);
};
