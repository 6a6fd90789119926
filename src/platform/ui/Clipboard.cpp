/*
 * Copies the clipboard's text at construction, so Text can lag behind the desktop, while
 * TextAvailable asks the desktop afresh and SetText updates both.
 */
#include "platform/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

Clipboard::Clipboard() : mText(QGuiApplication::clipboard()->text()) {}

bool Clipboard::TextAvailable() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

QString Clipboard::Text() const
{
    return mText;
}

void Clipboard::SetText(const QString &text)
{
    mText = text;
    QGuiApplication::clipboard()->setText(text);
}

void Clipboard::Close()
{
    mClosed = true;
}
