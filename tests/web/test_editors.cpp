// Rich-text editors over a hidden text area, with real editor libraries in
// the real engine: Fill types into the editor, so what the editor sends with
// the form is the filled text.

#include "page/formfiller.h"
#include "support/httpserver.h"
#include "support/waiting.h"
#include "support/weblibraries.h"
#include "support/webtest.h"
#include "web/browser.h"

#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

struct EditorPage {
    const char *what;
    const char *path;
    QString library;      // the editor's script, as installed
    const char *area;     // the text area's name
    const char *readData; // the editor's content as the page's script reads it
    const char *undo;     // undo through the editor, or its document where it keeps the edit
    bool changeEvent;     // the editor's own change event follows the fill
    // True once the editor has copied its content into the area (a moment
    // after a change, or only when the form is sent).
    const char *copied;
};

void PrintTo(const EditorPage &page, std::ostream *out) {
    *out << page.what;
}

const QString Jodit = QStringLiteral(KELVANE_NPM_DIR "/jodit");

const EditorPage EditorPages[] = {
    {"editable box (Jodit)", "/editors/jodit.html", Jodit + "/es2021/jodit.min.js", "body",
     "editor.value", "editor.execCommand('undo')", true,
     "document.forms[0].body.value === editor.value"},
    {"frame (Jodit)", "/editors/jodit.html?frame", Jodit + "/es2021/jodit.min.js", "body",
     "editor.value", "editor.execCommand('undo')", true,
     "document.forms[0].body.value === editor.value"},
    {"frame (CKEditor)", "/editors/ckeditor.html", DebianCkeditorDir + "/ckeditor.js",
     "description", "editor.getData().replace(/\\s*\\n\\s*/g, '')",
     // CKEditor's own undo records its keys and commands; its frame's
     // document keeps the edit.
     "editor.document.$.execCommand('undo')", false, "true"},
};

class RichTextEditors : public ::testing::TestWithParam<EditorPage> {
protected:
    static void SetUpTestSuite() {
        view = new QWebEngineView;
        browser = new Browser(view, view);
        server = new HttpServer(QStringLiteral(KELVANE_FIXTURES_DIR "/web"));
        server->addFolder("/jodit", Jodit);
        server->addFolder("/ckeditor", DebianCkeditorDir);
        server->addPage("/sent", "<p>Thank you</p>");
        ASSERT_TRUE(server->listen());
    }
    static void TearDownTestSuite() {
        delete view;
        delete server;
    }
    void SetUp() override {
        ASSERT_TRUE(WebLibraryInstalled(GetParam().library));
        ASSERT_TRUE(loadAndWait(*browser, QUrl(server->url(GetParam().path))));
        ASSERT_TRUE(WaitFor([] { return inPage("window.editorReady === true").toBool(); }, 20000))
            << "the editor library did not start";
    }

    static QVariant inPage(const QString &script) { return evalInPage(view, script); }

    static QWebEngineView *view;
    static Browser *browser;
    static HttpServer *server;
};

QWebEngineView *RichTextEditors::view = nullptr;
Browser *RichTextEditors::browser = nullptr;
HttpServer *RichTextEditors::server = nullptr;

} // namespace

TEST_P(RichTextEditors, FillTypesIntoTheEditorAndTheFormSendsIt) {
    const EditorPage &page = GetParam();
    DocumentSnapshot snapshot = browser->documentNow();
    HtmlDocument *document = snapshot.html();
    ASSERT_TRUE(document);
    ASSERT_EQ(FormCount(*document), 1);
    HtmlForm &form = *GetForm(*document, 0);
    EXPECT_EQ(FormFields(form), QStringLiteral("|title|,|%1|").arg(page.area))
        << "the hidden area is listed, the editor's own controls are not";
    SetField(form, "title", "Notepad");
    SetField(form, page.area, "Lightweight\nPortable & free");
    EXPECT_EQ(browser->applyNow(*document), 2);

    EXPECT_EQ(inPage(page.readData).toString(), "<p>Lightweight</p><p>Portable &amp; free</p>");
    const QStringList heard = inPage("heard").toStringList();
    EXPECT_TRUE(heard.contains(QStringLiteral("change %1").arg(page.area)))
        << heard.join(", ").toStdString();
    if (page.changeEvent)
        EXPECT_TRUE(heard.contains("editor change")) << heard.join(", ").toStdString();
    EXPECT_EQ(inPage("document.forms[0].title.value").toString(), "Notepad");

    ASSERT_TRUE(WaitFor([&] { return inPage(page.copied).toBool(); }, 5000))
        << "the editor copies its content into the area";
    ASSERT_TRUE(loadAndWait(*browser, [] { inPage("document.forms[0].requestSubmit()"); }));
    EXPECT_TRUE(server->sawText("<p>Lightweight</p>")) << "the editor sent the filled text";
    EXPECT_TRUE(server->sawText("Portable")) << server->received.last().toStdString();
}

TEST_P(RichTextEditors, TheEditorsUndoTakesTheFill) {
    const EditorPage &page = GetParam();
    DocumentSnapshot snapshot = browser->documentNow();
    HtmlDocument *document = snapshot.html();
    ASSERT_TRUE(document);
    SetField(*GetForm(*document, 0), page.area, "Lightweight");
    ASSERT_EQ(browser->applyNow(*document), 1);
    ASSERT_EQ(inPage(page.readData).toString(), "<p>Lightweight</p>");
    inPage(page.undo);
    EXPECT_TRUE(
        WaitFor([&] { return !inPage(page.readData).toString().contains("Lightweight"); }, 5000))
        << inPage(page.readData).toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Libraries, RichTextEditors, ::testing::ValuesIn(EditorPages),
                         [](const ::testing::TestParamInfo<EditorPage> &info) {
                             return std::to_string(info.index);
                         });
