#include "storage/PugiDictionaryReader.h"

#include "platform/core/Collection.h"
#include "platform/core/Exceptions.h"
#include "platform/core/HeapRoom.h"
#include "platform/core/XmlDocument.h"
#include "platform/threads/CooperativeYield.h"
#include "storage/XMLDictionary.h"
#include "storage/XmlDictionaryValues.h"

#include <QScopeGuard>
#include <QStringDecoder>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <future>
#include <mutex>
#include <pugixml.hpp>
#include <utility>

using namespace XmlDictionaryValues;

namespace {
// Comments and whitespace are kept: an element's contents are all of its text.
constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute
    | pugi::parse_eol | pugi::parse_comments | pugi::parse_ws_pcdata;

// Parsed text as it stands: a byte-order mark at its start is a character of
// the text (QString::fromUtf8 would drop it).
QString textOf(const char *utf8)
{
    const QByteArrayView bytes(utf8);
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom).decode(bytes);
}

// The element's name. Every element is asked for it, so the dialect's own
// names are strings of the program's, which cost no allocation to hand out.
QString nameOf(const pugi::xml_node &node)
{
    static const QString kNames[] = {
        QStringLiteral("key"),   QStringLiteral("string"), QStringLiteral("dict"),  QStringLiteral("integer"),
        QStringLiteral("false"), QStringLiteral("true"),   QStringLiteral("data"),  QStringLiteral("date"),
        QStringLiteral("real"),  QStringLiteral("color"),  QStringLiteral("array"),
    };
    const QLatin1StringView name(node.name());
    for (const QString &known : kNames)
        if (known == name)
            return known;
    return textOf(node.name());
}

QString attribute(const pugi::xml_node &element, const char *name)
{
    return textOf(element.attribute(name).value());
}

bool isEscaped(const pugi::xml_node &element)
{
    return std::string_view(element.attribute(XMLDictionary::kEscapedAttribute).value()) == "1";
}

bool isText(const pugi::xml_node &node)
{
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The parse of one text takes its memory from an arena of its own on the
// thread that parses; everything else pugixml does takes it from the heap.
thread_local ParseArena *tArena = nullptr;

// A new dictionary with room for the entries of the element: a key and a
// value each, as the program writes them.
DictionaryRef dictionaryFor(const pugi::xml_node &element)
{
    int elements = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        elements += child.type() == pugi::node_element;
    auto dictionary = NewDictionary();
    dictionary->Reserve((elements + 1) / 2);
    return dictionary;
}

// Fewer entries are read on one thread: starting threads would cost more.
constexpr std::size_t kEntriesAtOnce = 64;

void *allocate(std::size_t size)
{
    if (tArena)
        if (void *memory = tArena->Allocate(size))
            return memory;
    return std::malloc(size);
}

// The arena's memory goes with the arena.
void deallocate(void *memory)
{
    if (!tArena || !tArena->Holds(memory))
        std::free(memory);
}

void allocateFromArenas()
{
    static std::once_flag installed;
    std::call_once(installed, [] { pugi::set_memory_management_functions(allocate, deallocate); });
}
}

PugiDictionaryReader::PugiDictionaryReader(int threads)
    : mThreads(std::max(threads, 1)), mScratch(std::make_unique<XmlDocument>())
{
}

PugiDictionaryReader::~PugiDictionaryReader() = default;

PugiDictionaryReader::Room::Room(std::size_t textSize, std::size_t faulted) : mArena(kPerTextByte * textSize + kSpare)
{
    allocateFromArenas();
    mArena.FaultIn(faulted);
    mOuter = std::exchange(tArena, &mArena);
}

PugiDictionaryReader::Room::~Room()
{
    tArena = mOuter;
}

bool PugiDictionaryReader::Read(char *text, std::size_t size, const Variant &read)
{
    mDecoded.clear();   // texts of an earlier reading are gone
    mKeyTexts.clear();
    mTextSize = size;
    const Room room(size);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(text, size, kParseOptions, pugi::encoding_utf8);
    mParseFailed = !parsed;
    if (!parsed)
        throw XmlException(QString::fromUtf8(parsed.description()));
    const pugi::xml_node root = document.document_element();
    if (!root)
        return false;
    const std::string_view rootName = root.name();
    const double version = LeadingNumber(attribute(root, "version"));
    if (rootName == "plist") {
        const pugi::xml_node dict =
            root.find_child([](const pugi::xml_node &n) { return n.type() == pugi::node_element; });
        if (!dict || std::string_view(dict.name()) != "dict" || version > 1.0)
            return false;
        container(dict, read, 1);
        return true;
    }
    if (rootName != "xmldict" || version > 1.1)
        return false;
    container(root, read, 1);
    return true;
}

