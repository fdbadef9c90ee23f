#include "test_commands_support.h"

#include <QDir>
#include <QMouseEvent>

namespace {

class ProfileEditorTest : public EditorsTest {
protected:
    // Two sites, profiles Ann and Bob; Ann is selected and has submitted both.
    void StartWithAnn() {
        Start({MakeSite("One", "http://one.example/"), MakeSite("Two", "http://two.example/")},
              {MakeProfile("Ann"), MakeProfile("Bob")}, 0, 0);
        for (TStringsite &s : Sites)
            s.submitted = 45000;
        WriteLog("log/Ann");
        Form1->ComboBox2Change();
        ASSERT_EQ(Sites[0].submitted, 45000);
    }

    void AddNamed(const QString &name) {
        Click(main()->Button4);
        profile()->Edit19->setText(name);
        Click(profile()->Button1);
    }

    static void MoveMouseOver(QWidget *widget) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }

    QStringList ProfileBox() const {
        QStringList names;
        for (int i = 0; i < main()->ComboBox2->count(); ++i)
            names.append(main()->ComboBox2->itemText(i));
        return names;
    }
};

TEST_F(ProfileEditorTest, AddCreatesTheLogSelectsTheProfileAndShowsEverySiteNeverSubmitted) {
    StartWithAnn();
    Click(main()->Button4);
    EXPECT_EQ(Form6->windowTitle(), "Add Profile");
    EXPECT_EQ(profile()->PageControl1->currentWidget(), profile()->TabSheet1);
    EXPECT_TRUE(profile()->Edit19->isEnabled());
    EXPECT_FALSE(MainWindowEnabled());
    profile()->Edit19->setText("Cy");
    profile()->Edit1->setText("Cyril");
    Click(profile()->Button1);

    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join(";").toStdString();
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_TRUE(MainWindowEnabled());
    ASSERT_EQ(Profiles.size(), 3);
    EXPECT_EQ(Profiles[2].profilename, "Cy");
    EXPECT_EQ(Profiles[2].firstname, "Cyril");
    EXPECT_EQ(Profiles[2].url, "http://");
    EXPECT_EQ(ProfileBox(), (QStringList{"Ann", "Bob", "Cy"}));
    EXPECT_EQ(main()->ComboBox2->currentIndex(), 2);
    const QString log = LogOf("Cy");
    EXPECT_TRUE(log.contains("one.example=0")) << log.toStdString();
    EXPECT_TRUE(log.contains("two.example=0")) << log.toStdString();
    for (const TStringsite &s : Sites)
        EXPECT_EQ(s.submitted, 0) << s.name.toStdString();
    EXPECT_TRUE(LogOf("Ann").contains("one.example=45000")) << "other logs are untouched";
}

TEST_F(ProfileEditorTest, SaveRefusesNamesItCannotKeep) {
    struct Case {
        QString name;
        QString message; // start of the message
    };
    const Case cases[] = {
        {"", "Empty Profile Name"},
        {"Ann", "Profile Name Already Exists"},
        {"../escape", "Profile name cannot contain"},
        {"a/b", "Profile name cannot contain"},
        {"a\\b", "Profile name cannot contain"},
        {"tab\tname", "Profile name cannot contain"},
        {QString(31, QChar('n')), "Profile name is too long"},
    };
    StartWithAnn();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        reporter.clear();
        Click(main()->Button4);
        profile()->PageControl1->setCurrentWidget(profile()->TabSheet3);
        profile()->Edit19->setText(c.name);
        Click(profile()->Button1);
        ASSERT_EQ(reporter.entries.size(), 1);
        EXPECT_TRUE(reporter.entries[0].text.startsWith(c.message))
            << reporter.entries[0].text.toStdString();
        EXPECT_TRUE(Form6->isVisible());
        EXPECT_EQ(profile()->PageControl1->currentWidget(), profile()->TabSheet1);
        EXPECT_EQ(Profiles.size(), 2);
        Click(profile()->Button2);
    }
    EXPECT_EQ(QDir("log").entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::AllDirs).size(), 2);
    EXPECT_FALSE(QFile::exists("escape.txt"));
}

