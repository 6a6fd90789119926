#pragma once

#include <QString>
#include <functional>
#include <vector>

class Window;

// One button of a message dialog.
struct MessageDialogButton {
    QString Caption;
    bool Visible = true;
    bool Default = false;   // answers Return
    bool Cancel = false;    // answers Escape
};

// A modal alert with a message, an explanation and up to three buttons: the
// action button (shown, default), the cancel button and the alternate action
// button (both hidden until made visible).
class MessageDialog {
public:
    enum class Icon { Note, Caution, Stop, Question };
    enum class Answer { Action, Cancel, Alternate };

    MessageDialog();

    QString Title;
    QString Message;
    QString Explanation;
    Icon IconKind = Icon::Note;
    MessageDialogButton ActionButton;
    MessageDialogButton CancelButton;
    MessageDialogButton AlternateActionButton;

    // Application-modal; returns the button that closed the dialog. Closing the
    // dialog any other way answers as Escape does (the cancel button when one is
    // shown, else the action button), and so does a quit request (QuitRequest),
    // which closes the dialog or has it not shown at all.
    Answer ShowModal();
    // Window-modal over the given window (a sheet); nil behaves like ShowModal.
    Answer ShowModalWithin(Window *parent);

    // Tests script the answers: while a responder is installed no dialog is shown;
    // the responder receives each dialog and answers it.
    using Responder = std::function<Answer(const MessageDialog &)>;
    static void SetResponderForTesting(Responder responder);   // empty: real dialogs
    // What the answer to Return or Escape would be for this dialog.
    Answer DefaultAnswer() const;
    Answer EscapeAnswer() const;

private:
    Answer run(Window *parent);
};

// A message with a single OK button (the framework's MsgBox); waits until it is
// dismissed.
void MsgBox(const QString &text);
