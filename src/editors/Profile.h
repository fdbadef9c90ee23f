#pragma once

#include "editors/editmode.h"
#include "global/changes.h"
#include "global/types.h"

#include <QDialog>
#include <QString>

namespace Ui {
class TForm6;
}
class QLabel;

// Profile editor: checks what the user typed and hands the profile to its
// owner (saveRequested), which applies it and closes the editor, or refuses
// it (Refuse) and leaves it open. The five Additional captions rename the
// Additional variables.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    explicit TForm6(QWidget *parent = nullptr);
    ~TForm6() override;

    // Adding: every box empty except the three address boxes, which read
    // "http://". Editing: the boxes hold the profile.
    void Load(EditMode mode, const TStringprofile &profile = {});
    // The owner could not apply the profile: says why and shows the box at
    // fault; the editor stays open.
    void Refuse(const ProfileChange &change);

    void Button1Click(); // Save
    void Button2Click(); // Cancel
    void AdditionalCaptionClick(QLabel *caption);

signals:
    // Save, with input the profiles file can keep.
    void saveRequested(EditMode mode, const TStringprofile &profile);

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
    void ClearBoxes();
    // Adding: the name tab, the name box enabled and focused. Editing: the
    // details tab, the name box locked (a profile's name names its log).
    void SetNameEditable(bool editable);
    void ShowProfile(const TStringprofile &profile);
    TStringprofile ProfileFromBoxes() const;
    void ShowNameTab();
    void ShowBox(QWidget *box);
    void ShowBoxOf(QString TStringprofile::*field);
    bool NameIsUsable(const QString &name);
    bool FitsDataFile(const TStringprofile &profile);
    QList<QLabel *> AdditionalCaptions() const;
    void SetCaptionsBold(QLabel *hovered);

    EditMode mode_ = EditMode::Add;
};
