/*
 * Keeps the settings of one version in memory as a dictionary and stores them as one section of a
 * file shared with other versions. The file is the sections back to back, then a directory of
 * labels and end offsets; keys, texts and labels are Mac OS Roman with the halves of their bytes
 * swapped. Construction loads the section into `read`, which the getters and setters then work on,
 * the setters marking it changed. writeToFile builds the whole file anew around the other
 * versions' sections, and the destructor calls it when changes are left.
 */
#include "storage/QuordaPrefs.h"

#include "platform/core/BinaryStream.h"
#include "platform/core/Console.h"
#include "platform/core/Exceptions.h"
#include "platform/files/FileIO.h"
#include "platform/core/MacRoman.h"

#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace {
// One row of the directory with the bounds of its section.
struct Row {
    QByteArray label;   // as stored: scrambled Mac OS Roman
    // The end of the row before, or 0 for the first row: the file itself stores no starts.
    qint64 start = 0;
    qint64 end = 0;
};

[[noreturn]] void unsupported(const QString &why)
{
    throw UnsupportedFormatException(QStringLiteral("Preferences file: %1").arg(why));
}

// Its own inverse, so it serves both directions: 0x4B becomes 0xB4, and 0xB4 becomes 0x4B again.
// The cast cuts off what the shift carries above 8 bits.
QByteArray swapHalves(const QByteArray &bytes)
{
    QByteArray out(bytes);
    for (char &c : out) {
        const auto b = std::uint8_t(c);
        c = char(std::uint8_t((b << 4) | (b >> 4)));
    }
    return out;
}

QByteArray toFile(const QString &text)
{
    return swapHalves(MacRoman::FromUnicode(text));
}

QString fromFile(const QByteArray &bytes)
{
    return MacRoman::ToUnicode(swapHalves(bytes));
}

// Every row, checked: the directory starts where the file's last four bytes say,
// rows run to the end of the file, each section ends at or after the one before
// it and before the directory, and no label comes twice.
std::vector<Row> readDirectory(const QByteArray &bytes)
{
    const qint64 length = bytes.size();
    if (length < 8)
        unsupported(QStringLiteral("too short to hold a directory"));
    BinaryStream bs(bytes);
    bs.SetPosition(length - 4);
    // These four bytes are also the end offset in the last row: the last section ends where the
    // directory starts. A row takes at least 5 bytes, a length byte and an Int32, hence the limit
    // of length - 5.
    const qint64 directory = bs.ReadInt32();
    // A directory at 0 is the form of a store without values: its only row
    // names an empty section. No entry fits in fewer than 3 bytes.
    if (directory > length - 5 || directory < 0 || directory == 1 || directory == 2)
        unsupported(QStringLiteral("directory start %1 out of range").arg(directory));

    std::vector<Row> rows;
    bs.SetPosition(directory);
    qint64 start = 0;
    try {
        while (!bs.EndOfFile()) {
            Row row;
            row.label = bs.ReadPString();
            row.start = start;
            row.end = bs.ReadInt32();
            if (directory == 0 && row.end != 0)
                unsupported(QStringLiteral("directory start 0 out of range"));
            // With the directory at 40, ends of 12, 30 and 40 give the sections 0 to 12, 12 to 30
            // and 30 to 40. An end equal to the start is an empty section and passes.
            if (row.end < start || row.end > directory)
                unsupported(QStringLiteral("section end %1 out of order").arg(row.end));
            // Compared as stored, without unscrambling. readSection stops at the first match, so a
            // second section of the same label would never be read.
            for (const Row &other : rows)
                if (other.label == row.label)
                    unsupported(QStringLiteral("a version listed twice"));
            rows.push_back(row);
            start = row.end;
        }
    } catch (const OutOfBoundsException &) {
        unsupported(QStringLiteral("truncated directory row"));
    }
    return rows;
}

