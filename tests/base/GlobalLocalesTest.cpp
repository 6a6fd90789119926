/*
 * Checks how texts are chosen for the user. GetConstant turns a template into one of its word
 * forms, and the named constants look up the preferred language and fall back to an English
 * default. The language list is shared state, so the test that sets it clears it at the end.
 */
#include "base/GlobalLocales.h"

#include <gtest/gtest.h>

// A template is a stem followed by endings, with a bar before each; the form is the number of the
// ending, counted from 1.
struct WordFormCase {
    const char *templateText;
    int form;
    const char *expected;
};

class GlobalLocalesWordForms : public ::testing::TestWithParam<WordFormCase> {};

TEST_P(GlobalLocalesWordForms, PicksTheEndingOfTheForm)
{
    const WordFormCase &c = GetParam();
    EXPECT_EQ(GlobalLocales::GetConstant(QString::fromUtf8(c.templateText), c.form), QString::fromUtf8(c.expected));
}

// "remov|e|ing" with form 2 takes the second ending, giving "removing"; form 3 has none, so the
// stem "remov" is left. In "Item||s" the first ending is empty, so form 1 is the bare word. A full
// stop belongs to the ending it follows: "item||s." gives "item" or "items.". Words without a bar,
// and all spaces and tabs, come through unchanged.
INSTANTIATE_TEST_SUITE_P(Templates, GlobalLocalesWordForms,
                         ::testing::Values(WordFormCase{"Open Selected Item||s", 1, "Open Selected Item"},
                                           WordFormCase{"Open Selected Item||s", 2, "Open Selected Items"},
                                           WordFormCase{"remov|e|ing", 1, "remove"},
                                           WordFormCase{"remov|e|ing", 2, "removing"},
                                           WordFormCase{"<?SEL> of <?TOT> selected", 1, "<?SEL> of <?TOT> selected"},
                                           WordFormCase{"<?SEL> of <?TOT> selected", 2, "<?SEL> of <?TOT> selected"},
                                           WordFormCase{"  two  spaces ", 2, "  two  spaces "}, WordFormCase{"", 1, ""},
                                           WordFormCase{"file|s", 1, "files"}, WordFormCase{"file|s", 2, "file"},
                                           WordFormCase{"|one|two", 2, "two"}, WordFormCase{"item||s.", 1, "item"},
                                           WordFormCase{"item||s.", 2, "items."},
                                           WordFormCase{"remov|e|ing", 3, "remov"},
                                           WordFormCase{"a\tb||s", 2, "a\tbs"}));

TEST(GlobalLocales, ConstantsFallBackToEnglishAndFollowTheLanguage)
{
    LocalizedStrings::SetPreferredLanguagesForTesting({QStringLiteral("en-US")});
    EXPECT_EQ(GlobalLocales::kCancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(GlobalLocales::kOk(), QStringLiteral("OK"));

    LocalizedStrings::SetPreferredLanguagesForTesting({QStringLiteral("de-DE")});
    // The region is dropped: "de-DE" selects the table for "de".
    EXPECT_EQ(LocalizedStrings::Language(), QStringLiteral("de"));
    EXPECT_EQ(GlobalLocales::kCancel(), QStringLiteral("Abbrechen"));
    // A key the table lacks still yields its English default exactly.
    EXPECT_EQ(LocalizedStrings::Get(QStringLiteral("Nowhere.kMissing"), QStringLiteral(" Odd  text ")),
              QStringLiteral(" Odd  text "));

    // No table exists for the first choice, so the next language in the list is taken before
    // English is considered.
    LocalizedStrings::SetPreferredLanguagesForTesting({QStringLiteral("xx"), QStringLiteral("de")});
    EXPECT_EQ(GlobalLocales::kRemove(), QStringLiteral("Entfernen"));
    LocalizedStrings::SetPreferredLanguagesForTesting({});
}
