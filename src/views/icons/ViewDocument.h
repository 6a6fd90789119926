#pragma once

#include "folders/ItemList.h"

#include <QObject>
#include <functional>
#include <memory>

// The document a view shows and hands the user's selection to: the window's
// item list, or, while the view stands alone, one of the view's own that lists
// the view's array. The view hears the document's SelectionChanged through it;
// a document the view no longer holds reaches it no more.
class ViewDocument {
public:
    explicit ViewDocument(std::function<void()> selectionChanged);
    ~ViewDocument();
    ViewDocument(const ViewDocument &) = delete;
    ViewDocument &operator=(const ViewDocument &) = delete;

    const std::shared_ptr<ItemList> &Get() const { return mDocument; }
    ItemList *operator->() const { return mDocument.get(); }
    ItemList &operator*() const { return *mDocument; }

    // Nil goes back to a document of the view's own, listing `items`.
    void Set(std::shared_ptr<ItemList> document, const std::shared_ptr<ListedItems> &items);
    // The view took another array: a document of its own lists it.
    void Follow(const std::shared_ptr<ListedItems> &items);

private:
    void listen();

    std::shared_ptr<ItemList> mDocument;
    bool mOwn = true;
    std::unique_ptr<QObject> mContext;
    std::function<void()> mSelectionChanged;
};