Variant readEntryValue(BinaryStream &bs, std::uint8_t type)
{
    switch (type) {
    case QuordaPrefs::kTypeInt32: return bs.ReadInt32();
    case QuordaPrefs::kTypeDouble: return bs.ReadDouble();
    case QuordaPrefs::kTypeDate: {
        Date date;
        date.TotalSeconds = bs.ReadDouble();
        return date;
    }
    case QuordaPrefs::kTypeString: {
        // A count of stored bytes, checked here because it is signed in the file.
        const std::int32_t n = bs.ReadInt32();
        if (n < 0)
            unsupported(QStringLiteral("negative text length"));
        return fromFile(bs.Read(n));
    }
    case QuordaPrefs::kTypeBoolean: return bs.ReadBoolean();
    case QuordaPrefs::kTypeIntArray: {
        auto array = std::make_shared<PrefsIntArray>();
        array->read(bs);
        return array;
    }
    // An entry does not store its size, so one of an unknown type can't be stepped over: the whole
    // section is refused.
    default: unsupported(QStringLiteral("unknown value type %1").arg(type));
    }
}

// The entries of one section; an entry that runs past the section's end is a
// damaged file.
DictionaryRef readEntries(const QByteArray &section)
{
    auto values = NewDictionary();
    BinaryStream bs(section);
    try {
        while (!bs.EndOfFile()) {
            const QString key = fromFile(bs.ReadPString());
            const std::uint8_t type = bs.ReadUInt8();
            values->SetValue(key, readEntryValue(bs, type));
        }
    } catch (const OutOfBoundsException &) {
        unsupported(QStringLiteral("truncated entry"));
    }
    return values;
}

// The counterpart of readEntries for one entry: key, type byte, value. Each type byte must match
// the form readEntryValue expects after it.
void writeEntry(BinaryStream &bs, const QString &key, const Variant &value)
{
    bs.WritePString(toFile(key));
    switch (value.type()) {
    case Variant::Type::Int32:
        bs.WriteUInt8(QuordaPrefs::kTypeInt32);
        bs.WriteInt32(value.Int32Value());
        return;
    case Variant::Type::Double:
        bs.WriteUInt8(QuordaPrefs::kTypeDouble);
        bs.WriteDouble(value.DoubleValue());
        return;
    case Variant::Type::Date:
        bs.WriteUInt8(QuordaPrefs::kTypeDate);
        bs.WriteDouble(value.DateValue().TotalSeconds);
        return;
    case Variant::Type::String: {
        // Converted first, since the length written ahead of the text is that of the stored bytes.
        const QByteArray text = toFile(value.StringValue());
        bs.WriteUInt8(QuordaPrefs::kTypeString);
        bs.WriteInt32(std::int32_t(text.size()));
        bs.Write(text);
        return;
    }
    case Variant::Type::Boolean:
        bs.WriteUInt8(QuordaPrefs::kTypeBoolean);
        bs.WriteBoolean(value.BooleanValue());
        return;
    default:
        if (auto array = value.TryAs<PrefsIntArray>()) {
            bs.WriteUInt8(QuordaPrefs::kTypeIntArray);
            array->write(bs);
            return;
        }
        // setValue turns such values away already. Thrown here, it ends writeToFile before the
        // file is touched.
        throw TypeMismatchException(QStringLiteral("The preferences file cannot hold the value of %1").arg(key));
    }
}

// Splits the failures in two: a file that is too large or not a regular one is reported as an
// unsupported format, while other errors stay IOExceptions, which readSection answers with an
// empty dictionary.
QByteArray readFileBytes(const QString &path)
{
    try {
        return FileIO::ReadAll(path, QuordaPrefs::kMaxFileSize);
    } catch (const IOException &e) {
        if (e.ErrorNumber == EFBIG)
            unsupported(QStringLiteral("larger than %1 bytes").arg(QuordaPrefs::kMaxFileSize));
        if (e.ErrorNumber == EINVAL)
            unsupported(QStringLiteral("not a regular file"));
        throw;
    }
}
}

QuordaPrefs::QuordaPrefs(FolderItemRef f, const QString &v) : version(v), file(std::move(f))
{
    readFromFile();
}

