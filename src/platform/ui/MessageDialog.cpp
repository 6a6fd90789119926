#include "platform/ui/MessageDialog.h"

#include "platform/core/QuitRequest.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
MessageDialog::Responder &responder_()
{
    static MessageDialog::Responder r;
    return r;
}

// A name of up to 255 bytes, or a path, may hold no place where a line can
// break, and the label would cut it at its edge: a zero-width space after
// every few characters of such a run lets it wrap there, and shows nothing.
// None goes inside a character (between the halves of a pair or before a
// combining mark).
QString breakable(const QString &text)
{
    constexpr int kLongestRun = 24;
    QString out;
    out.reserve(text.size() + text.size() / kLongestRun);
    int run = 0;
    for (const QChar c : text) {
        if (c.isSpace() || c == QChar(0x200B))
            run = 0;
        else if (run >= kLongestRun && !c.isLowSurrogate() && !c.isMark()) {
            out += QChar(0x200B);
            run = 0;
        }
        out += c;
        if (!c.isSpace())
            ++run;
    }
    return out;
}

QMessageBox::Icon toQt(MessageDialog::Icon icon)
{
    switch (icon) {
    case MessageDialog::Icon::Caution: return QMessageBox::Warning;
    case MessageDialog::Icon::Stop: return QMessageBox::Critical;
    case MessageDialog::Icon::Question: return QMessageBox::Question;
    case MessageDialog::Icon::Note: break;
    }
    return QMessageBox::Information;
}
}

MessageDialog::MessageDialog()
{
    ActionButton.Caption = QStringLiteral("OK");
    ActionButton.Default = true;
    CancelButton.Caption = QStringLiteral("Cancel");
    CancelButton.Visible = false;
    AlternateActionButton.Caption = QStringLiteral("Don't Save");
    AlternateActionButton.Visible = false;
}

void MessageDialog::SetResponderForTesting(Responder responder)
{
    responder_() = std::move(responder);
}

MessageDialog::Answer MessageDialog::DefaultAnswer() const
{
    if (CancelButton.Visible && CancelButton.Default)
        return Answer::Cancel;
    if (AlternateActionButton.Visible && AlternateActionButton.Default)
        return Answer::Alternate;
    return Answer::Action;
}

MessageDialog::Answer MessageDialog::EscapeAnswer() const
{
    if (CancelButton.Visible)
        return Answer::Cancel;
    if (AlternateActionButton.Visible && AlternateActionButton.Cancel)
        return Answer::Alternate;
    return Answer::Action;
}

MessageDialog::Answer MessageDialog::ShowModal()
{
    return run(nullptr);
}

MessageDialog::Answer MessageDialog::ShowModalWithin(Window *parent)
{
    return run(parent);
}

MessageDialog::Answer MessageDialog::run(Window *parent)
{
    if (responder_())
        return responder_()(*this);
    // Asked to quit, the program asks nothing more: the answer is Escape's.
    if (QuitRequest::Asked())
        return EscapeAnswer();

    QMessageBox box(parent ? parent->Widget() : QApplication::activeWindow());
    if (parent)
        box.setWindowModality(Qt::WindowModal);
    box.setIcon(toQt(IconKind));
    box.setWindowTitle(Title.isEmpty() ? QApplication::applicationDisplayName() : Title);
    box.setText(breakable(Message));
    box.setInformativeText(breakable(Explanation));

    struct Made {
        QPushButton *button;
        Answer answer;
    };
    std::vector<Made> made;
    auto add = [&](const MessageDialogButton &button, Answer answer, QMessageBox::ButtonRole role) {
        if (!button.Visible)
            return;
        made.push_back({box.addButton(button.Caption, role), answer});
    };
    add(ActionButton, Answer::Action, QMessageBox::AcceptRole);
    add(AlternateActionButton, Answer::Alternate, QMessageBox::DestructiveRole);
    add(CancelButton, Answer::Cancel, QMessageBox::RejectRole);

    const Answer onReturn = DefaultAnswer();
    const Answer onEscape = EscapeAnswer();
    for (const Made &m : made) {
        if (m.answer == onReturn)
            box.setDefaultButton(m.button);
        if (m.answer == onEscape)
            box.setEscapeButton(m.button);
    }
    {
        // No button is clicked: the answer is Escape's, below.
        const QuitRequest::NestedLoop open([&box] { box.reject(); });
        box.exec();
    }
    for (const Made &m : made)
        if (box.clickedButton() == m.button)
            return m.answer;
    return onEscape;
}

void MsgBox(const QString &text)
{
    MessageDialog d;
    d.Message = text;
    d.ShowModal();
}
