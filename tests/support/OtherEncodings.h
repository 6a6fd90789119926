#pragma once

// Texts of the program's dialect written in an encoding that Qt's parser
// decodes itself when the declaration names it: UTF-7, whose "<", ">", quotes,
// brackets and "&" are written as base64 runs of no such byte, and IBM037
// (EBCDIC), whose bytes for them are others than ASCII's. A check of the bytes
// sees no markup in either; the parser reads all of it.

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <utility>

namespace OtherEncodings {

// The declaration that names `encoding`, in ASCII, as the parser reads it
// before it turns to that encoding. The encoding's name starts at byte
// kNameAt.
inline QByteArray Declaration(const QByteArray &encoding)
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
}
constexpr qsizetype kNameAt = 30;

// `xml` (ASCII, without a declaration) as UTF-7, each markup character
// written as a base64 run.
inline QByteArray Utf7(const QByteArray &xml)
{
    const std::pair<char, const char *> runs[] = {
        {'<', "+ADw-"}, {'>', "+AD4-"}, {'"', "+ACI-"}, {'\'', "+ACc-"},
        {'[', "+AFs-"}, {']', "+AF0-"}, {'&', "+ACY-"}, {'+', "+-"},
    };
    QByteArray body;
    body.reserve(xml.size() * 2);
    for (const char c : xml) {
        const char *run = nullptr;
        for (const auto &[character, written] : runs)
            if (c == character)
                run = written;
        if (run)
            body += run;
        else
            body += c;
    }
    return Declaration("UTF-7") + body;
}

// `xml` (without a declaration) in IBM037; empty where Qt has no such
// encoding (built without ICU).
inline QByteArray Ibm037(const QByteArray &xml)
{
    QStringEncoder encode("IBM037");
    if (!encode.isValid())
        return {};
    const QByteArray body = encode(QString::fromUtf8(xml));
    return Declaration("IBM037") + body;
}

// A start tag of `count` attributes.
inline QByteArray TagOfAttributes(const QByteArray &name, int count)
{
    QByteArray tag = "<" + name;
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "=\"v\"";
    return tag + ">";
}

// A dictionary whose password holds `references` references to an entity
// of `entityBytes` bytes declared in the document type.
inline QByteArray ExpandingEntities(int references, int entityBytes)
{
    return "\n<!DOCTYPE xmldict [<!ENTITY e \"" + QByteArray(entityBytes, 'x')
        + "\">]>\n<xmldict version=\"1.1\"><key>kPassword</key><string>" + QByteArray("&e;").repeated(references)
        + "</string><key>kWindowSet</key><dict/></xmldict>\n";
}

// A dictionary whose root holds `count` attributes.
inline QByteArray WideRoot(int count)
{
    return "\n" + TagOfAttributes("xmldict", count)
        + "<key>kPassword</key><string>s</string><key>kWindowSet</key><dict/></xmldict>\n";
}

}