// Profiles named "中" and "文" would both read back as "?" and share one log:
// Save names the field and the character, on the field's own tab.
TEST_F(ProfileEditorTest, TextTheCodePageCannotHoldIsRefused) {
    const struct {
        const char *box;
        const char *caption;
    } cases[] = {{"Edit19", "Profile Name"}, {"Edit5", "City"}, {"Memo4", "Long Description"}};
    StartWithAnn();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        Click(main()->Button4);
        profile()->Edit19->setText("Plain");
        QWidget *box = Form6->findChild<QWidget *>(c.box);
        const QString text = QString::fromUtf8("ok \u6587");
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            edit->setText(text);
        else
            qobject_cast<QPlainTextEdit *>(box)->setPlainText(text);
        profile()->PageControl1->setCurrentWidget(profile()->TabSheet3);
        reporter.clear();
        Click(profile()->Button1);
        ASSERT_EQ(reporter.entries.size(), 1);
        EXPECT_TRUE(reporter.entries[0].text.startsWith(
            QString(c.caption) + QString::fromUtf8(" holds \"\u6587\" (U+6587)")))
            << reporter.entries[0].text.toStdString();
        EXPECT_TRUE(Form6->isVisible());
        EXPECT_TRUE(profile()->PageControl1->currentWidget()->isAncestorOf(box));
        EXPECT_EQ(Profiles.size(), 2);
        Click(profile()->Button2);
    }
    EXPECT_EQ(QDir("log").entryList(QDir::Files).size(), 2);
}

TEST_F(ProfileEditorTest, SameNameInOtherCaseIsAnotherProfile) {
    StartWithAnn();
    AddNamed("ANN");
    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join(";").toStdString();
    EXPECT_EQ(ProfileBox(), (QStringList{"Ann", "Bob", "ANN"}));
    EXPECT_TRUE(QFile::exists("log/ANN.txt"));
}

TEST_F(ProfileEditorTest, EditKeepsThePlaceAndTheLog) {
    StartWithAnn();
    main()->ComboBox2->setCurrentIndex(1);
    const QString bobLog = LogOf("Bob");
    Click(main()->Button5);
    EXPECT_EQ(Form6->windowTitle(), "Edit Profile");
    EXPECT_EQ(profile()->PageControl1->currentWidget(), profile()->TabSheet2);
    EXPECT_FALSE(profile()->Edit19->isEnabled());
    EXPECT_EQ(profile()->Edit19->text(), "Bob");
    EXPECT_EQ(profile()->Edit1->text(), "Bob first");
    EXPECT_EQ(profile()->Edit4->text(), "bob@example.org");
    profile()->Edit13->setText("Bob's site");
    profile()->Memo4->setPlainText("line one\nline two");
    Click(profile()->Button1);

    EXPECT_TRUE(reporter.entries.isEmpty()) << reporter.texts().join(";").toStdString();
    EXPECT_EQ(Profiles[1].title, "Bob's site");
    EXPECT_EQ(Profiles[1].longdesc, "line one\nline two");
    EXPECT_EQ(Profiles[1].firstname, "Bob first");
    EXPECT_EQ(ProfileBox(), (QStringList{"Ann", "Bob"}));
    EXPECT_EQ(main()->ComboBox2->currentIndex(), 1);
    EXPECT_EQ(LogOf("Bob"), bobLog);
}

TEST_F(ProfileEditorTest, EditToAnotherProfilesNameIsRefused) {
    StartWithAnn();
    main()->ComboBox2->setCurrentIndex(1);
    Click(main()->Button5);
    profile()->Edit19->setText("Ann");
    Click(profile()->Button1);
    EXPECT_EQ(reporter.texts(), QStringList{"Profile name Already Exists"});
    EXPECT_EQ(Profiles[1].profilename, "Bob");
    EXPECT_TRUE(Form6->isVisible());
}

TEST_F(ProfileEditorTest, RenameIsKeptAfterCancelAndBackAtTheNextStart) {
    StartWithAnn();
    Click(main()->Button4);
    reporter.promptAnswers = {QString(), QString(21, QChar('x')), QString("Nickname")};
    Click(profile()->Label21);
    EXPECT_EQ(reporter.prompts.first(), "Change Variable Name|New Variable Name|Additional1");
    EXPECT_EQ(reporter.prompts.size(), 3) << "empty and 21 characters are asked again";
    EXPECT_EQ(profile()->Label21->text(), "Nickname:");
    EXPECT_EQ(Form5->AdditionalCaption(1), "Nickname");
    Click(profile()->Button2);
    EXPECT_EQ(IniFile().ReadString("additional", "additional1", ""), "Nickname");
    EXPECT_EQ(IniFile().ReadString("additional", "additional5", ""), "Additional5");

    Restart();
    EXPECT_EQ(profile()->Label21->text(), "Nickname:");
    EXPECT_EQ(profile()->Label22->text(), "Additional2:");
    EXPECT_EQ(Form5->AdditionalCaption(1), "Nickname");
}

