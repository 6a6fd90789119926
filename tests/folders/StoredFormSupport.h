#pragma once

// The stored form of a record as the tests of its reading handle it.

#include "platform/core/Dictionary.h"
#include "platform/core/XmlDocument.h"
#include "storage/XMLDictionary.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

// The stored form as the data file carries it: written as XML text and read
// back.
inline DictionaryRef throughXml(const DictionaryRef &stored)
{
    const QByteArray text = XMLDictionary::ExportXML(stored, false)->ToUtf8();
    auto read = NewDictionary();
    EXPECT_TRUE(XMLDictionary::LoadXML(*read, XmlDocument(text)));
    return read;
}

// A section of the stored form.
inline DictionaryRef section(const DictionaryRef &stored, const char *name)
{
    return stored->Value(QString::fromLatin1(name)).As<Dictionary>();
}
