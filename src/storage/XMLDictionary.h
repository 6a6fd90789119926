#pragma once

#include "platform/core/Dictionary.h"
#include "platform/core/MemoryBlock.h"
#include "platform/core/Variant.h"
#include "platform/core/XmlDocument.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

class QIODevice;
class XmlTextCache;

// Dictionaries as XML and back. Two root forms: the program's own, root
// "xmldict" version "1.1" (the only form the program writes), and the property
// list form, root "plist" version "1.0" around one "dict". Values: nil, Int32,
// Double, Date, String, Boolean, Color, Dictionary, Collection, MemoryBlock and
// FolderItem; anything else is written as "null". Keys come back as strings.
namespace XMLDictionary {

// Containers deeper than this are refused by the writer and the reader alike,
// so that everything written can be read back.
constexpr int kMaxDepth = 100;

// A "string" or "key" element whose text holds characters that XML cannot
// carry has this attribute set to "1"; its text is then written with backslash
// escapes (a doubled backslash; a backslash, "u" and four hex digits for each
// such character), which the reader undoes.
constexpr const char *kEscapedAttribute = "escaped";

// Writing. ExportText gives the text of ExportXML's document (as its ToUtf8
// gives it) byte for byte, written in one pass over the dictionaries without a
// tree: the data file's writer.
XmlDocumentRef ExportXML(const DictionaryRef &dictionary, bool plist);
QByteArray ExportText(const DictionaryRef &dictionary, bool plist);
// The same text, written on a thread of its own (not one of the cooperative
// threads): it gives no other thread a turn. The dictionaries are only read,
// and no one may change them meanwhile. With a cache, the text of a frozen
// section is taken from it when the previous document wrote it, and kept.
QByteArray ExportTextOnWorker(const DictionaryRef &dictionary, bool plist, XmlTextCache *cache = nullptr);
// The same text handed to `sink` in pieces of about kPieceBytes as it is
// written, the last one at its end; the sink answers room for the next piece
// (an empty array when it has none).
constexpr qsizetype kPieceBytes = 128 * 1024;
using TextSink = std::function<QByteArray(QByteArray piece)>;
void ExportTextOnWorker(const DictionaryRef &dictionary, bool plist, XmlTextCache *cache, const TextSink &sink);
// The same pieces written as ExportText writes its text, on a cooperative
// thread, giving the others their turns.
void ExportText(const DictionaryRef &dictionary, bool plist, const TextSink &sink);
void ParseStorage(const Variant &storage, XmlNode *parent, bool plist);
// `path` holds the containers being written around this one: meeting one of them
// again is a cycle, written as an empty container. A container that two entries
// share is written in full at each.
void ParseStorage(const Variant &storage, XmlNode *parent, std::vector<Variant> &path, int depth, bool plist);
void IndentNode(XmlNode *node, int depth, bool closing);
int StorageCount(const Variant &storage);
Variant StorageKey(const Variant &storage, int index);
Variant StorageValue(const Variant &storage, int index);

// Reading. LoadXML answers False, leaving the dictionary as it was, for a
// document without a root, a root other than "xmldict" (version at most 1.1) or
// "plist" (version at most 1.0, first element "dict"), and for an XML fault,
// nesting beyond kMaxDepth among them.
bool LoadXML(Dictionary &dictionary, const XmlDocument &document);
// The same for the text of a document, read straight into the dictionaries:
// what LoadXML answers for the document parsed from the text (False for text
// that does not parse). Plain text (XmlPlainText) is parsed whole by pugixml,
// any other by Qt's stream reader.
bool LoadText(Dictionary &dictionary, const QByteArray &xml);
// The same, parsing the text where it lies: the text is spent.
bool LoadText(Dictionary &dictionary, QByteArray &&xml);
// Plain text read by pugixml reads its larger collections on `threads` threads.
bool LoadText(Dictionary &dictionary, char *xml, std::size_t size, int threads = 1);
// The same read from a device a piece at a time by Qt's stream reader, which
// knows all of XML; a text that is not UTF-8 throughout, and markup, that
// XmlMarkupBounds refuses is refused unparsed (nesting beyond
// XmlDocument::kMaxParseDepth when it is met).
bool LoadText(Dictionary &dictionary, QIODevice &xml);
// The same, telling where a text that is not XML went wrong: the offset in
// characters of the fault, or -1 when the text was XML but not accepted, or
// its markup was refused unparsed (XmlFaultPlace tells where, in bytes).
bool LoadText(Dictionary &dictionary, QIODevice &xml, qint64 &faultAt);
void ParseXML(const XmlNode *element, const Variant &storage, int depth = 1);
QString NodeContents(const XmlNode *node);
void StoreValue(const Variant &key, const Variant &value, const Variant &storage);
void ClearStorage(const Variant &storage);

// Byte strings kept in a dictionary as "data".
MemoryBlock String2MemoryBlock(const QByteArray &bytes);
QByteArray MemoryBlock2String(const MemoryBlock &block);

}
