#include "PasswordFixture.h"

#include "windows/main/MainWindow.h"
#include "windows/password/EnterPasswordWindow.h"
#include "windows/password/Passwordwindow.h"

using namespace PasswordFixture;

namespace {
struct PasswordRuleTest : PasswordFixture::Test {};
}

// A password set through the sheet, then typed at the launch prompt.
TEST_F(PasswordRuleTest, WhatTheLaunchPromptAcceptsOfAPasswordSetThroughTheSheet)
{
    const struct {
        const char *set;    // typed twice in the sheet; nil: kept as an older file's text
        const char *kept;   // the older file's text
        const char *entry;
        bool accepted;
    } cases[] = {
        {"abc", nullptr, "abc", true},   {"abc", nullptr, "ABC", false},  {"   ", nullptr, "   ", true},
        {"   ", nullptr, "\\   ", true},   // the blank rule's alias
        {"\\", nullptr, "", false},        // an empty entry is never right
        {"abc", nullptr, "", false},     {"abc", nullptr, "abc ", false}, {nullptr, "abc", "abc", true},
        {nullptr, "\\  ", "  ", true},   {nullptr, "abc", "abd", false},
    };
    auto main = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
    main->InitWin(nullptr);
    main->Show();
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.set ? c.set : c.kept) + " / " + c.entry);
        main->SetPasswordCheck(false);
        if (c.set) {
            main->SetPasswordCheck(true);
            const auto sheet = app.Open<EnterPasswordWindow>();
            ASSERT_TRUE(sheet);
            for (int i = 0; i < 2; ++i)
                Enter(*sheet->PasswordFLD, *sheet->OkBtn, QString::fromLatin1(c.set));
            ASSERT_FALSE(sheet->IsOpen());
        } else {
            app.Kept = QString::fromLatin1(c.kept);
        }

        app.Abandoned = false;
        const auto prompt = Passwordwindow::Instance(app.Links());
        prompt->Show();
        Enter(*prompt->PasswordFLD, *prompt->OkButton, QString::fromLatin1(c.entry));
        EXPECT_EQ(prompt->Accepted(), c.accepted);
        EXPECT_EQ(prompt->IsOpen(), !c.accepted);
        prompt->Close();
        EXPECT_EQ(app.Abandoned, !c.accepted);
    }
    // The stand-in saves nothing: the close gives the unsaved state up.
    dialogs.Answer = MessageDialog::Answer::Alternate;
    main->Close();
}
