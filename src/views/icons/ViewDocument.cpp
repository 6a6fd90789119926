/*
 * Holds either a document handed in or one of its own, and passes on the selection changes of the
 * one it holds. Set swaps documents and listens anew; Follow changes the listed array only while
 * the document is its own.
 */
#include "views/icons/ViewDocument.h"

ViewDocument::ViewDocument(std::function<void()> selectionChanged)
    : mDocument(std::make_shared<ItemList>()), mSelectionChanged(std::move(selectionChanged))
{
    listen();
}

ViewDocument::~ViewDocument() = default;

void ViewDocument::Set(std::shared_ptr<ItemList> document, const std::shared_ptr<ListedItems> &items)
{
    if (document == mDocument)
        return;
    // Read before the move below empties the pointer.
    mOwn = !document;
    mDocument = document ? std::move(document) : std::make_shared<ItemList>();
    Follow(items);
    listen();
}

void ViewDocument::Follow(const std::shared_ptr<ListedItems> &items)
{
    if (mOwn)
        mDocument->SetItems(items);
}

void ViewDocument::listen()
{
    // Destroying the former context cuts its connection to the former document.
    mContext = std::make_unique<QObject>();
    QObject::connect(mDocument.get(), &ItemList::SelectionChanged, mContext.get(), [this] { mSelectionChanged(); });
}