// Falls back to the section of `old` in the same file when `v` has no values, and saves them under
// `v` at once. The section of `old` stays in the file, as writeToFile carries over those of other
// labels.
QuordaPrefs::QuordaPrefs(FolderItemRef f, const QString &v, const QString &old) : QuordaPrefs(std::move(f), v)
{
    if (!isEmpty())
        return;
    read = readSection(old);
    if (isEmpty())
        return;
    // Set before the write, so it holds even when saving fails.
    Imported = true;
    try {
        writeToFile();
    } catch (const IOException &e) {
        // The taken-over values stay unsaved; the launch goes on with them.
        changed = true;
        Console::WriteLine(e.Message);
    }
}

// No exception may leave a destructor, or the program would end; that goes for the message about
// the failed write too, hence the inner try.
QuordaPrefs::~QuordaPrefs()
{
    if (!changed)
        return;
    try {
        writeToFile();
    } catch (const std::exception &e) {
        try {
            Console::WriteLine(QStringLiteral("Can't write to preferences file: %1").arg(QString::fromUtf8(e.what())));
        } catch (...) {
        }
    }
}

void QuordaPrefs::readFromFile()
{
    read = readSection(version);
}

// Returns a dictionary, never null, when there is no file or no such label; the other methods use
// `read` without a check. A damaged directory or section is not taken for an empty one: its
// exception goes on to the caller.
DictionaryRef QuordaPrefs::readSection(const QString &label) const
{
    QByteArray bytes;
    try {
        if (!file)
            return NewDictionary();
        bytes = readFileBytes(file->NativePath());
    } catch (const IOException &e) {
        // No file or an unreadable one: no settings yet. The caller may ask
        // which it was.
        if (e.ErrorNumber != ENOENT)
            mReadError = e.ErrorNumber;
        return NewDictionary();
    }
    // readDirectory has checked the bounds, so the cut lies within the bytes before the directory.
    for (const Row &row : readDirectory(bytes))
        if (fromFile(row.label) == label)
            return readEntries(bytes.mid(row.start, row.end - row.start));
    return NewDictionary();
}

QByteArray QuordaPrefs::scrambleKey(const QByteArray &bytes)
{
    return swapHalves(bytes);
}

