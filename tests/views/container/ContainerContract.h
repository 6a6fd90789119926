#pragma once

// What every holder of the managed items promises through
// ObjectsContainerInterface, checked on an empty view the test hands in;
// makeItem gives a new item of the given name.

#include "platform/core/Collection.h"
#include "views/container/ObjectsContainerInterface.h"

#include <functional>

#include <gtest/gtest.h>

inline void CheckContainerContract(ObjectsContainerInterface &view,
                                   const std::function<DraggableObjectRef(const QString &)> &makeItem)
{
    // Empty.
    EXPECT_EQ(view.ObjectsCount(), 0);
    EXPECT_EQ(view.SelCount(), 0);
    EXPECT_TRUE(view.SelObjects().empty());
    EXPECT_FALSE(view.SelectNone());
    EXPECT_FALSE(view.toDictionary(true)->HasKey(QStringLiteral("kObjects")));

    // Appending keeps the array object; the selection is the document's.
    const ObjectArrayRef array = view.Objects();
    auto added = std::make_shared<ObjectArray>(std::vector<DraggableObjectRef>{makeItem(QStringLiteral("one")),
                                                                               makeItem(QStringLiteral("two")),
                                                                               makeItem(QStringLiteral("three"))});
    view.AddObjects(added, false);
    EXPECT_EQ(view.Objects(), array);
    EXPECT_EQ(view.ObjectsCount(), 3);
    view.Document()->SetSelection({array->Items[0]->DragObject, array->Items[2]->DragObject});
    EXPECT_EQ(view.SelCount(), 2);
    const auto selected = view.SelObjects();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], array->Items[0]);
    EXPECT_EQ(selected[1], array->Items[2]);
    EXPECT_TRUE(view.SelectNone());
    EXPECT_FALSE(view.SelectNone());

    // The stored form: items only when asked for, in array order.
    EXPECT_FALSE(view.toDictionary(false)->HasKey(QStringLiteral("kObjects")));
    const auto objects = view.toDictionary(true)->Value(QStringLiteral("kObjects")).As<Collection>();
    ASSERT_TRUE(objects);
    EXPECT_EQ(objects->Count(), 3);

    // Removing the selection; replacing the array by reference.
    view.Document()->Select(array->Items[1]->DragObject);
    view.RemoveSelected();
    EXPECT_EQ(view.ObjectsCount(), 2);
    auto replacement = std::make_shared<ObjectArray>(std::vector<DraggableObjectRef>{makeItem(QStringLiteral("four"))});
    view.SetObjects(replacement);
    EXPECT_EQ(view.Objects(), replacement);
    EXPECT_EQ(&view.Busy(), &replacement->Busy);
    EXPECT_EQ(view.ObjectsCount(), 1);
}
