// A real drag of a file from another process onto the canvas, under Xvfb.
//
// The visible test runs this program again inside xvfb-run on the xcb platform
// (the disabled test DragSmoke.DISABLED_Target). That one shows the drag pane,
// starts a third copy as the drag's source (DragSmoke.DISABLED_Source: a window
// that drags the file when pressed) and has xdotool press, move and release the
// pointer from the source onto the canvas.

#include "CanvasFixtures.h"
#include "support/Seams.h"
#include "support/XServerProcess.h"

#include <QDir>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {
const char *const kSourceFileVariable = "SHADEBOX_DRAG_SOURCE_FILE";
const QRect kSourceFrame(20, 100, 200, 200);

QStringList runOnly(const QString &test)
{
    return {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=DragSmoke.") + test};
}

// Drags the file named in the environment when pressed.
class SourceWidget : public QWidget {
public:
    QString path;
    bool done = false;

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *drag = new QDrag(this);
        auto *data = new QMimeData;
        data->setUrls({QUrl::fromLocalFile(path)});
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction);
        std::printf("source: drag ended with action %d\n", int(action));
        std::fflush(stdout);
        done = true;
    }
};
}

TEST(DragSmoke, ARealDragOfAFileReachesTheCanvasUnderXvfb)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xvfbRun.isEmpty() || xdotool.isEmpty())
        GTEST_SKIP() << "needs xvfb-run and xdotool (scripts/setup.sh installs both); "
                     << (xvfbRun.isEmpty() ? "xvfb-run" : "xdotool") << " was not found";
    QProcess target;
    target.setProcessEnvironment(XcbEnvironment());
    target.setProcessChannelMode(QProcess::MergedChannels);
    target.start(xvfbRun,
                 QStringList{QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                             QCoreApplication::applicationFilePath()}
                     + runOnly(QStringLiteral("DISABLED_Target")));
    ASSERT_TRUE(target.waitForFinished(90000)) << "the drag under Xvfb did not end";
    const QString output = QString::fromLocal8Bit(target.readAll());
    EXPECT_EQ(target.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

TEST(DragSmoke, DISABLED_Target)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("dragged.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    DragPane pane(QRect(400, 100, 500, 500));
    pane.window.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.window.Widget()));

    QProcess source;
    QProcessEnvironment env = XcbEnvironment();
    env.insert(QString::fromLatin1(kSourceFileVariable), path);
    source.setProcessEnvironment(env);
    source.setProcessChannelMode(QProcess::MergedChannels);
    source.start(QCoreApplication::applicationFilePath(), runOnly(QStringLiteral("DISABLED_Source")));
    QByteArray sourceOutput;
    ASSERT_TRUE(RunLoopUntil(
        [&] {
            sourceOutput += source.readAll();
            return sourceOutput.contains("source: ready");
        },
        20000))
        << sourceOutput.toStdString();

    // Press on the source, then move in steps onto the canvas and let go there.
    const QPoint from = kSourceFrame.center();
    const QPoint to(pane.canvas->AbsoluteLeft() + 150, pane.canvas->AbsoluteTop() + 120);
    QStringList moves{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                      QStringLiteral("sleep"),     QStringLiteral("0.3"),     QStringLiteral("mousedown"),
                      QStringLiteral("1")};
    for (int i = 1; i <= 8; ++i) {
        const QPoint p = from + (to - from) * i / 8;
        moves << QStringLiteral("sleep") << QStringLiteral("0.15") << QStringLiteral("mousemove")
              << QString::number(p.x()) << QString::number(p.y());
    }
    moves << QStringLiteral("sleep") << QStringLiteral("0.4") << QStringLiteral("mouseup") << QStringLiteral("1");
    QProcess pointer;
    pointer.start(QStringLiteral("xdotool"), moves);
    const bool dropped = RunLoopUntil([&] { return !pane.canvas->dropped.isEmpty(); }, 20000);
    sourceOutput += source.readAll();
    source.kill();
    pointer.waitForFinished(5000);
    ASSERT_TRUE(dropped) << "events: " << pane.canvas->events.join(QStringLiteral("; ")).toStdString()
                         << "\nsource: " << sourceOutput.toStdString();

    EXPECT_EQ(pane.canvas->dropped, QStringList{QStringLiteral("dragged.txt")});
    EXPECT_TRUE(pane.canvas->events.contains(QStringLiteral("tracking 1")));   // dropped before the leave
    EXPECT_FALSE(pane.canvas->mHandled);
    EXPECT_FALSE(pane.canvas->HasFocus);
    pane.window.Close();
}

TEST(DragSmoke, DISABLED_Source)
{
    SourceWidget widget;
    widget.path = qEnvironmentVariable(kSourceFileVariable);
    ASSERT_FALSE(widget.path.isEmpty());
    widget.setGeometry(kSourceFrame);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    std::printf("source: ready\n");
    std::fflush(stdout);
    ASSERT_TRUE(RunLoopUntil([&] { return widget.done; }, 30000));
    // The drag's data is asked for after the drag has ended here: stay until
    // the target is done with it and ends this process.
    RunLoopFor(10000);
}