namespace {
// The file that a write through `path` replaces. A link is written through:
// the file it leads to (kept elsewhere by the user, as with other settings
// files) is replaced in its own folder, and the link stays as it was. One
// that leads to nothing is not followed into a new file: the write fails,
// saying so.
QString writtenPath(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. A path with nothing there yet
    // also comes back unchanged, so that a first write can create the file.
    if (::lstat(native.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    // Follows a whole chain of links to the final file.
    if (::realpath(native.constData(), resolved))
        return QFile::decodeName(resolved);
    if (errno == ENOENT)
        throw RuntimeException(
            QStringLiteral("the file is a link to the missing file \u201C%1\u201D").arg(QFile::symLinkTarget(path)));
    if (errno == ELOOP)
        throw RuntimeException(QStringLiteral("the file is a link in a loop of links"));
    throw IOException(QStringLiteral("Preferences file: %1").arg(path), errno);
}
}

void QuordaPrefs::writeToFile()
{
    if (!file)
        throw NilObjectException(QStringLiteral("QuordaPrefs.file"));
    // The entries are put together before the file is looked at, so a value that can't be stored
    // fails with the file as it was.
    BinaryStream own;
    for (int i = 0; i < read->Count(); ++i)
        writeEntry(own, read->Key(i).StringValue(), read->ValueAt(i));
    const QByteArray ownLabel = toFile(version);

    // The other versions' sections move to the front, in directory order and
    // without gaps; empty ones lose their rows.
    struct Kept {
        QByteArray label;
        QByteArray section;
    };
    std::vector<Kept> others;
    const QString path = writtenPath(file->NativePath());
    if (file->Exists()) {
        FileIO::Unlock(path);
        // Read again rather than remembered from loading, so what was stored for other versions in
        // the meantime is kept. A damaged file throws here, before anything is replaced.
        const QByteArray bytes = readFileBytes(path);
        for (const Row &row : readDirectory(bytes))
            if (fromFile(row.label) != version)
                others.push_back({row.label, bytes.mid(row.start, row.end - row.start)});
    }

    // Other sections of 12 and 18 bytes and an own one of 10 give rows ending at 12, 30 and 40.
    // The directory then starts at 40, which is also the file's last four bytes.
    BinaryStream out;
    std::vector<std::pair<QByteArray, std::int32_t>> rows;
    for (const Kept &kept : others) {
        out.Write(kept.section);
        if (!kept.section.isEmpty())
            rows.emplace_back(kept.label, std::int32_t(out.Position()));
    }
    out.Write(own.Data());
    // An empty own section gets a row only when there is no other, as the directory needs at least
    // one; that row ends at 0. Otherwise the row is left out, and a missing label reads as no
    // values.
    if (rows.empty() || !own.Data().isEmpty())
        rows.emplace_back(ownLabel, std::int32_t(out.Position()));
    for (const auto &[label, end] : rows) {
        out.WritePString(label);
        out.WriteInt32(end);
    }
    FileIO::WriteAtomically(path, out.Data());
    // Reached only when the write succeeded; after a failure the flag keeps its value.
    changed = false;
}

// A missing key gives the default 0, and so does a value that Int32Value refuses by throwing. A
// caller can't tell either from a stored 0; the text, Boolean and Double getters work alike.
std::int32_t QuordaPrefs::getIntValue(const QString &key) const
{
    try {
        return read->Lookup(key, 0).Int32Value();
    } catch (const RuntimeException &) {
        return 0;
    }
}

QString QuordaPrefs::getStrValue(const QString &key) const
{
    try {
        return read->Lookup(key, QString()).StringValue();
    } catch (const RuntimeException &) {
        return QString();
    }
}

bool QuordaPrefs::getBoolValue(const QString &key) const
{
    try {
        return read->Lookup(key, false).BooleanValue();
    } catch (const RuntimeException &) {
        return false;
    }
}

double QuordaPrefs::getDblValue(const QString &key) const
{
    try {
        return read->Lookup(key, 0.0).DoubleValue();
    } catch (const RuntimeException &) {
        return 0.0;
    }
}

// The type is tested, not converted: a missing key or a value of another type gives the current
// time, which differs from call to call.
Date QuordaPrefs::getDateValue(const QString &key) const
{
    const Variant v = read->Lookup(key, Variant());
    return v.type() == Variant::Type::Date ? v.DateValue() : Date::Now();
}

PrefsIntArrayRef QuordaPrefs::getIntArrValue(const QString &key) const
{
    if (auto array = read->Lookup(key, Variant()).TryAs<PrefsIntArray>())
        return array;
    // This empty array is not put into the store, so elements added to it are not saved unless it
    // is passed to setValue.
    return std::make_shared<PrefsIntArray>();
}

// A missing key gives an empty string, not a null Variant.
Variant QuordaPrefs::getVariantValue(const QString &key) const
{
    return read->Lookup(key, QString());
}

void QuordaPrefs::setValue(const QString &key, const Variant &value)
{
    // The key is stored behind a single length byte, and the limit counts its bytes after
    // conversion. Checked here, a bad key fails at the caller and not during a later write.
    if (toFile(key).size() > 255)
        throw InvalidArgumentException(QStringLiteral("A preferences key holds at most 255 bytes"));
    const Variant::Type t = value.type();
    // The six types writeEntry has a form for; a null Variant is none of them and is refused.
    const bool storable = t == Variant::Type::Int32 || t == Variant::Type::Double || t == Variant::Type::Date
        || t == Variant::Type::String || t == Variant::Type::Boolean || value.TryAs<PrefsIntArray>();
    if (!storable)
        throw TypeMismatchException(QStringLiteral("The preferences file cannot hold the value of %1").arg(key));
    read->SetValue(key, value);
    changed = true;
}

void QuordaPrefs::removeValue(const QString &key)
{
    try {
        read->Remove(key);
        // Skipped when Remove throws for a missing key, so removing nothing causes no write.
        changed = true;
    } catch (const KeyNotFoundException &) {
    }
}

// Marks a change even when there was nothing to clear. The next write then drops this version's
// section and leaves the others.
void QuordaPrefs::removeAllValues()
{
    read->Clear();
    changed = true;
}

bool QuordaPrefs::isEmpty() const
{
    return read->Count() == 0;
}

FolderItemRef QuordaPrefs::getFolderItem() const
{
    return file;
}
