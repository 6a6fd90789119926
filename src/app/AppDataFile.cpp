// The application object's data file: read once at launch, written by every save
// of the main window's state.

#include "app/App.h"

#include "base/Quorda_Error_Handling.h"
#include "folders/FoldersManagement.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/MessageDialog.h"
#include "storage/DataFile.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/PasswordDigest.h"
#include "storage/StoredRecordError.h"
#include "storage/WindowSet.h"
#include "windows/main/MainWindow.h"

namespace {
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
}

void App::ReadData()
{
    const FolderItemRef catalog = FoldersManagement::GetFolderInfoCatalog();
    std::shared_ptr<WindowSet> windowSet;

    if (catalog && catalog->Exists()) {
        const StorageResult read = DataFile(catalog).Read(Password, windowSet);
        if (!read) {
            MsgBox(read.Message());
            Kill = true;
            return;
        }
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
    const FolderItemRef catalog = FoldersManagement::GetFolderInfoCatalog();
    if (!catalog) {
        MsgBox(QStringLiteral("Can't create data file."));
        return false;
    }
    const StorageResult saved = DataFile(catalog).Save(Password, *window.WinSet);
    if (!saved)
        MsgBox(saved.Message());
    return saved.Ok();
}

void App::ShowStoredRecordError(const StoredRecordError &error)
{
    if (!error.Fatal()) {
        Quorda_Error_Handling::ShowAlert(error.AlertText);
        return;
    }
    // Nothing may be written at quit any more.
    MsgBox(error.Message);
    Kill = true;
    Quit();
}
