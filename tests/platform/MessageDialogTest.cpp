// What a real message dialog shows of its texts: a name of 255 bytes or a
// long path holds no place where a line may break, and the dialog's label cut
// it at its edge; it wraps inside the dialog instead, and reads as it was.

#include "platform/ui/MessageDialog.h"
#include "support/Seams.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QtMath>
#include <algorithm>
#include <gtest/gtest.h>

namespace {
// The widest line of the label's text, laid out as the label wraps it at its
// width.
int widestLine(const QLabel &label)
{
    QTextLayout layout(label.text(), label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label.contentsRect().width());
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return qCeil(widest);
}

// What the dialog showed: its labels' texts as read, and why any of them, or
// the dialog, did not fit.
struct Shown {
    QStringList texts;
    QStringList cut;
};

Shown show(MessageDialog &dialog)
{
    Shown shown;
    QTimer::singleShot(50, [&shown] {
        if (!RunLoopUntil([] { return QApplication::activeModalWidget() != nullptr; }))
            return;
        QWidget *box = QApplication::activeModalWidget();
        const QRect screen = box->screen()->availableGeometry();
        if (box->width() > screen.width())
            shown.cut << QStringLiteral("the dialog is %1 pixels wide").arg(box->width());
        for (const QLabel *label : box->findChildren<QLabel *>()) {
            if (!label->isVisible() || label->text().isEmpty() || !label->pixmap().isNull())
                continue;
            shown.texts << QString(label->text()).remove(QChar(0x200B));
            const int widest = widestLine(*label);
            if (widest > label->contentsRect().width())
                shown.cut << QStringLiteral("a line of %1 pixels in a label of %2")
                                 .arg(widest)
                                 .arg(label->contentsRect().width());
        }
        box->close();
    });
    dialog.ShowModal();
    return shown;
}
}

TEST(MessageDialogTest, ATextWithNoPlaceToBreakWrapsInsideTheDialogAndReadsAsItWas)
{
    const QString name = QString(251, QLatin1Char('W')) + QStringLiteral(".txt");
    const QString accented = QString(120, QChar(0x00E9)) + QString(60, QLatin1Char('e')) + QChar(0x0301)
        + QString(40, QChar(0xD83D)).replace(QChar(0xD83D), QStringLiteral("\U0001F600"));
    const struct {
        const char *what;
        QString message;
        QString explanation;
    } cases[] = {
        {"a name of 255 bytes",
         QStringLiteral("Sorry, cannot hide the item \u201C%1\u201D because its name is too long to take the leading "
                        "dot.")
             .arg(name),
         QStringLiteral("A name holds at most 255 bytes, and hiding adds one.")},
        {"a long path in the explanation", QStringLiteral("Data file is invalid or corrupted."),
         QStringLiteral("/home/someone/") + QString(40, QLatin1Char('d')) + QLatin1Char('/') + name},
        {"accented letters, combining marks and pairs", accented, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        MessageDialog dialog;
        dialog.Message = c.message;
        dialog.Explanation = c.explanation;
        const Shown shown = show(dialog);
        EXPECT_TRUE(shown.cut.isEmpty()) << shown.cut.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(shown.texts.contains(c.message)) << shown.texts.join(QLatin1Char('|')).toStdString();
        if (!c.explanation.isEmpty()) {
            EXPECT_TRUE(shown.texts.contains(c.explanation));
        }
    }
}
