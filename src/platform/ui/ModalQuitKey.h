#pragma once

#include <QObject>

// Ctrl+Q pressed in a modal alert, chooser or dialog. Qt delivers no menu
// shortcut to a window that a modal one blocks, so the Quit item never sees
// it there: installed on the application while its event loop runs, this
// takes the key in any modal window as a quit request (QuitRequest::Ask),
// which closes the alert as by its cancel answer, and quits as the Quit item
// does. Outside a modal window the key goes its usual way, to the menu.
//
// A long command's slices hold the key presses back (TimeSlices): while the
// object lives, each of their turns looks whether the keys are held
// (HeldQuitKeys) while the program is the active one, and takes them as the
// same request, which stops the command at its next slice.
class ModalQuitKey : public QObject {
public:
    ModalQuitKey();
    ~ModalQuitKey() override;
    ModalQuitKey(const ModalQuitKey &) = delete;
    ModalQuitKey &operator=(const ModalQuitKey &) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
