/*
 * Builds three shared file types and declares each before handing it back to be kept; the pointers
 * are null until Init has run.
 */
#include "base/CommonTypes.h"

namespace CommonTypes {
std::shared_ptr<FileType> papplication;
std::shared_ptr<FileType> pany;
std::shared_ptr<FileType> pApplicationPrefs;
}

namespace {
std::shared_ptr<FileType> declare(const char *name, const char *extensions, const char *macType, const char *macCreator)
{
    auto type = std::make_shared<FileType>();
    type->Name = QString::fromLatin1(name);
    type->Extensions = QString::fromLatin1(extensions);
    type->MacType = QString::fromLatin1(macType);
    type->MacCreator = QString::fromLatin1(macCreator);
    // Declared only after its fields are filled in.
    FileType::Declare(type);
    return type;
}
}

void CommonTypes::Init()
{
    papplication = declare("AppType", ".app", "APPL", "????");
    pany = declare("AnyType", "", "????", "????");
    // Several extensions share one string, separated by semicolons.
    pApplicationPrefs = declare("application/prefs", ".prefs;.pref;.inf", "pref", "ZAZI");
}
