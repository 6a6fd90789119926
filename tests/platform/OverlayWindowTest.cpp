/*
 * Checks the overlay window: what is drawn on its surface, where it lies, and that it can be
 * closed twice. Its position is tested in three settings: on the test platform, inside a host
 * window where windows cannot be placed freely, and on a real X server. For the last, the test
 * starts its own program again under xvfb-run and judges that run by its exit code and output.
 */
#include "platform/graphics/Graphics.h"
#include "platform/ui/OverlayWindow.h"
#include "platform/ui/RectControl.h"
#include "platform/ui/Window.h"
#include "support/Seams.h"
#include "support/XServerProcess.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
PictureRef square(int size, Color colour)
{
    auto p = Picture::Create(size, size);
    p->Graphics().ForeColor = colour;
    p->Graphics().FillRect(0, 0, size, size);
    return p;
}
}

TEST(OverlayWindow, DrawsClearsMovesAndClosesOnce)
{
    OverlayWindow overlay;
    // Create gives 0 on success and -1 on failure. A width of zero fails, and so does a second
    // call while the overlay exists.
    EXPECT_EQ(overlay.Create(0, 0, 0, 10), -1);
    ASSERT_EQ(overlay.Create(30, 40, 20, 10), 0);
    EXPECT_EQ(overlay.Create(30, 40, 20, 10), -1);
    QWidget *widget = overlay.WidgetForTesting();
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowTransparentForInput));
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(widget->pos(), QPoint(30, 40));
    overlay.Show();
    EXPECT_TRUE(overlay.Visible());

    overlay.DrawPicture(square(20, Color::FromRGB(255, 0, 0)), 0, 0, 20, 10, 0.45);
    EXPECT_NEAR(qAlpha(overlay.Surface().pixel(5, 5)), 115, 1);   // 45 % of 255
    // Clears x from 10 to 14 and y from 2 to 5. The pixel at (12, 3) lies inside; (9, 3) is the
    // last column to the left and must keep its colour.
    overlay.ClearRect(10, 2, 5, 4);
    EXPECT_EQ(qAlpha(overlay.Surface().pixel(12, 3)), 0);
    EXPECT_NEAR(qAlpha(overlay.Surface().pixel(9, 3)), 115, 1);

    overlay.SetLeft(50);
    overlay.SetTop(60);
    EXPECT_EQ(widget->pos(), QPoint(50, 60));
    overlay.Close();
    overlay.Close();
    EXPECT_FALSE(overlay.IsCreated());
    EXPECT_FALSE(overlay.Visible());
}

TEST(OverlayWindow, WhereWindowsCannotBePlacedItLiesInsideTheHostsContent)
{
    // 0 makes the platform count as one where windows cannot be placed; the -1 at the end takes
    // that setting back for later tests.
    Window::SetCanPlaceWindowsForTesting(0);
    Window host;
    host.SetBounds(QRect(100, 100, 300, 200));
    host.Show();
    OverlayWindow overlay;
    const QPoint content = WindowContent(host).mapToGlobal(QPoint(0, 0));
    // Create takes screen coordinates even here. The overlay becomes a child of the host's
    // content, so the content's origin is taken off and the widget lies at (20, 30).
    ASSERT_EQ(overlay.Create(content.x() + 20, content.y() + 30, 40, 40, &host), 0);
    QWidget *widget = overlay.WidgetForTesting();
    EXPECT_EQ(widget->parentWidget(), &WindowContent(host));
    EXPECT_EQ(widget->pos(), QPoint(20, 30));
    overlay.SetLeft(content.x() - 500);   // beyond the window: at its edge
    overlay.SetTop(content.y() + 1000);
    // Left is held at 0, and top at 160, the content's height of 200 less the overlay's 40. Left()
    // still tells the position asked for, not the one held at the edge.
    EXPECT_EQ(widget->pos(), QPoint(0, 200 - 40));
    EXPECT_EQ(overlay.Left(), content.x() - 500);
    overlay.Close();
    Window::SetCanPlaceWindowsForTesting(-1);
}

// On a real X server (Xvfb) the window system places the overlay where it is asked to.
TEST(OverlayWindow, ShowsAtItsScreenPositionOnAnXServer)
{
    // The branch taken by the second run, which the variable marks. It does the real checks and
    // returns, so it does not start a third run.
    if (qEnvironmentVariableIsSet("SHADEBOX_OVERLAY_ON_X")) {
        OverlayWindow overlay;
        ASSERT_EQ(overlay.Create(123, 77, 40, 30), 0);
        overlay.DrawPicture(square(40, Color::FromRGB(0, 0, 255)), 0, 0, 40, 30, 0.45);
        overlay.Show();
        overlay.Flush();
        QWidget *widget = overlay.WidgetForTesting();
        // The window system shows and moves windows in its own time, so the position is waited
        // for.
        ASSERT_TRUE(
            RunLoopUntil([&] { return widget->isVisible() && widget->mapToGlobal(QPoint()) == QPoint(123, 77); }));
        overlay.SetLeft(200);
        ASSERT_TRUE(RunLoopUntil([&] { return widget->mapToGlobal(QPoint()) == QPoint(200, 77); }));
        EXPECT_FALSE(QApplication::activeWindow() == widget);
        return;
    }
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed: the overlay's placement on an X server is not checked";
    QProcess run;
    QProcessEnvironment env = XcbEnvironment();
    env.insert(QStringLiteral("SHADEBOX_OVERLAY_ON_X"), QStringLiteral("1"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // With -a, xvfb-run picks a free display number, so several runs do not collide. The filter
    // limits the second run to this one test.
    run.start(xvfb,
              {QStringLiteral("-a"), QCoreApplication::applicationFilePath(),
               QStringLiteral("--gtest_filter=OverlayWindow.ShowsAtItsScreenPositionOnAnXServer")});
    ASSERT_TRUE(run.waitForFinished(120000));
    const QByteArray output = run.readAll();
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    // The exit code alone is not enough: a filter that matches no test also ends with 0.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}
