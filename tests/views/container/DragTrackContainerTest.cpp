/*
 * Checks how a container hands a drag on to the receivers registered with it. The tests call
 * HandleDrag and HandleDrop directly, and the receivers write into one shared log, so the order of
 * calls across them can be compared as a list. A step that is taken sets mHandled, and a drop is
 * passed on only after such a step. Opening, which attaches the tracker and the receiver, is
 * checked with and without a refused attachment.
 */
#include "CanvasFixtures.h"
#include "support/Seams.h"

#include "platform/ui/DragReceiver.h"
#include "platform/ui/DragTracker.h"
#include "views/container/DragTrackContainer.h"
#include "views/container/MyReceiver.h"
#include "views/container/MyTracking.h"

namespace {
// A receiver that writes what reaches it into a shared log.
class LoggingReceiver : public DragTrackInterface {
public:
    // The log is held by reference and has to outlive the receiver.
    LoggingReceiver(QString name, QStringList &log, bool answer) : mName(std::move(name)), mLog(log), mAnswer(answer) {}
    void HandleDrag(int message, const DragItemRef &) override
    {
        mLog << QStringLiteral("%1 %2").arg(mName).arg(message);
    }
    bool HandleDrop(const DragItemRef &) override
    {
        mLog << QStringLiteral("%1 drop").arg(mName);
        return mAnswer;
    }
    void SetTrackit(bool) override {}
    bool Trackit() const override { return true; }

private:
    QString mName;
    QStringList &mLog;
    bool mAnswer;
};

// Counts the openings. The override does not call the base version, so the tracker and receiver
// are seen to be attached without its help.
class OpenCounting : public DragTrackContainer {
public:
    using DragTrackContainer::DragTrackContainer;
    int opens = 0;

protected:
    void Event_Open() override { ++opens; }
};

class DragTrackContainerTest : public ::testing::Test {
protected:
    // Make also opens the container, so opens is 1 before a test begins.
    void SetUp() override { container = RectControl::Make<OpenCounting>(&window); }
    std::shared_ptr<LoggingReceiver> receiver(const QString &name, bool answer)
    {
        return std::make_shared<LoggingReceiver>(name, log, answer);
    }

    // Declared before the container, so that it is destroyed after the container that was built on
    // it.
    Window window;
    std::shared_ptr<OpenCounting> container;
    QStringList log;
    DragItemRef item = std::make_shared<DragItem>();
};
}

TEST_F(DragTrackContainerTest, OpeningAttachesATrackerAndAReceiverThatReportToIt)
{
    EXPECT_EQ(container->opens, 1);
    ASSERT_TRUE(container->tr && container->re);
    EXPECT_EQ(container->tr->dti, container.get());
    EXPECT_EQ(container->re->dti, container.get());
    EXPECT_TRUE(container->Widget().acceptDrops());
    EXPECT_TRUE(container->Trackit());
    EXPECT_FALSE(container->mHandled);
}

TEST_F(DragTrackContainerTest, AnEmptyListOnlyNotesTheDrag)
{
    // Refused because no step came before. After the step the drop is still refused, as there is
    // no receiver to answer it.
    EXPECT_FALSE(container->HandleDrop(item));
    container->HandleDrag(3, item);
    EXPECT_TRUE(container->mHandled);
    EXPECT_FALSE(container->HandleDrop(item));
}

TEST_F(DragTrackContainerTest, ReceiversHearInOrderAndTheLastOneAnswersForAll)
{
    // A gives the opposite of B's answer in both rounds, so a rule such as "one yes is enough" or
    // "all must agree" would fail in one of them.
    for (bool bAnswer : {false, true}) {
        auto a = receiver("A", !bAnswer);
        auto b = receiver("B", bAnswer);
        container->DragTrackers.clear();
        container->RegisterReceiver(a);
        container->RegisterReceiver(b);
        log.clear();
        container->HandleDrag(2, item);
        EXPECT_EQ(container->HandleDrop(item), bAnswer);
        EXPECT_EQ(log, (QStringList{"A 2", "B 2", "A drop", "B drop"}));
    }
}

TEST_F(DragTrackContainerTest, ATwiceRegisteredReceiverHearsTwiceUntilUnregisteredOnce)
{
    auto a = receiver("A", true);
    auto b = receiver("B", false);
    container->RegisterReceiver(a);
    container->RegisterReceiver(b);
    container->RegisterReceiver(a);
    container->HandleDrag(3, item);
    EXPECT_EQ(log, (QStringList{"A 3", "B 3", "A 3"}));
    // Removes only the first match: A, B, A becomes B, A.
    container->UnregisterReceiver(a.get());
    container->UnregisterReceiver(receiver("C", true).get());   // not there: nothing
    log.clear();
    container->HandleDrag(3, item);
    EXPECT_EQ(log, (QStringList{"B 3", "A 3"}));
    // A is now last in the list, so its true is the result, whatever B answers.
    EXPECT_TRUE(container->HandleDrop(item));
    // The container does not keep its receivers alive: this destroys B while it is still
    // registered.
    b.reset();   // a receiver that has gone is skipped
    log.clear();
    container->HandleDrag(4, item);
    EXPECT_EQ(log, QStringList{"A 4"});
}

TEST_F(DragTrackContainerTest, HiddenOrNotTrackingItPassesNoStepsButStillDrops)
{
    auto a = receiver("A", true);
    container->RegisterReceiver(a);
    container->SetVisible(false);
    container->HandleDrag(2, item);
    // The step sent while hidden was not noted either, so the drop has no drag to belong to.
    EXPECT_FALSE(container->HandleDrop(item));   // nothing passed on yet
    container->SetVisible(true);
    container->SetTrackit(false);
    container->HandleDrag(2, item);
    EXPECT_TRUE(log.isEmpty());
    container->SetTrackit(true);
    container->HandleDrag(3, item);
    // Once a step has been passed on, neither hiding nor switching off tracking holds back the
    // drop.
    container->SetVisible(false);
    container->SetTrackit(false);
    EXPECT_TRUE(container->HandleDrop(item));
    EXPECT_EQ(log, (QStringList{"A 3", "A drop"}));
}

TEST_F(DragTrackContainerTest, AFailedAttachmentIsReportedAndTheContainerStillOpens)
{
    DialogScript dialogs;
    for (int failing = 0; failing < 2; ++failing) {
        dialogs.Shown.clear();
        if (failing == 0)
            DragTracker::SetAttachRefusedForTesting(true);
        else
            DragReceiver::SetAttachRefusedForTesting(true);
        // Attaching happens inside Make, so the refusal is set before it and can be lifted right
        // after, which leaves the next round with only its own refusal.
        auto other = RectControl::Make<OpenCounting>(&window);
        DragTracker::SetAttachRefusedForTesting(false);
        DragReceiver::SetAttachRefusedForTesting(false);
        EXPECT_EQ(dialogs.Messages(),
                  QStringList{failing == 0 ? "Failed to attach Tracker to the container."
                                           : "Failed to attach Receiver to the container."});
        // Both objects exist even when one was refused, so a non-null tr or re does not prove that
        // it is attached.
        EXPECT_TRUE(other->tr && other->re);
        EXPECT_EQ(other->opens, 1);
    }
}
