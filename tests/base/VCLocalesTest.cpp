/*
 * Pins the sentences that update-check result codes turn into, with a table for the messages and
 * single checks for the explanation.
 */
#include "base/VCLocales.h"

#include <gtest/gtest.h>

TEST(VCLocales, EachResultCodeHasItsMessage)
{
    // A code without its own sentence falls back to one that carries the number: 102 is a gap
    // between named codes, 105 lies past the last and -7 below -1.
    const std::vector<std::pair<int, const char *>> rows{
        {-1, "An error occurred during connection."},
        {0, "No new software update is available."},
        {1, "An error occurred: remote version file error."},
        {100, "An error occurred: no network is available."},
        {101, "An error occurred while opening connection."},
        {102, "unknown error. (102)"},
        {103, "An error occurred: server not found."},
        {104, "connection dropped."},
        {105, "unknown error. (105)"},
        {-7, "unknown error. (-7)"},
    };
    for (const auto &[code, message] : rows)
        EXPECT_EQ(VCLocales::MessageForCode(code), QString::fromUtf8(message)) << code;
}

TEST(VCLocales, OnlyNoNewVersionHasAnExplanationAndItNamesTheProduct)
{
    EXPECT_EQ(VCLocales::ExplanationForCode(0, QStringLiteral("Shadebox")),
              QStringLiteral("You have the latest available version of Shadebox."));
    // Failures get an empty explanation, not a general one.
    EXPECT_EQ(VCLocales::ExplanationForCode(1, QStringLiteral("Shadebox")), QString());
    EXPECT_EQ(VCLocales::ExplanationForCode(-1, QStringLiteral("Shadebox")), QString());
}
