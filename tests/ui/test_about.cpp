/*
 * Drives the about box from a running main window. Each test starts from empty data, opens the
 * main window, clicks Button2 on Form1 and waits until Form3 is exposed. It then checks the box's
 * shape and texts, how the link colours follow the mouse, and what clicking each link does. The
 * fixture keeps the two link labels and the background image label so the tests can move the mouse
 * over them.
 */
#include "global/global.h"
#include "support/mainfixture.h"

#include "global/version.h"
#include "main/About.h"
#include "main/forms.h"
#include "main/main.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>

class AboutBox : public WindowTest {
protected:
    // The asserts stop the test before its body runs if the box never appears or a label is
    // missing, so the test bodies use the three pointers without checking them.
    void SetUp() override {
        WriteData({});
        OpenMainWindow();
        QTest::mouseClick(Control<QPushButton>(Form1, "Button2"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form3));
        home = Form3->findChild<QLabel *>("Label2");
        close = Form3->findChild<QLabel *>("Label3");
        background = Form3->findChild<QLabel *>("Image1");
        ASSERT_TRUE(home && close && background);
    }

    // With no point given, the widget's centre is used. A given point is in the widget's own
    // coordinates and is mapped into Form3 before the move. processEvents lets the enter and leave
    // handling finish before the caller reads the colours.
    void MoveOver(QWidget *widget, QPoint at = {}) {
        // Through the window, so enter events reach the widget under the mouse.
        const QPoint local = at.isNull() ? widget->rect().center() : at;
        QTest::mouseMove(Form3->windowHandle(), widget->mapTo(Form3, local));
        QCoreApplication::processEvents();
    }

    QLabel *home = nullptr;
    QLabel *close = nullptr;
    QLabel *background = nullptr;
};

TEST_F(AboutBox, IsASmallRoundedTranslucentBorderlessWindow) {
    EXPECT_EQ(Form3->size(), QSize(318, 135));
    EXPECT_TRUE(Form3->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_NEAR(Form3->windowOpacity(), 230.0 / 255.0, 0.01);
    const QRegion shape = Form3->mask();
    // The outer corners and points just inside them fall outside the rounded shape, while the
    // centre and points along the edges fall inside it; each failure prints the point.
    const QPoint outside[] = {{0, 0}, {317, 0}, {0, 134}, {317, 134}, {3, 3}, {314, 131}};
    const QPoint inside[] = {{159, 67}, {20, 1}, {1, 20}, {297, 133}, {316, 67}, {8, 8}};
    for (const QPoint &p : outside)
        EXPECT_FALSE(shape.contains(p)) << p.x() << "," << p.y();
    for (const QPoint &p : inside)
        EXPECT_TRUE(shape.contains(p)) << p.x() << "," << p.y();
}

TEST_F(AboutBox, ShowsTheVersionUnderTheName) {
    const QLabel *name = Form3->findChild<QLabel *>("Label1");
    const QLabel *version = Form3->findChild<QLabel *>("VersionLabel");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QString("Version ") + KelvaneVersion());
    EXPECT_TRUE(version->isVisible());
    EXPECT_GE(version->y(), name->geometry().bottom());
    EXPECT_LT(version->geometry().bottom(), home->y());
    EXPECT_GE(version->width(), version->fontMetrics().horizontalAdvance(version->text()));
}

TEST_F(AboutBox, ShowsNameAndHomeAddress) {
    EXPECT_EQ(Form3->findChild<QLabel *>("Label1")->text(), "Kelvane");
    EXPECT_EQ(home->text(), GetLink("home"));
    EXPECT_EQ(close->text(), "Close");
    EXPECT_TRUE(Shows(home, Blue()));
    EXPECT_FALSE(Shows(home, Red));
}

TEST_F(AboutBox, LinksTurnRedUnderTheMouseAndBlueOverTheBackground) {
    MoveOver(home);
    EXPECT_TRUE(Shows(home, Red));
    EXPECT_FALSE(Shows(close, Red));

    MoveOver(close);
    EXPECT_TRUE(Shows(close, Red));
    EXPECT_TRUE(Shows(home, Red)) << "a link stays red until the mouse crosses the background";

    // The point 20,125 of the background image is away from both links, so crossing it turns both
    // back to blue.
    MoveOver(background, {20, 125});
    EXPECT_FALSE(Shows(home, Red));
    EXPECT_FALSE(Shows(close, Red));
    EXPECT_TRUE(Shows(home, Blue()));
    EXPECT_TRUE(Shows(close, Blue()));
}

TEST_F(AboutBox, HomeLinkOpensHomePageAndCloseHidesTheBox) {
    QTest::mouseClick(home, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl(GetLink("home")));
    EXPECT_TRUE(Form3->isVisible());

    MoveOver(close);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_TRUE(Form1->isVisible());

    // Reopening the box shows the close link still red, because the mouse last left the box over
    // that link and never crossed the background.
    QTest::mouseClick(Control<QPushButton>(Form1, "Button2"), Qt::LeftButton);
    EXPECT_TRUE(Form3->isVisible());
    EXPECT_TRUE(Shows(close, Red)) << "shown again as it was left";
}
