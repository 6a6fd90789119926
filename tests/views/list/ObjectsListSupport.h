#pragma once

#include "ListTestSupport.h"

#include "views/list/ObjectsList.h"

#include <functional>
#include <set>

// The list view as the main window sets it up ("Name" and "Status" columns,
// striped rows), noting the changes it reports and vetoing the items in Keep.
class RecordingList : public ObjectsList {
public:
    using ObjectsList::ObjectsList;
    using ObjectsList::Event_DrawButton;
    using ObjectsList::Event_RowIcon;
    std::vector<bool> Changes;
    std::set<DraggableObject *> Keep;
    std::function<void()> OnChange;   // run as each change is reported

    static std::shared_ptr<RecordingList> Make(int width = 300, int height = 300)
    {
        auto list = RectControl::Make<RecordingList>();
        list->SetBounds(0, 0, width, height);
        list->SetColumnCount(2);
        list->SetHeading(0, QStringLiteral("Name"));
        list->SetHeading(1, QStringLiteral("Status"));
        list->SetColumnWidths(QStringLiteral("75%,25%"));
        list->Striped = true;
        list->Widget().show();
        return list;
    }

    // The names of the rows, top to bottom.
    QStringList Rows() const
    {
        QStringList rows;
        for (int r = 0; r < ListCount(); ++r)
            rows << Cell(r, 0);
        return rows;
    }

protected:
    void Event_ObjectsChange(bool itemsChanged) override
    {
        Changes.push_back(itemsChanged);
        if (OnChange)
            OnChange();
    }
    bool Event_CancelRemove(const DraggableObjectRef &item) override { return Keep.count(item.get()) > 0; }
};

// An item array of fake items named by the texts; a name ending in "-" is hidden.
inline ObjectArrayRef itemsNamed(const QStringList &names)
{
    auto array = std::make_shared<ObjectArray>();
    for (const QString &name : names) {
        const bool hidden = name.endsWith(QLatin1Char('-'));
        array->Items.push_back(makeItem(hidden ? name.chopped(1) : name, !hidden));
    }
    for (std::size_t i = 0; i < array->Items.size(); ++i)
        array->Items[i]->Index = int(i);
    return array;
}

inline ObjectArrayRef arrayOf(std::vector<DraggableObjectRef> items)
{
    return std::make_shared<ObjectArray>(std::move(items));
}

inline std::shared_ptr<RowItem> fake(const ObjectArrayRef &array, int index)
{
    return std::static_pointer_cast<RowItem>(array->Items[std::size_t(index)]);
}
