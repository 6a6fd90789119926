#include "platform/core/Collection.h"
#include "platform/core/Dictionary.h"
#include "platform/core/MemoryBlock.h"
#include "storage/XMLDictionary.h"
#include "storage/XmlTextBound.h"

#include <functional>
#include <gtest/gtest.h>

// The bound of a value's text is never less than the writer takes, and for
// the bytes that make most of a record (its pictures) hardly more.
TEST(XmlTextBound, IsNeverLessThanTheWrittenTextAndCloseToItForBytes)
{
    const auto bytes = [](int size) {
        QByteArray b(size, '\0');
        for (int i = 0; i < size; ++i)
            b[i] = char(i * 131 % 251);
        return MemoryBlock(b);
    };
    const struct {
        const char *what;
        std::function<void(Dictionary &)> fill;
        double most;   // the bound at most this many times the text; 0: not compared
    } cases[] = {
        {"plain texts", [](Dictionary &d) { d.SetValue("kPath", QStringLiteral("/home/user/Documents/a b.txt")); }, 0},
        {"markup", [](Dictionary &d) { d.SetValue("k<&>\"", QString(300, QLatin1Char('"'))); }, 0},
        {"characters XML cannot carry",
         [](Dictionary &d) { d.SetValue("kTitle", QString(200, QChar(0x01)) + QStringLiteral("\\\r")); }, 0},
        {"other scripts", [](Dictionary &d) { d.SetValue("kTitle", QString(100, QChar(0x4E2D))); }, 0},
        {"numbers and flags",
         [](Dictionary &d) {
             d.SetValue("kInt", -2147483647);
             d.SetValue("kReal", 1.0 / 3.0);
             d.SetValue("kOn", true);
             d.SetValue("kNothing", Variant());
         },
         0},
        {"bytes of every length",
         [&](Dictionary &d) {
             for (int size : {0, 1, 2, 3, 44, 45, 46, 1000, 20000})
                 d.SetValue(QStringLiteral("k%1").arg(size), bytes(size));
         },
         1.1},
        {"nested sections and lists",
         [&](Dictionary &d) {
             auto inner = NewDictionary();
             inner->SetValue("kIcon", bytes(30000));
             auto list = std::make_shared<Collection>();
             list->Add(Variant(inner));
             list->Add(QStringLiteral("entry"));
             auto outer = NewDictionary();
             outer->SetValue("kList", Variant(list));
             d.SetValue("kOuter", Variant(outer));
         },
         1.1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = NewDictionary();
        c.fill(*d);
        // The document's text around the dictionary's entries: its first
        // line and the root element.
        const qint64 document = XMLDictionary::ExportText(NewDictionary(), false).size();
        const qint64 written = XMLDictionary::ExportText(d, false).size() - document;
        const qint64 bound = XmlTextBound::Of(Variant(d), 0);
        EXPECT_GE(bound, written);
        if (c.most > 0) {
            EXPECT_LE(double(bound), c.most * double(written));
        }
    }
}