void PugiDictionaryReader::container(const pugi::xml_node &node, const Variant &storage, int depth)
{
    if (depth > XMLDictionary::kMaxDepth)
        throw XmlException(QStringLiteral("Dictionary nested more than %1 levels deep").arg(XMLDictionary::kMaxDepth));
    if (const auto collection = storage.TryAs<Collection>(); collection && mLeading && node.name() == mLeadingName) {
        leadingEntries(node, *collection, depth);
        return;
    }
    if (const auto collection = storage.TryAs<Collection>(); collection && mThreads > 1) {
        std::vector<pugi::xml_node> entries;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
            if (child.type() == pugi::node_element)
                entries.push_back(child);
        if (entries.size() >= kEntriesAtOnce) {
            entriesAtOnce(entries, *collection, depth);
            return;
        }
    }
    Variant pendingKey;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        if (pendingKey.IsNull() && std::string_view(child.name()) == "key") {
            pendingKey = keyOf(child);
            YieldToOtherThreads();
            continue;
        }
        bool known = false;
        const Variant value = element(child, depth, known);
        if (known)
            XMLDictionary::StoreValue(pendingKey, value, storage);
        pendingKey = Variant();
        YieldToOtherThreads();
    }
}

// A collection's entries as the loop above reads them: a "key" where no key
// is pending is read as a key and set aside (a collection keeps no keys), any
// other element as a value. The entries are read in runs, one run on each
// thread, by readers of their own; the values are added in order, and the
// first failure in the order of the text is the one passed on.
void PugiDictionaryReader::entriesAtOnce(const std::vector<pugi::xml_node> &entries, Collection &storage, int depth)
{
    struct Read {
        Variant value;
        bool known = false;
    };
    std::vector<Read> read(entries.size());
    std::vector<bool> isKey(entries.size());
    bool pending = false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        isKey[i] = !pending && std::string_view(entries[i].name()) == "key";
        pending = isKey[i];
    }
    const auto readRun = [&](PugiDictionaryReader &reader, std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (isKey[i])
                StringContent(reader.contents(entries[i]), isEscaped(entries[i]));
            else
                read[i].value = reader.element(entries[i], depth, read[i].known);
        }
    };
    const std::size_t threads = std::size_t(mThreads);
    const std::size_t run = (entries.size() + threads - 1) / threads;
    // Each thread's share of what the values take in the heap: a little
    // less than their text (the pictures of one look are decoded once).
    const std::size_t share = mTextSize / threads * 3 / 4;
    std::vector<std::future<void>> others;
    for (std::size_t from = run; from < entries.size(); from += run) {
        const std::size_t to = std::min(from + run, entries.size());
        others.push_back(std::async(std::launch::async, [&readRun, from, to, share] {
            NeverYieldOnThisThread();
            HeapRoom::Prepare(share);
            PugiDictionaryReader reader;
            readRun(reader, from, to);
        }));
    }
    std::exception_ptr failure;
    try {
        HeapRoom::Prepare(share);
        readRun(*this, 0, std::min(run, entries.size()));
    } catch (...) {
        failure = std::current_exception();
    }
    for (std::future<void> &other : others) {
        try {
            other.get();
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!isKey[i] && read[i].known)
            storage.Add(read[i].value);
}

void PugiDictionaryReader::TakeLeadingEntries(const char *name, LeadingEntries leading)
{
    mLeadingName = name;
    mLeading = std::move(leading);
    mTookLeading = false;
}

void PugiDictionaryReader::leadingEntries(const pugi::xml_node &node, Collection &storage, int depth)
{
    mTookLeading = true;
    bool pending = mLeading(depth, storage);
    Variant value;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && entry(child, depth, pending, value))
            storage.Add(value);
}

void PugiDictionaryReader::ReadEntries(char *text, std::size_t size, int depth, Entries &into)
{
    // The run's nodes are spent once its values are read (they hold nothing
    // but places in the text): the next run's take their room again, its
    // pages faulted in already and warm in the cache.
    const std::size_t used = tArena ? tArena->Used() : 0;
    const auto giveBack = qScopeGuard([used] {
        if (tArena)
            tArena->Rewind(used);
    });
    pugi::xml_document document;
    into.Parsed =
        bool(document.load_buffer_inplace(text, size, kParseOptions | pugi::parse_fragment, pugi::encoding_utf8));
    if (!into.Parsed)
        return;
    bool pending = false;
    Variant value;
    try {
        for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (!into.Elements)
                into.StartsWithKey = std::string_view(child.name()) == "key";
            into.Elements = true;
            if (entry(child, depth, pending, value))
                into.Values.push_back(value);
        }
    } catch (...) {
        into.Failure = std::current_exception();
    }
    into.EndsWithKey = pending;
}

