#include "platform/threads/CooperativeYield.h"
#include "platform/core/Dictionary.h"
#include "platform/core/MemoryBlock.h"
#include "storage/XMLDictionary.h"

#include <gtest/gtest.h>

namespace {
// Counts the turns given to other threads while it lives.
struct YieldCounter {
    int Count = 0;
    std::function<void()> Before;
    YieldCounter()
    {
        Before = SetYieldHandler([this] { ++Count; });
    }
    ~YieldCounter() { SetYieldHandler(Before); }
};
}

TEST(XMLDictionaryYield, WritingAndReadingGiveOtherThreadsATurnPerEntryLineAndElement)
{
    auto inner = NewDictionary();
    inner->SetValue("d", 2);
    auto d = NewDictionary();
    d->SetValue("a", 1);
    d->SetValue("b", XMLDictionary::String2MemoryBlock(QByteArray(100, 'x')));   // four Base64 lines
    d->SetValue("c", inner);

    XmlDocumentRef document;
    {
        YieldCounter yields;
        document = XMLDictionary::ExportXML(d, false);
        EXPECT_EQ(yields.Count, 4 + 4);   // four entries, four lines
    }
    {
        YieldCounter yields;
        Dictionary back;
        ASSERT_TRUE(XMLDictionary::LoadXML(back, *document));
        EXPECT_EQ(yields.Count, 8);   // a key and a value element per entry
        EXPECT_EQ(back.Count(), 3);
    }
}
