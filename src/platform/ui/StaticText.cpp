#include "platform/ui/StaticText.h"

#include "platform/graphics/Graphics.h"
#include "platform/core/Guard.h"
#include "platform/ui/AccessibleLabel.h"
#include "platform/ui/ReadableColors.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

// A class of its own to Qt's meta-objects, so that its accessibility factory
// is asked before Qt's own for a label.
class StaticTextWidget : public QLabel {
    Q_OBJECT

public:
    explicit StaticTextWidget(StaticText *owner) : mOwner(owner)
    {
        // Before the widget is placed: placing it may make its interface.
        AccessibleLabel::Install([](QObject *object) { return dynamic_cast<StaticTextWidget *>(object) != nullptr; });
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setTextFormat(Qt::PlainText);
    }
    void Detach() { mOwner = nullptr; }
    // The label, once it is made: assistive technology may ask while it is
    // being made.
    StaticText *Owner() const { return mMade ? mOwner : nullptr; }
    void Made() { mMade = true; }

protected:
    // The text in the colour that stands out from the background under it:
    // the palette's own, or the one the program chose brought near it.
    void paintEvent(QPaintEvent *) override
    {
        QPalette colours = palette();
        const QColor plain = colours.color(QPalette::WindowText);
        const QColor chosen =
            mOwner && mOwner->mColor ? QColor(mOwner->mColor->Red, mOwner->mColor->Green, mOwner->mColor->Blue) : plain;
        colours.setColor(QPalette::WindowText, ReadableColors::On(colours.color(QPalette::Window), chosen, plain));
        QPainter painter(this);
        const int flags = QStyle::visualAlignment(layoutDirection(), alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
        const bool elided = mOwner && mOwner->mElided && !wordWrap();
        const QString shown =
            elided ? fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width()) : text();
        style()->drawItemText(&painter, contentsRect(), flags, colours, true, shown, QPalette::WindowText);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        bool accepted = false;
        const QPoint p = event->position().toPoint();
        if (mOwner)
            Guard::Run([&] { accepted = mOwner->MouseDown(p.x(), p.y()); });
        mPressed = accepted;
        event->setAccepted(accepted);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!mOwner || !mPressed)
            return;
        mPressed = false;
        const QPoint p = event->position().toPoint();
        Guard::Run([&] { mOwner->MouseUp(p.x(), p.y()); });
    }
    void enterEvent(QEnterEvent *) override
    {
        if (mOwner)
            Guard::Run([this] { mOwner->MouseEnter(); });
    }

private:
    StaticText *mOwner;
    bool mMade = false;
    bool mPressed = false;
};

StaticText::StaticText(ControlHolder holder) : RectControl(holder, new StaticTextWidget(this))
{
    static_cast<StaticTextWidget &>(Widget()).Made();
    applyStyle();
}

StaticText *StaticText::FromWidget(QObject *widget)
{
    const auto *label = dynamic_cast<StaticTextWidget *>(widget);
    return label ? label->Owner() : nullptr;
}

QString StaticText::Text() const
{
    return mText;
}

void StaticText::SetText(const QString &text)
{
    const bool changed = text != mText;
    mText = text;
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static_cast<QLabel &>(Widget()).setText(shown);
    FitText();
    if (changed)
        tellChange();
}

// The name is the text, and Qt's label tells each change of it. An announced
// label's message goes with its text.
void StaticText::tellChange()
{
    if (!mAnnounced)
        return;
    if (mText.isEmpty())
        mNotice.clear();
    else
        Announce(mText);
}

// Qt's bridge to AT-SPI drops an alert; a notification that shows is spoken
// by a screen reader as it comes, which is what the user must hear. A program
// in the background keeps its news to itself: a screen reader speaks any
// program's notification over the one the user works in.
void StaticText::Announce(const QString &text)
{
    mNotice = text;
    if (text.isEmpty() || !QAccessible::isActive() || !QApplication::activeWindow())
        return;
    auto *label = dynamic_cast<AccessibleLabel *>(QAccessible::queryAccessibleInterface(&Widget()));
    if (!label)
        return;
    QAccessibleEvent shown(label->Notice(), QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void StaticText::SetTextSize(int points)
{
    mTextSize = points;
    applyStyle();
}

void StaticText::SetTextFont(const QString &name)
{
    mTextFont = name;
    applyStyle();
}

void StaticText::SetTextColor(const Color &color)
{
    mColor = color;
    applyStyle();
}

void StaticText::SetUnderline(bool value)
{
    mUnderline = value;
    applyStyle();
}

void StaticText::SetBold(bool value)
{
    mBold = value;
    applyStyle();
}

void StaticText::SetMultiline(bool value)
{
    static_cast<QLabel &>(Widget()).setWordWrap(value);
    FitText();
}

void StaticText::SetTextAlign(TextAlign align)
{
    const Qt::Alignment across = align == TextAlign::Right ? Qt::AlignRight
        : align == TextAlign::Center                       ? Qt::AlignHCenter
                                                           : Qt::AlignLeft;
    auto &label = static_cast<QLabel &>(Widget());
    label.setAlignment(across | (label.alignment() & Qt::AlignVertical_Mask));
}

void StaticText::SetMouseCursor(MouseCursor cursor)
{
    mCursor = cursor;
    Widget().setCursor(cursor == MouseCursor::FingerPointer ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void StaticText::applyStyle()
{
    QWidget &label = Widget();
    label.setFont(Graphics::ResolveFont(mTextFont, mTextSize, mBold, false, mUnderline));
    label.update();
}

void StaticText::SetElided(bool value)
{
    mElided = value;
    // Told to whatever checks that labels show their whole text.
    Widget().setProperty("elidesText", value);
    Widget().update();
    FitText();
}

int StaticText::TextWidthNeeded() const
{
    // A label that wraps its text takes its lines from its width; one that
    // elides it, its shown part.
    const auto &label = static_cast<const QLabel &>(Widget());
    return label.wordWrap() || mElided || mText.isEmpty() ? 0 : label.sizeHint().width();
}

// The meta-object of the label widget, which Qt generates.
#include <StaticText.moc>
