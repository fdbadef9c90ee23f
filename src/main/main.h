#pragma once

#include "editors/editmode.h"
#include "global/types.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

namespace Ui {
class TForm1;
}
class Browser;
class BrowserPane;
class SiteListControl;
class WindowLock;
enum class DataFile;
enum class RowChange;
struct HtmlDocument;
enum class WriteScope;
struct FieldFocus;

// The main window: colour-coded site list of one category, Info panel,
// profile box, automation options, skins and the browser pane.
//
// Control names (objectName == member of Ui::TForm1):
//   Button1 "Help", Button2 "About", Button3 "Make Money!"
//   BitBtn1..BitBtn6 square buttons: Go to Site, Previous Site, Next Site,
//     Fill, Fill Login Info, Mark as Done; BitBtn7 / BitBtn8 small up / down
//   CheckBox1 "Auto Fill", CheckBox2 "Auto Login", CheckBox3 "Fill Choices"
//   ComboBox1 skins, ComboBox2 profiles (Button4/5/6 Add/Edit/Delete),
//   ComboBox3 categories
//   ListBox1 sites, Label1 count, Button7/8/9 site Add/Edit/Delete,
//   Info panel: Edit1 "Site No:", Edit2 "Name:", Memo1 "URL:", Edit3 "Submitted:"
//   Button10 "Save", Button11 "Back Up", Button12 "Restore"
//   BrowserPane1: the browser pane
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Row selected in the site list, -1 when none.
    int SelectedRow() const;
    // Index in Sites of the selected row's site, -1 when none.
    int SelectedSite() const;
    // Entry selected in the profile box (= index in Profiles), -1 when none.
    int SelectedProfile() const;
    // Tells the browser and the Form Parser what to list, as the "Fill
    // choices" box says.
    void ApplyFillChoices();

    // Connects the editors, made after this window: it locks itself while
    // one is open and applies what they hand back.
    void AttachEditors();

    void ShowSiteInfo(int row);
    void ClearSiteInfo();
    void UpdateSiteCount(); // "N Site(s)"
    void ComboBox2Change(); // profile box change: ReadLog + repaint
    BrowserPane *browserPane() const;
    // The site list as ShowCategory fills it.
    SiteListControl &SiteList();

    void ComboBox1Change(); // skins box: apply the chosen skin
    void ComboBox3Change(); // category box: rebuild the list, clear the Info panel
    void ListBox1Click();   // show the selected row's details
    void Button1Click();    // Help
    void Button2Click();    // About
    void Button3Click();    // Make Money!

    // Submission workflow (main_workflow.cpp).
    void BitBtn1Click(); // Go to Site
    void BitBtn2Click(); // Previous Site
    void BitBtn3Click(); // Next Site
    void BitBtn4Click(); // Fill
    void BitBtn5Click(); // Fill Login Info
    void BitBtn6Click(); // Mark as Done
    void BitBtn7Click(); // move selection up
    void BitBtn8Click(); // move selection down
    void ListBox1DblClick();
    void DocumentComplete(bool topLevel); // automation before the pane's status

    // Site and profile commands (main_commands.cpp).
    void Button4Click();  // profile Add
    void Button5Click();  // profile Edit
    void Button6Click();  // profile Delete
    void Button7Click();  // site Add
    void Button8Click();  // site Edit
    void Button9Click();  // site Delete
    void Button10Click(); // Save
    void Button11Click(); // Back Up
    void Button12Click(); // Restore

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Ui::TForm1 *ui;

    void FormCreate();
    void ConnectControls();
    void RestoreSettings();
    void LoadSkins(int storedSkin);
    void FillProfileBox();
    void SaveSettings();

    // The profile box's entries, in order (one per profile).
    QStringList ProfileNames() const;
    // The category box's choice.
    int ShownCategory() const;
    // The site list's rows, kept in step with CategoryView by the data layer.
    void AppendSiteRow(const QString &name);
    void RenameSiteRow(int row, const QString &name);
    void RemoveSiteRow(int row);
    // The profile box: a new entry, selected without the change handling.
    void AddProfileEntry(const QString &name);
    void RenameProfileEntry(int index, const QString &name);
    // The profile box rebuilt from Profiles, keeping the selected position.
    void ReloadProfileBox();
    // What the editors hand back, applied through the data layer.
    void ApplySite(EditMode mode, const TStringsite &site);
    void ApplyProfile(EditMode mode, const TStringprofile &profile);
    void ShowRowChange(int row, RowChange change, const QString &name);
    void BackUp(DataFile file);
    void Restore(DataFile file);

    // Submission workflow helpers (main_workflow.cpp).
    Browser &browser() const;
    void SetWorkflowKeys();
    void FillWrote(int load, const FieldFocus &focus);
    void OfferMarkAsDone(int sentFromLoad);
    void StepRow(int delta, bool navigate);
    void BindShownSite();
    bool MayFillWithProfile(const HtmlDocument &document, const TStringsite &site, WriteScope scope,
                            bool automatic);
    void FillFromProfile(WriteScope scope, bool automatic);
    void FillLoginInfo(WriteScope scope, bool automatic);
    void RunAutomation(WriteScope scope);
    // Keeps login data typed for a site in its record (found by its
    // addresses and field names), and in the site the current page was opened for.
    void StoreLogin(const TStringsite &site, const QString &username, const QString &password);

    std::unique_ptr<SiteListControl> siteList_;
    WindowLock *lock_;
    // The site shown when the current page's load started: every fill works
    // for it, whatever the list has become since.
    std::optional<TStringsite> shownSite_;
    int askedLoad_ = -1;  // page load for which Auto Login last opened the dialog
    int filledLoad_ = -1; // page load a profile's fill last wrote into
    // The document (by its token) for which Fill last asked whether to fill a
    // page of another domain, and the answer.
    std::pair<QString, bool> otherDomainAnswer_;
    bool closed_ = false;
};
