#pragma once

#include "platform/core/Color.h"
#include "platform/core/Date.h"
#include "platform/core/MemoryBlock.h"
#include "platform/core/Object.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <variant>

// The dynamic value of the program: nothing, a number, a flag, a text, a date, a
// block of bytes, a colour or a reference to an object. The getters are checked:
// a value that cannot be read as the asked type raises TypeMismatchException.
class Variant {
public:
    enum class Type { Nil, Int32, Int64, Boolean, Double, String, Date, MemoryBlock, Color, Object };

    Variant() = default;
    Variant(std::nullptr_t) {}
    Variant(int v) : mValue(std::int32_t(v)) {}
    Variant(std::int64_t v) : mValue(v) {}
    Variant(bool v) : mValue(v) {}
    Variant(double v) : mValue(v) {}
    Variant(const QString &v) : mValue(v) {}
    Variant(const char *v) : mValue(QString::fromUtf8(v)) {}
    Variant(const ::Date &v) : mValue(v) {}
    Variant(const ::MemoryBlock &v) : mValue(v) {}
    Variant(const ::Color &v) : mValue(v) {}
    // Made as what it holds, never made nil and then assigned: the compiler
    // loses which kind a value assigned on one branch holds, and a copy of it
    // reads as if a text might be left uninitialised.
    template <typename T, typename = std::enable_if_t<std::is_base_of_v<::Object, T>>>
    Variant(std::shared_ptr<T> v) : mValue(held(std::move(v)))
    {
    }

    Type type() const { return Type(mValue.index()); }
    // The text held, without a copy; nil for any other value.
    const QString *IfString() const { return std::get_if<QString>(&mValue); }
    bool IsNull() const { return type() == Type::Nil; }
    bool IsNumeric() const;

    std::int32_t Int32Value() const;
    std::int64_t Int64Value() const;
    bool BooleanValue() const;
    double DoubleValue() const;
    QString StringValue() const;
    ::Date DateValue() const;
    ::MemoryBlock MemoryBlockValue() const;
    ::Color ColorValue() const;
    ObjectRef ObjectValue() const;
    // The held object without taking a share of it; nil for anything else:
    // a walk over many values that only compares them takes no share of
    // each.
    const ::Object *ObjectPointer() const
    {
        const ObjectRef *held = std::get_if<ObjectRef>(&mValue);
        return held ? held->get() : nullptr;
    }

    // The held object as T; nil for nothing, TypeMismatchException for another kind.
    // A stored record is read through a few of these for each of its
    // sections: the object is shared once, and an object of exactly that
    // kind is told without walking its kinds.
    template <typename T>
    std::shared_ptr<T> As() const
    {
        const ObjectRef *held = std::get_if<ObjectRef>(&mValue);
        if (!held) {
            if (type() == Type::Nil)
                return nullptr;
            throwMismatch("Object");
        }
        ::Object *object = held->get();
        if (!object)
            return nullptr;
        T *t = typeid(*object) == typeid(T) ? static_cast<T *>(object) : dynamic_cast<T *>(object);
        if (!t)
            throwMismatch("object");
        return std::shared_ptr<T>(*held, t);
    }
    // The held object as T, or nil when it is something else.
    template <typename T>
    std::shared_ptr<T> TryAs() const
    {
        if (type() != Type::Object)
            return nullptr;
        return std::dynamic_pointer_cast<T>(std::get<ObjectRef>(mValue));
    }

    // Equality as dictionary keys use it: numbers by value, texts exactly, objects
    // by identity.
    bool operator==(const Variant &o) const;
    bool operator!=(const Variant &o) const { return !(*this == o); }
    // Ordering as the views sort: numbers numerically, texts by locale-aware
    // case-insensitive comparison; nothing sorts first.
    static int Compare(const Variant &a, const Variant &b);
    std::size_t Hash() const;

private:
    using Value = std::variant<std::monostate, std::int32_t, std::int64_t, bool, double, QString, ::Date, ::MemoryBlock,
                               ::Color, ObjectRef>;

    [[noreturn]] void throwMismatch(const char *wanted) const;
    static Value held(ObjectRef v)
    {
        if (v)
            return Value(std::in_place_type<ObjectRef>, std::move(v));
        return Value();
    }

    Value mValue;
};