// One entry of a collection as entriesAtOnce reads it; true for a value that
// is kept.
bool PugiDictionaryReader::entry(const pugi::xml_node &child, int depth, bool &pending, Variant &value)
{
    const bool isKey = !pending && std::string_view(child.name()) == "key";
    pending = isKey;
    if (isKey) {
        StringContent(contents(child), isEscaped(child));
        return false;
    }
    bool known = false;
    value = element(child, depth, known);
    return known;
}

// Every record repeats the same few keys: they share one copy each.
QString PugiDictionaryReader::sharedKey(const QString &key)
{
    auto it = mKeys.constFind(key);
    if (it == mKeys.cend())
        it = mKeys.insert(key);
    return *it;
}

// A key of plain text is found by its bytes in the parsed text, which outlives
// the reading, without a string made for it first.
QString PugiDictionaryReader::keyOf(const pugi::xml_node &key)
{
    const pugi::xml_node only = key.first_child();
    if (!only || only.next_sibling() || !isText(only) || isEscaped(key))
        return sharedKey(StringContent(contents(key), isEscaped(key)));
    const QByteArrayView bytes(only.value());
    if (const auto known = mKeyTexts.constFind(bytes); known != mKeyTexts.cend())
        return *known;
    return *mKeyTexts.insert(bytes, sharedKey(textOf(only.value())));
}

Variant PugiDictionaryReader::element(const pugi::xml_node &node, int depth, bool &known)
{
    const QString name = nameOf(node);
    if (IsContainerName(name)) {
        known = true;
        auto storage = name == QLatin1String("dict") ? Variant(dictionaryFor(node)) : Variant(NewCollection());
        container(node, storage, depth + 1);
        if (auto d = storage.TryAs<Dictionary>())
            d->Compact();
        return storage;
    }
    if (name == QLatin1String("data")) {
        known = true;
        return data(node);
    }
    const bool escaped = name == QLatin1String("string") && isEscaped(node);
    return LeafValue(
        name, escaped, [this, &node] { return contents(node); }, known);
}

// The most of a data file: decoded from the parsed text where it lies.
Variant PugiDictionaryReader::data(const pugi::xml_node &node)
{
    const pugi::xml_node only = node.first_child();
    if (only && !only.next_sibling() && isText(only)) {
        const QByteArrayView text(only.value());
        if (const auto known = mDecoded.constFind(text); known != mDecoded.cend())
            return *known;
        Base64Lines bytes;
        bytes.Add(std::string_view(text.data(), std::size_t(text.size())));
        return *mDecoded.insert(text, MemoryBlock(bytes.Take()));
    }
    Base64Lines bytes;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (isText(child))
            bytes.Add(std::string_view(child.value()));
        else if (child.type() == pugi::node_comment)
            bytes.Add(QStringView(mScratch->CreateComment(textOf(child.value()))->ToString()));
        else if (child.type() == pugi::node_element)
            bytes.Add(QStringView(subtree(child)->ToString()));
    }
    return MemoryBlock(bytes.Take());
}

// The contents of an element as NodeContents gives them from a tree: its text,
// with elements and comments inside it written out.
QString PugiDictionaryReader::contents(const pugi::xml_node &node)
{
    QString text;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (isText(child))
            text += textOf(child.value());
        else if (child.type() == pugi::node_comment)
            text += mScratch->CreateComment(textOf(child.value()))->ToString();
        else if (child.type() == pugi::node_element)
            text += subtree(child)->ToString();
    }
    return text;
}

// The element as a tree, as the document would hold it.
std::unique_ptr<XmlNode> PugiDictionaryReader::subtree(const pugi::xml_node &node)
{
    std::unique_ptr<XmlNode> tree = mScratch->CreateElement(nameOf(node));
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        tree->SetAttribute(textOf(a.name()), textOf(a.value()));
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (isText(child))
            tree->AppendChild(mScratch->CreateTextNode(textOf(child.value())));
        else if (child.type() == pugi::node_comment)
            tree->AppendChild(mScratch->CreateComment(textOf(child.value())));
        else if (child.type() == pugi::node_element)
            tree->AppendChild(subtree(child));
    }
    return tree;
}
