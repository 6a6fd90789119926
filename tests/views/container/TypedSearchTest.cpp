// A name typed at any pace reaches its item: the letters of a burst search as
// they come, and a burst ends after a quiet period with no letter, or at once
// by a command, a press or the focus leaving. Both views search by the one
// rule, through the one search the container hands them.
#include "ContainerFixture.h"
#include "../icons/ItemFixtures.h"

#include "support/ControlEvents.h"
#include "views/container/TypedSearch.h"

#include <QApplication>
#include <functional>

namespace {
// A target that notes every search it is asked for.
struct NotingTarget : TypedSearch::Target {
    QStringList searched;
    std::function<void()> during;   // run inside each search
    void FindInitials(const QString &typed) override
    {
        searched << typed;
        if (during)
            during();
    }
};

// A clock the test moves by hand.
struct HandClock {
    qint64 now = 1000;
    TypedSearch::Clock clock()
    {
        return [this] { return now; };
    }
};

// The searches the letters make, each letter typed gap ms after the one
// before.
QStringList typedAt(TypedSearch &search, HandClock &time, NotingTarget &target, const QString &letters, int gap)
{
    for (const QChar c : letters) {
        search.Type(target, QString(c));
        time.now += gap;
    }
    return target.searched;
}
}

TEST(TypedSearch, TheQuietPeriodIsQtsKeyboardIntervalAtLeastASecond)
{
    const int before = QApplication::keyboardInputInterval();
    for (const int interval : {400, 1000, 2500}) {
        QApplication::setKeyboardInputInterval(interval);
        EXPECT_EQ(TypedSearch::QuietPeriod(), std::max(interval, TypedSearch::kShortestQuiet));
    }
    QApplication::setKeyboardInputInterval(before);
}

// At any pace below the quiet period every letter searches the name so far;
// at the quiet period or above each letter searches alone.
TEST(TypedSearch, LettersSearchAsTheyComeAndAQuietPeriodEndsTheBurst)
{
    const int quiet = TypedSearch::QuietPeriod();
    const QStringList whole{"c", "ch", "cha", "char", "charl", "charli", "charlie"};
    const QStringList alone{"c", "h", "a", "r", "l", "i", "e"};
    const struct {
        int gap;
        QStringList searched;
        QString lettersAfter;   // the letters held as the last one came
    } cases[] = {
        {100, whole, "charlie"},       {150, whole, "charlie"}, {300, whole, "charlie"},   {600, whole, "charlie"},
        {quiet - 1, whole, "charlie"}, {quiet, alone, "e"},     {quiet + 500, alone, "e"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.gap);
        HandClock time;
        TypedSearch search(time.clock());
        NotingTarget target;
        for (const QChar letter : QStringLiteral("charlie")) {
            search.Type(target, QString(letter));
            EXPECT_TRUE(search.Running());
            time.now += c.gap;
        }
        EXPECT_EQ(target.searched, c.searched);
        time.now -= c.gap;
        EXPECT_EQ(search.Letters(), c.lettersAfter);
        // Nothing more typed: the burst ends once the quiet period passed.
        time.now += quiet - 1;
        EXPECT_TRUE(search.Running());
        time.now += 1;
        EXPECT_FALSE(search.Running());
        EXPECT_TRUE(search.Letters().isEmpty());
    }
}