TEST_F(ProfileEditorTest, CancelledPromptKeepsTheName) {
    StartWithAnn();
    Click(main()->Button4);
    Click(profile()->Label31);
    EXPECT_EQ(profile()->Label31->text(), "Additional5:");
    EXPECT_EQ(Form5->AdditionalCaption(5), "Additional5");
}

TEST_F(ProfileEditorTest, CaptionsTurnBoldUnderTheMouseAndBackOverTheTab) {
    StartWithAnn();
    Click(main()->Button4);
    profile()->PageControl1->setCurrentWidget(profile()->TabSheet4);
    EXPECT_EQ(profile()->Label21->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(profile()->Label21->toolTip(), "Click to Edit Variable Name");
    EXPECT_FALSE(profile()->Label21->font().bold());
    MoveMouseOver(profile()->Label21);
    MoveMouseOver(profile()->Label30);
    EXPECT_TRUE(profile()->Label21->font().bold()) << "leaving a caption keeps it bold";
    EXPECT_TRUE(profile()->Label30->font().bold());
    EXPECT_FALSE(profile()->Label22->font().bold());
    MoveMouseOver(profile()->TabSheet4);
    for (QLabel *caption : {profile()->Label21, profile()->Label22, profile()->Label28,
                            profile()->Label30, profile()->Label31})
        EXPECT_FALSE(caption->font().bold()) << caption->objectName().toStdString();
}

TEST_F(ProfileEditorTest, CountersFollowTheirBoxes) {
    StartWithAnn();
    Click(main()->Button4);
    QTest::keyClicks(profile()->Memo5, "abcde");
    EXPECT_EQ(profile()->Label32->text(), "(5/1020 chars)");
    profile()->Memo6->setPlainText("a\nb");
    EXPECT_EQ(profile()->Label33->text(), "(4/1020 chars)");
    profile()->Memo3->setPlainText("ab\ncd");
    EXPECT_EQ(profile()->Label26->text(), "6 Character(s)");
    profile()->Memo4->setPlainText(QString(10300, QChar('z')));
    EXPECT_EQ(profile()->Label27->text(), "10300 Character(s)");
}

TEST_F(ProfileEditorTest, TypingIsHeldToWhatTheRecordStores) {
    struct Case {
        const char *box;
        int limit;
    };
    const Case cases[] = {
        {"Edit19", 30}, {"Edit8", 10}, {"Edit23", 32}, {"Edit27", 64}, {"Edit1", 50}};
    StartWithAnn();
    Click(main()->Button4);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        auto *box = Form6->findChild<QLineEdit *>(c.box);
        ASSERT_NE(box, nullptr);
        profile()->PageControl1->setCurrentWidget(box->parentWidget());
        box->clear();
        QTest::keyClicks(box, QString(c.limit + 5, QChar('k')));
        EXPECT_EQ(box->text().size(), c.limit);
    }
    profile()->Memo1->setPlainText(QString(254, QChar('a')));
    profile()->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClick(profile()->Memo1, Qt::Key_Return);
    EXPECT_EQ(profile()->Memo1->toPlainText().size(), 254) << "a line break needs two";
}

TEST_F(ProfileEditorTest, OnlyTheFifthAdditionalBoxSelectsAllOnASingleClick) {
    StartWithAnn();
    Click(main()->Button4);
    profile()->PageControl1->setCurrentWidget(profile()->TabSheet4);
    profile()->Memo5->setPlainText("fourth text");
    profile()->Memo6->setPlainText("fifth text");
    QTest::mouseClick(profile()->Memo6->viewport(), Qt::LeftButton);
    EXPECT_EQ(profile()->Memo6->textCursor().selectedText(), "fifth text");
    QTest::mouseClick(profile()->Memo5->viewport(), Qt::LeftButton);
    EXPECT_FALSE(profile()->Memo5->textCursor().hasSelection());
    QTest::mouseDClick(profile()->Memo5->viewport(), Qt::LeftButton);
    EXPECT_EQ(profile()->Memo5->textCursor().selectedText(), "fourth text");
}

TEST_F(ProfileEditorTest, UnwritableSettingsAreReportedAndTheEditorClosesAnyway) {
    StartWithAnn();
    Click(main()->Button4);
    SetSettingsPath(dir.file("missing/folder/kelvane.ini"));
    Click(profile()->Button2);
    EXPECT_FALSE(Form6->isVisible());
    ASSERT_EQ(reporter.entries.size(), 1);
    EXPECT_EQ(reporter.entries[0].kind, ReportKind::Error);
    EXPECT_TRUE(reporter.entries[0].text.startsWith("Cannot save configuration setting. "))
        << reporter.entries[0].text.toStdString();
}

} // namespace
