#pragma once

#include "platform/core/Exceptions.h"

// A stored record's failure that ends the program, raised for the application to
// show. Below 0 (Fatal): Message is shown and the program quits without writing
// anything. 0: the last-resort alert, which says what kind of failure it was
// (AlertText), is shown.
class StoredRecordError : public RuntimeException {
public:
    StoredRecordError(QString message, int errorNumber, QString alertText = {})
        : RuntimeException(std::move(message), errorNumber), AlertText(std::move(alertText))
    {
    }
    QString TypeName() const override { return QStringLiteral("StoredRecordError"); }

    bool Fatal() const { return ErrorNumber < 0; }

    QString AlertText;
};
