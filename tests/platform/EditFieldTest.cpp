#include "platform/ui/EditField.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Types into the field, selects everything and asks for a copy and a cut.
QString copiedOut(EditField &field, const QString &typed)
{
    QApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClicks(&field.Widget(), typed);
    QTest::keyClick(&field.Widget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field.Widget(), Qt::Key_C, Qt::ControlModifier);
    const QString afterCopy = QApplication::clipboard()->text();
    QTest::keyClick(&field.Widget(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), afterCopy);
    return afterCopy;
}
}

TEST(EditField, AMaskedFieldHidesItsTextAndLetsNothingBeCopiedOut)
{
    Window w;
    auto masked = RectControl::Make<EditField>(&w);
    masked->SetBounds(10, 10, 200, 22);
    masked->SetPassword(true);
    EXPECT_TRUE(masked->Password());
    auto &edit = static_cast<QLineEdit &>(masked->Widget());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Password);
    EXPECT_TRUE(edit.inputMethodHints() & Qt::ImhSensitiveData);
    EXPECT_EQ(edit.contextMenuPolicy(), Qt::NoContextMenu);

    QTest::keyClicks(&edit, QStringLiteral("s3cret"));
    EXPECT_EQ(masked->Text(), QStringLiteral("s3cret"));
    EXPECT_FALSE(edit.displayText().contains(QLatin1String("s3cret")));
    masked->SetText(QString());
    EXPECT_EQ(copiedOut(*masked, QStringLiteral("s3cret")), QStringLiteral("before"));

    // The same field unmasked does copy: the check above can fail.
    auto plain = RectControl::Make<EditField>(&w);
    EXPECT_FALSE(plain->Password());
    EXPECT_EQ(copiedOut(*plain, QStringLiteral("shown")), QStringLiteral("shown"));
}

TEST(EditField, TextAndFocus)
{
    Window w;
    auto first = RectControl::Make<EditField>(&w);
    auto second = RectControl::Make<EditField>(&w);
    first->SetText(QStringLiteral(" with spaces "));
    EXPECT_EQ(first->Text(), QStringLiteral(" with spaces "));
    second->SetFocus();
    EXPECT_TRUE(second->HasFocus());
    EXPECT_FALSE(first->HasFocus());
    first->SetFocus();
    EXPECT_TRUE(first->HasFocus());
}