// A pause longer than the quiet period inside a name, and what else ends a
// burst at once: the letters after it search on their own.
TEST(TypedSearch, APauseOrAnEndStartsTheNextLettersAfresh)
{
    const int quiet = TypedSearch::QuietPeriod();
    const struct {
        const char *what;
        std::function<void(TypedSearch &, HandClock &, NotingTarget &)> between;
        QStringList searched;
    } cases[] = {
        {"nothing", [](TypedSearch &, HandClock &, NotingTarget &) {}, {"d", "de", "del", "delt", "delta"}},
        {"a pause",
         [&](TypedSearch &, HandClock &t, NotingTarget &) { t.now += quiet; },
         {"d", "de", "l", "lt", "lta"}},
        {"a command", [](TypedSearch &s, HandClock &, NotingTarget &) { s.Settle(); }, {"d", "de", "l", "lt", "lta"}},
        {"the view leaving",
         [](TypedSearch &s, HandClock &, NotingTarget &t) { s.Leave(t); },
         {"d", "de", "l", "lt", "lta"}},
        {"another view leaving",
         [](TypedSearch &s, HandClock &, NotingTarget &) { s.Leave(NotingTarget()); },
         {"d", "de", "del", "delt", "delta"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        HandClock time;
        TypedSearch search(time.clock());
        NotingTarget target;
        typedAt(search, time, target, QStringLiteral("de"), 200);
        c.between(search, time, target);
        EXPECT_EQ(typedAt(search, time, target, QStringLiteral("lta"), 200), c.searched);
    }
}

// Letters typed into one view end the other's burst; an end set off by a
// search (a command the selection change started) leaves the next letter a
// search of its own.
TEST(TypedSearch, ABurstBelongsToOneViewAndEndsWhereverItIsEnded)
{
    HandClock time;
    TypedSearch search(time.clock());
    NotingTarget icons, list;
    typedAt(search, time, icons, QStringLiteral("ch"), 150);
    typedAt(search, time, list, QStringLiteral("ar"), 150);
    EXPECT_EQ(icons.searched, (QStringList{"c", "ch"}));
    EXPECT_EQ(list.searched, (QStringList{"a", "ar"}));
    search.Leave(icons);
    EXPECT_EQ(search.Letters(), "ar") << "the view leaving holds no burst";

    list.during = [&] { search.Settle(); };
    typedAt(search, time, list, QStringLiteral("li"), 150);
    EXPECT_EQ(list.searched, (QStringList{"a", "ar", "arl", "i"}));
    EXPECT_FALSE(search.Running());
}

namespace {
// The container over Alpha, Charlie, Charlotte, Delta and Echo, all
// selected, in either view.
class SharedTypingTest : public ContainerFixture {
protected:
    void SetUp() override
    {
        ContainerFixture::SetUp();
        document->SetSource([this] { return container->Objects(); });
        container->SetDocument(document);
        auto array = std::make_shared<ObjectArray>();
        int x = 20;
        for (const char *name : {"Echo", "Charlotte", "Delta", "Charlie", "Alpha"})
            array->Items.push_back(MakeItem(QString::fromLatin1(name), x += 80, 20));
        container->AddObjects(array, false);
        container->theCanvas()->SelectionType = 1;   // as the main window sets it
        window.Show();
        QApplication::processEvents();
    }
    RectControl &view() const
    {
        if (container->View() == 0)
            return *container->theCanvas();
        return *container->objList;
    }
    QStringList selected() const
    {
        QStringList names;
        for (const DragObjectRef &record : document->SelectedRecords())
            names << record->Name();
        names.sort();
        return names;
    }

    std::shared_ptr<ItemList> document = std::make_shared<ItemList>();
};

const char *viewName(int view)
{
    return view == 0 ? "icon view" : "list view";
}
}

TEST_F(SharedTypingTest, BothViewsSearchThroughTheContainersOneSearch)
{
    EXPECT_EQ(&container->theCanvas()->Typing(), &container->Typing());
    EXPECT_EQ(&container->objList->Typing(), &container->Typing());
    // What a view holds is the container's: a letter in the list ends the icon
    // view's burst.
    container->SetView(0);
    ControlEvents::key(view(), Qt::Key_C, QStringLiteral("c"));
    container->SetView(1);
    ControlEvents::key(view(), Qt::Key_H, QStringLiteral("h"));
    EXPECT_EQ(container->Typing().Letters(), "h");
}

// After Select All, a name typed at any pace in either view leaves its item
// alone selected, at each letter the item its letters so far name: the first
// that begins with them, kept while it still does.
TEST_F(SharedTypingTest, ANameTypedAtAnyPaceAfterSelectAllSelectsItsItemInEitherView)
{
    for (const int v : {0, 1}) {
        for (const int gap : {100, 150, 300, 600}) {
            SCOPED_TRACE(std::to_string(gap) + " ms a key in the " + viewName(v));
            HandClock time;
            auto search = std::make_shared<TypedSearch>(time.clock());
            container->theCanvas()->SetTyping(search);
            container->objList->SetTyping(search);
            container->SetView(v);
            container->FocusView();
            document->SelectAll();
            QStringList each;
            for (const QChar c : QStringLiteral("charlie")) {
                ControlEvents::key(view(), Qt::Key_A + (c.unicode() - 'a'), QString(c));
                each << selected().join('+');
                time.now += gap;
            }
            EXPECT_EQ(each,
                      (QStringList{"Charlotte", "Charlotte", "Charlotte", "Charlotte", "Charlotte", "Charlie",
                                   "Charlie"}));
        }
    }
}
