/*
 * Holds the checked conversions of a Variant and its equality, order and hash. The getters switch
 * on type(), which is the index of the alternative held in mValue, so Type and Value must list
 * their kinds in the same order. A kind that a getter cannot read ends in throwMismatch. Equality
 * and Hash both bring numbers to a common form through the getters, and must change together:
 * values that compare equal have to hash alike.
 */
#include "platform/core/Variant.h"

#include "platform/core/Exceptions.h"

#include <QHash>
#include <cmath>
#include <limits>

namespace {
const char *typeName(Variant::Type t)
{
    switch (t) {
    case Variant::Type::Nil: return "Nil";
    case Variant::Type::Int32: return "Int32";
    case Variant::Type::Int64: return "Int64";
    case Variant::Type::Boolean: return "Boolean";
    case Variant::Type::Double: return "Double";
    case Variant::Type::String: return "String";
    case Variant::Type::Date: return "Date";
    case Variant::Type::MemoryBlock: return "MemoryBlock";
    case Variant::Type::Color: return "Color";
    case Variant::Type::Object: return "Object";
    }
    return "?";
}

// Cuts the fraction off and holds the result within Int: for 32 bits, -2.7 gives -2 and
// 5000000000.0 gives 2147483647. NaN gives 0.
template <typename Int>
Int clampToInt(double d)
{
    if (std::isnan(d))
        return 0;
    // For 64 bits the maximum has no exact double and rounds up to 2^63, one past the range. With
    // > in place of >=, a d of exactly 2^63 would reach the cast below, which is undefined for it.
    if (d >= double(std::numeric_limits<Int>::max()))
        return std::numeric_limits<Int>::max();
    if (d <= double(std::numeric_limits<Int>::min()))
        return std::numeric_limits<Int>::min();
    return Int(std::trunc(d));
}
}

// Does not return, so the getters may end a case with it and no return value.
void Variant::throwMismatch(const char *wanted) const
{
    throw TypeMismatchException(
        QStringLiteral("a %1 value read as %2").arg(QLatin1String(typeName(type())), QLatin1String(wanted)));
}

bool Variant::IsNumeric() const
{
    const Type t = type();
    return t == Type::Int32 || t == Type::Int64 || t == Type::Double;
}

std::int32_t Variant::Int32Value() const
{
    switch (type()) {
    case Type::Nil: return 0;
    case Type::Int32: return std::get<std::int32_t>(mValue);
    case Type::Int64: return clampToInt<std::int32_t>(double(std::get<std::int64_t>(mValue)));
    case Type::Boolean: return std::get<bool>(mValue) ? 1 : 0;
    case Type::Double: return clampToInt<std::int32_t>(std::get<double>(mValue));
    case Type::Color: return std::int32_t(std::get<::Color>(mValue).ToInteger());
    default: throwMismatch("Int32");
    }
}

std::int64_t Variant::Int64Value() const
{
    switch (type()) {
    case Type::Int64: return std::get<std::int64_t>(mValue);
    case Type::Double: return clampToInt<std::int64_t>(std::get<double>(mValue));
    // Nil, Int32, Boolean and Color widen from their 32-bit reading; the kinds that Int32Value
    // cannot read throw from there.
    default: return Int32Value();
    }
}

bool Variant::BooleanValue() const
{
    switch (type()) {
    case Type::Nil: return false;
    case Type::Boolean: return std::get<bool>(mValue);
    case Type::Int32:
    case Type::Int64:
    case Type::Double: return DoubleValue() != 0.0;
    // Texts read as flags only when they spell true or false in any case of letters, or are empty;
    // "1" throws, though the number 1 reads as true.
    case Type::String: {
        const QString s = std::get<QString>(mValue);
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s.isEmpty())
            return false;
        throwMismatch("Boolean");
    }
    default: throwMismatch("Boolean");
    }
}

double Variant::DoubleValue() const
{
    switch (type()) {
    case Type::Nil: return 0.0;
    case Type::Int32: return std::get<std::int32_t>(mValue);
    // Exact only up to 2^53 in magnitude; larger integers may round to a neighbour.
    case Type::Int64: return double(std::get<std::int64_t>(mValue));
    case Type::Boolean: return std::get<bool>(mValue) ? 1.0 : 0.0;
    case Type::Double: return std::get<double>(mValue);
    case Type::Date: return std::get<::Date>(mValue).TotalSeconds;
    default: throwMismatch("Double");
    }
}

QString Variant::StringValue() const
{
    switch (type()) {
    case Type::Nil: return QString();
    case Type::Int32: return QString::number(std::get<std::int32_t>(mValue));
    case Type::Int64: return QString::number(std::get<std::int64_t>(mValue));
    case Type::Boolean: return std::get<bool>(mValue) ? QStringLiteral("True") : QStringLiteral("False");
    // 17 significant digits are enough to read the same double back, at the price of texts such as
    // 0.10000000000000001 for 0.1.
    case Type::Double: return QString::number(std::get<double>(mValue), 'g', 17);
    case Type::String: return std::get<QString>(mValue);
    case Type::Date: return std::get<::Date>(mValue).SQLDateTime();
    case Type::MemoryBlock: return QString::fromUtf8(std::get<::MemoryBlock>(mValue).Bytes());
    case Type::Color: return std::get<::Color>(mValue).ToHex();
    case Type::Object: throwMismatch("String");
    }
    throwMismatch("String");
}

