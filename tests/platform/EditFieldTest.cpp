#include "platform/ui/EditField.h"
#include "platform/ui/Window.h"
#include "support/AccessibleTree.h"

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

namespace {
// Everything assistive technology can read of the field's text: what the
// text and value changes carried and what its interface answers when asked.
QStringList toldOf(QAccessibleInterface *iface, const AccessibleTree::Events &events)
{
    QStringList told;
    for (const AccessibleTree::Events::Event &e : events.All)
        told << e.carried;
    told << iface->text(QAccessible::Value) << iface->text(QAccessible::Name) << iface->text(QAccessible::Description);
    if (QAccessibleTextInterface *text = iface->textInterface()) {
        const int count = text->characterCount();
        told << text->text(0, count);
        for (int offset = 0; offset < count; ++offset) {
            int start = 0;
            int end = 0;
            told << text->textAtOffset(offset, QAccessible::CharBoundary, &start, &end);
        }
        int start = 0;
        int end = 0;
        told << text->textAtOffset(0, QAccessible::LineBoundary, &start, &end);
    }
    return told;
}

// Types "secret", asks the field, empties it by keys, types it again and
// empties it by a new text: the ways Qt's line edit sends its text along.
QStringList toldWhileTypingSecret(bool masked)
{
    Window w;
    auto field = RectControl::Make<EditField>(&w);
    field->SetBounds(10, 10, 200, 22);
    AccessibleTree::Events events;
    field->SetPassword(masked);
    QWidget &edit = field->Widget();
    QAccessibleInterface *iface = AccessibleTree::Of(edit);
    EXPECT_EQ(bool(iface->state().passwordEdit), masked);

    QTest::keyClicks(&edit, QStringLiteral("secret"));
    QStringList told = toldOf(iface, events);
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClicks(&edit, QStringLiteral("secret"));
    told << toldOf(iface, events);
    field->SetText(QString());
    told << toldOf(iface, events);
    return told;
}
}

TEST(EditField, AMaskedFieldTellsAssistiveTechnologyNoneOfItsText)
{
    const QStringList masked = toldWhileTypingSecret(true);
    for (const QString &text : masked)
        for (const QChar letter : QStringLiteral("secrt"))
            EXPECT_FALSE(text.contains(letter)) << "told \"" << text.toStdString() << "\"";
    // Bullets, one per character, still say that something was typed.
    EXPECT_TRUE(masked.contains(QString(6, QChar(0x25CF))));

    // Unmasked, the same field does tell its text: the checks above can fail.
    const QStringList plain = toldWhileTypingSecret(false);
    EXPECT_TRUE(plain.contains(QStringLiteral("secret")));
    EXPECT_TRUE(plain.contains(QStringLiteral("s")));
}
