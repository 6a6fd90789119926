// Fills the list view with view items over the records of real files, sorts it
// by each column and rebuilds it after a selection change; beside it, fills a
// plain Qt table view with the same texts, sorts it by each column and
// rebuilds it. One ratio for each: fill, sort by Name, rebuild (budget 3 each).
//
//   bench_list_fill [count]   (default 10000)

#include "BenchSupport.h"
#include "folders/ManagedFolder.h"
#include "platform/ui/Beep.h"
#include "views/icons/ObjectArray.h"
#include "views/list/ObjectsList.h"

#include <QApplication>
#include <QFile>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {
ObjectArrayRef makeItems(const QString &folder, int count)
{
    auto array = std::make_shared<ObjectArray>();
    for (int i = 0; i < count; ++i) {
        // Every tenth file hidden, so the status column has two values.
        const QString name = QStringLiteral("%1file-%2.txt")
                                 .arg(i % 10 == 0 ? "." : "")
                                 .arg((i * 7919) % count, 5, 10, QLatin1Char('0'));
        const QString path = folder + QLatin1Char('/') + name;
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot create the files");
        f.write("x");
        f.close();
        auto item = std::make_shared<DraggableObject>(std::make_shared<ManagedFolder>(FolderItem::FromPath(path)));
        item->Index = i;
        array->Items.push_back(item);
    }
    return array;
}

std::shared_ptr<ObjectsList> makeList()
{
    auto list = RectControl::Make<ObjectsList>();
    list->SetBounds(0, 0, 422, 420);
    const DictionaryRef columns = ManagedFolder(FolderItemRef()).ListData();
    list->SetColumnCount(columns->Count());
    for (int c = 0; c < columns->Count(); ++c)
        list->SetHeading(c, columns->Key(c).StringValue());
    list->SetColumnWidths(QStringLiteral("75%,25%"));
    list->Striped = true;
    return list;
}

// Reads the texts of the rows the list shows, as its first paint does: the
// list asks its items for the texts of a row when the row is first shown.
void readShownRows(ObjectsList &list)
{
    const int shown = (list.Height() - list.HeadingHeight()) / list.DefaultRowHeight() + 1;
    const int last = std::min(list.ListCount(), list.ScrollPosition() + shown);
    for (int r = list.ScrollPosition(); r < last; ++r)
        for (int c = 0; c < list.ColumnCount(); ++c)
            list.Cell(r, c);
}
}

int main(int argc, char **argv)
{
    Bench::StartLikeTheProgram();
    QApplication app(argc, argv);
    Beep::SetHandlerForTesting([] {});
    const int count = Bench::CountArgument(argc, argv, 10000);
    QTemporaryDir dir;
    if (!dir.isValid() || count <= 0)
        return 1;
    const ObjectArrayRef items = makeItems(dir.path(), count);
    const auto list = makeList();

    const double fill = Bench::Timed([&] {
        list->SetObjects(items);
        readShownRows(*list);
    });
    std::vector<double> sorts;
    for (int c = 0; c < list->ColumnCount(); ++c) {
        list->SetSortedColumn(c);
        sorts.push_back(Bench::Timed([&] {
            list->Sort();
            readShownRows(*list);
        }));
    }
    list->SetListIndex(count / 2);
    const double rebuild = Bench::Timed([&] {
        list->Refresh();
        readShownRows(*list);
    });
    if (list->ListCount() != count || list->SelCount() != 1)
        throw std::runtime_error("the list lost rows or its selection");
    // Every item chosen elsewhere (the icon view's Select All): the list's
    // rows follow the document.
    const double selectAll = Bench::Timed([&] {
        list->Document()->SelectAll();
        readShownRows(*list);
    });
    if (list->SelCount() != count)
        throw std::runtime_error("the list did not show the whole selection");

    // The plain table is filled with the list's texts, read beforehand:
    // reading them makes the texts of every row, which the list itself leaves
    // to the rows it shows, so the table's fill times the table alone.
    auto texts = std::vector<std::vector<QString>>(std::size_t(count));
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < list->ColumnCount(); ++c)
            texts[std::size_t(r)].push_back(list->Cell(r, c));
        if (texts[std::size_t(r)].front().isEmpty())
            throw std::runtime_error("a row of the list has no name");
    }

    QStandardItemModel model(0, list->ColumnCount());
    QTableView table;
    table.setModel(&model);
    const auto fillTable = [&] {
        for (int r = 0; r < count; ++r) {
            QList<QStandardItem *> row;
            for (int c = 0; c < list->ColumnCount(); ++c)
                row << new QStandardItem(texts[std::size_t(r)][std::size_t(c)]);
            model.appendRow(row);
        }
    };
    const double plainFill = Bench::Timed(fillTable);
    std::vector<double> plainSorts;
    for (int c = 0; c < list->ColumnCount(); ++c)
        plainSorts.push_back(Bench::Timed([&] { table.sortByColumn(c, Qt::AscendingOrder); }));
    // The plain table's rebuild: its rows dropped, made again and sorted by
    // the column the list is sorted by.
    table.selectRow(count / 2);
    const double plainRebuild = Bench::Timed([&] {
        model.removeRows(0, model.rowCount());
        fillTable();
        table.sortByColumn(list->ColumnCount() - 1, Qt::AscendingOrder);
    });

    const double plainSelectAll = Bench::Timed([&] { table.selectAll(); });

    std::printf("items: %d over real files\n", count);
    std::printf("list view, first fill:              %.3f s\n", fill);
    for (std::size_t c = 0; c < sorts.size(); ++c)
        std::printf("list view, sort by \"%s\":%*s%.3f s\n", qPrintable(list->Heading(int(c))),
                    int(14 - list->Heading(int(c)).size()), "", sorts[c]);
    std::printf("list view, rebuild after selecting: %.3f s\n", rebuild);
    std::printf("list view, all selected elsewhere:  %.3f s\n", selectAll);
    std::printf("plain table view, fill:             %.3f s\n", plainFill);
    for (std::size_t c = 0; c < plainSorts.size(); ++c)
        std::printf("plain table view, sort by column %zu: %.3f s\n", c, plainSorts[c]);
    std::printf("plain table view, rebuild:          %.3f s\n", plainRebuild);
    std::printf("plain table view, select all:       %.3f s\n", plainSelectAll);
    std::printf("ratio fill:                         %.2f\n", fill / plainFill);
    std::printf("ratio sort by Name:                 %.2f\n", sorts[0] / plainSorts[0]);
    std::printf("ratio rebuild:                      %.2f\n", rebuild / plainRebuild);
    return 0;
}