::Date Variant::DateValue() const
{
    if (type() == Type::Date)
        return std::get<::Date>(mValue);
    throwMismatch("Date");
}

::MemoryBlock Variant::MemoryBlockValue() const
{
    switch (type()) {
    case Type::MemoryBlock: return std::get<::MemoryBlock>(mValue);
    // The counterpart of StringValue, which decodes bytes as UTF-8. Bytes that are not valid UTF-8
    // do not survive the way through a text and back.
    case Type::String: return ::MemoryBlock(std::get<QString>(mValue).toUtf8());
    case Type::Nil: return ::MemoryBlock();
    default: throwMismatch("MemoryBlock");
    }
}

::Color Variant::ColorValue() const
{
    switch (type()) {
    case Type::Color: return std::get<::Color>(mValue);
    case Type::Int32:
    // The cast keeps the low 32 bits, so -1 becomes 0xFFFFFFFF. A Double is not taken for a
    // colour, whole or not.
    case Type::Int64: return ::Color::FromInteger(std::uint32_t(Int64Value()));
    case Type::Nil: return ::Color();
    default: throwMismatch("Color");
    }
}

ObjectRef Variant::ObjectValue() const
{
    switch (type()) {
    case Type::Nil: return nullptr;
    case Type::Object: return std::get<ObjectRef>(mValue);
    default: throwMismatch("Object");
    }
}

bool Variant::operator==(const Variant &o) const
{
    // Dictionary keys are texts: compared first, without the numeric tests.
    if (const auto *text = std::get_if<QString>(&mValue)) {
        const auto *other = std::get_if<QString>(&o.mValue);
        return other && *text == *other;
    }
    if (IsNumeric() && o.IsNumeric()) {
        // Two integers are compared exactly. Once a Double takes part both go through double, so
        // Int64 9007199254740993 equals Double 9007199254740992.0.
        if (type() != Type::Double && o.type() != Type::Double)
            return Int64Value() == o.Int64Value();
        return DoubleValue() == o.DoubleValue();
    }
    // A flag is no number here: true differs from Int32 1, although Compare puts the two level.
    if (type() != o.type())
        return false;
    return mValue == o.mValue;
}

int Variant::Compare(const Variant &a, const Variant &b)
{
    // With a nil on one side this gives -1 or 1, and 0 when both are nil: nil against 5 is 0 - 1 =
    // -1.
    if (a.IsNull() || b.IsNull())
        return int(!a.IsNull()) - int(!b.IsNull());
    // Numbers, flags and dates share one scale, a date standing at its TotalSeconds.
    if ((a.IsNumeric() || a.type() == Type::Boolean || a.type() == Type::Date)
        && (b.IsNumeric() || b.type() == Type::Boolean || b.type() == Type::Date)) {
        const double x = a.DoubleValue(), y = b.DoubleValue();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // An object ties with any value that is not nil. This has to come before the text comparison,
    // since StringValue throws for an object.
    if (a.type() == Type::Object || b.type() == Type::Object)
        return 0;
    // Whatever is left is compared by its text, mixed kinds too: Int32 10 sorts before the text
    // "9" when the locale orders digits character by character.
    const int c = QString::localeAwareCompare(a.StringValue().toLower(), b.StringValue().toLower());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::size_t Variant::Hash() const
{
    switch (type()) {
    case Type::Nil: return 0;
    case Type::Int32:
    case Type::Int64:
    case Type::Double: {
        // Int32 3, Int64 3 and Double 3.0 are equal as keys, so each is hashed from the same
        // double. Large Int64 values that round to one double share a hash and are told apart by
        // operator==.
        const double d = DoubleValue();
        // The bound lies below 2^63, about 9.22e18, so the cast cannot overflow. Negative zero
        // becomes integer 0 here and hashes as the zero it equals; NaN and the infinities fail the
        // test.
        if (d == std::trunc(d) && std::abs(d) < 9e18)
            return std::hash<long long>()((long long)d);
        return std::hash<double>()(d);
    }
    case Type::Boolean: return std::get<bool>(mValue) ? 0x9e37 : 0x7f4a;
    case Type::String: return qHash(std::get<QString>(mValue));
    case Type::Date: return std::hash<double>()(std::get<::Date>(mValue).TotalSeconds);
    case Type::MemoryBlock: return qHash(std::get<::MemoryBlock>(mValue).Bytes());
    case Type::Color: return std::get<::Color>(mValue).ToInteger();
    // Hashed by address, to match equality by identity.
    case Type::Object: return std::hash<Object *>()(std::get<ObjectRef>(mValue).get());
    }
    return 0;
}
