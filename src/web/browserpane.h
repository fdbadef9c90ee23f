#pragma once

#include <QWidget>

class Browser;
class QWebEngineView;
namespace Ui {
class BrowserPane;
}

// The small browser shared by the main window and the Form Parser: toolbar,
// optional address box, the visible browser, status label and progress bar.
class BrowserPane : public QWidget {
    Q_OBJECT
public:
    explicit BrowserPane(QWidget *parent = nullptr);
    ~BrowserPane() override;

    Browser *browser() const { return browser_; }
    QWebEngineView *view() const;
    // The Form Parser shows its own address row instead.
    void setAddressVisible(bool visible);
    // Top-level address seen at the last navigate-complete.
    QString lasturl() const { return lasturl_; }
    // Replaces the status label's text.
    void ShowStatus(const QString &text);
    // A standing offer beside the status, kept while pages load until it is
    // replaced; empty takes it away.
    void ShowOffer(const QString &text);

    void SpeedButton1Click(); // Home
    void SpeedButton2Click(); // Back
    void SpeedButton3Click(); // Next
    void SpeedButton4Click(); // Reload
    void SpeedButton5Click(); // Stop
    void SpeedButton8Click(); // Clear Cache

signals:
    // Emitted for the top level and each frame, before status and progress
    // change, so that automation runs first.
    void documentComplete(bool topLevel, const QString &frameName);
    void navigateComplete(const QString &url);
    // The address changed within the document; nothing was loaded.
    void addressChanged(const QString &url);

private:
    void setIcons();
    void WebBrowser1BeforeNavigate2();
    void WebBrowser1NavigateComplete2(const QString &url);
    void AddressChangedInPlace(const QString &url);
    void LoadRefused(const QString &reason);
    void HideProgress();
    void WebBrowser1DocumentComplete(bool topLevel, const QString &frameName, bool nameKnown);
    void WebBrowser1CommandStateChange(int command, bool enable);

    Ui::BrowserPane *ui;
    Browser *browser_;
    QString lasturl_;
};
