/*
 * Turns clicks of a Qt button into Action. The default and cancel keys are shortcuts owned by the
 * button that call Push, which clicks the widget, so keys and mouse take the same path.
 */
#include "platform/ui/PushButton.h"

#include "platform/core/Guard.h"

#include <QPushButton>
#include <QShortcut>

PushButton::PushButton(ControlHolder holder) : RectControl(holder, new QPushButton)
{
    auto &button = static_cast<QPushButton &>(Widget());
    button.setFocusPolicy(Qt::NoFocus);
    QObject::connect(&button, &QPushButton::clicked, &button, [this] {
        // Action may release the last reference to this button; it stays alive until the call
        // ends.
        const auto keep = weak_from_this().lock();
        Guard::Run([this] { Action(); });
    });
}

QString PushButton::Caption() const
{
    return static_cast<const QPushButton &>(Widget()).text();
}

void PushButton::SetCaption(const QString &caption)
{
    static_cast<QPushButton &>(Widget()).setText(caption);
}

void PushButton::SetDefault(bool value)
{
    mDefault = value;
    auto &button = static_cast<QPushButton &>(Widget());
    // Outside a dialog Qt gives the default button no key; the window gets one.
    button.setDefault(value);
    // Old shortcuts go first: two on the same key would be ambiguous, and Qt would then activate
    // neither. Deleting null is harmless, so the first call needs no test.
    delete mReturn;
    delete mEnter;
    mReturn = mEnter = nullptr;
    if (!value)
        return;
    mReturn = new QShortcut(QKeySequence(Qt::Key_Return), &button, [this] { Push(); });
    // The keypad's Enter is a key of its own to Qt.
    mEnter = new QShortcut(QKeySequence(Qt::Key_Enter), &button, [this] { Push(); });
}

void PushButton::SetCancel(bool value)
{
    mCancel = value;
    delete mEscape;
    mEscape = nullptr;
    if (value)
        mEscape = new QShortcut(QKeySequence(Qt::Key_Escape), &Widget(), [this] { Push(); });
}

void PushButton::Action()
{
    if (mHandler)
        mHandler();
}

void PushButton::Push()
{
    auto &button = static_cast<QPushButton &>(Widget());
    // A hidden or disabled button ignores Push, also when the program calls it.
    if (button.isEnabled() && button.isVisible())
        button.click();
}
