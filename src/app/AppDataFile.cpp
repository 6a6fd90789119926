// The application object's data file: read once at launch, written by every save
// of the main window's state.

#include "app/App.h"

#include "base/Quorda_Error_Handling.h"
#include "base/StoredStateError.h"
#include "folders/FoldersManagement.h"
#include "platform/core/Dictionary.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/MessageDialog.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/WindowSet.h"
#include "storage/XMLDictionary.h"
#include "windows/main/MainWindow.h"
#include "storage/PasswordDigest.h"

namespace {
const QString kPasswordKey = QStringLiteral("kPassword");
const QString kWindowSetKey = QStringLiteral("kWindowSet");

#ifdef SHADEBOX_DATA_FILE_KEY
constexpr const char *kBuildDataFileKey = SHADEBOX_DATA_FILE_KEY;
#else
constexpr const char *kBuildDataFileKey = "";
#endif
}

QByteArray App::DataFileKey()
{
    const QByteArray key(kBuildDataFileKey);
    return key.isEmpty() ? QByteArray(EncryptedXmlFile::kDefaultCipherKey) : key;
}

void App::InitStorage()
{
    EncryptedXmlFile::SetCipherKey(DataFileKey());
    // A fatal error of a stored record abandons the program: nothing may be
    // written at quit any more.
    WindowSet::SetQuitHandler([this] {
        Kill = true;
        Quit();
    });
    WindowSet::SetLastResortHandler(
        [](const RuntimeException &e) { Quorda_Error_Handling::CatchAndHandleTheError(e); });
    StoredStateError::SetAbandonHandler([this] {
        Kill = true;
        Quit();
    });
}

void App::ReadData()
{
    const FolderItemRef catalog = FoldersManagement::GetFolderInfoCatalog();
    std::shared_ptr<WindowSet> windowSet;

    if (catalog && catalog->Exists()) {
        Dictionary stored;
        const XmlDocumentRef document = EncryptedXmlFile(catalog).GetXml();
        if (!XMLDictionary::LoadXML(stored, *document)) {
            MsgBox(QStringLiteral("Invalid xml data"));
            Kill = true;
            return;
        }
        // The password is taken before the window's state, so that it is known
        // even when the state is missing; the launch ends all the same then.
        try {
            const Variant password = stored.Value(kPasswordKey);
            if (password.type() != Variant::Type::String)
                throw TypeMismatchException(kPasswordKey);
            Password = password.StringValue();
            const DictionaryRef state = stored.Value(kWindowSetKey).As<Dictionary>();
            if (!state)
                throw NilObjectException(kWindowSetKey);
            windowSet = std::make_shared<WindowSet>(state);
        } catch (const RuntimeException &) {
            // A missing key, or a value of the wrong kind anywhere in the state.
            MsgBox(QStringLiteral("Invalid data"));
            Kill = true;
            return;
        }
        if (Kill)
            return;   // the record's own fatal error has ended the launch
    }

    MainWindow *window = mWin();
    if (!window)
        throw NilObjectException(QStringLiteral("App.mWin"));
    if (!Password.isEmpty()) {
        window->Hide();
        if (LaunchPrompt)
            LaunchPrompt(*this);
        else
            Kill = true;   // without a prompt a protected launch cannot go on
        if (Kill)
            return;
        window->SetPasswordCheck(true);
    }

    window->InitWin(windowSet);
    if (!catalog)
        MsgBox(QStringLiteral("Can't read from data file."));
}

bool App::SaveData(MainWindow &window)
{
    if (!window.WinSet)
        throw NilObjectException(QStringLiteral("MainWindow.WinSet"));

    // A password read from an older file is still its text: it is kept as a
    // digest from now on.
    Password = PasswordDigest::ForStorage(Password);
    auto stored = NewDictionary();
    stored->SetValue(kPasswordKey, Password);
    stored->SetValue(kWindowSetKey, window.WinSet->toDictionary());

    const FolderItemRef catalog = FoldersManagement::GetFolderInfoCatalog();
    if (!catalog) {
        MsgBox(QStringLiteral("Can't create data file."));
        return false;
    }
    return EncryptedXmlFile(catalog).SaveXml(*XMLDictionary::ExportXML(stored, false));
}
