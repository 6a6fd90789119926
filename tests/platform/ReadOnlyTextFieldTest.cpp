/*
 * Puts marked-up text into a read-only field and checks that the tags come back as plain
 * characters and that typing leaves them alone, then sets a long text and checks that the view
 * stays at its top.
 */
#include "platform/ui/ReadOnlyTextField.h"

#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

TEST(ReadOnlyTextField, ShowsTextAsItIsAndTypingChangesNothing)
{
    auto field = RectControl::Make<ReadOnlyTextField>();
    field->SetBounds(0, 0, 200, 80);
    const QString text = QStringLiteral("<b>bold?</b> &amp; <a href=\"x\">link</a>\nsecond line");
    field->SetText(text);
    auto &editor = static_cast<QPlainTextEdit &>(field->Widget());
    EXPECT_TRUE(editor.isReadOnly());
    EXPECT_EQ(editor.toPlainText(), text);
    editor.show();
    QTest::keyClicks(&editor, "typed");
    EXPECT_EQ(field->Text(), text);
    EXPECT_EQ(editor.toPlainText(), text);

    QString many;
    for (int i = 0; i < 100; ++i)
        many += QStringLiteral("line\n");
    // A hundred lines cannot fit into 80 pixels of height, so the scroll range must be above zero.
    field->SetText(many);
    EXPECT_GT(field->ScrollMaximum(), 0);
    EXPECT_EQ(field->ScrollPosition(), 0);
}
